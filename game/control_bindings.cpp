#include "game/control_bindings.h"

#include "game/settings_file.h"

#include <istream>
#include <ostream>

namespace zarn {

namespace {

struct ActionEntry {
    const char* fileName;
    const char16_t* displayName;
    ControlBinding defaultBinding;
};

// Indexed by action.
constexpr ActionEntry actionEntries[numActions] = {
    {"ButtonAttack", u"Normal Attack", {0, mouseDevice}},
    {"ButtonSpecialAttack", u"Special Attack", {1, mouseDevice}},
    {"ButtonClassSkill", u"Class Skill", {42, keyboardDevice}},
    {"ButtonUltimateSkill", u"Ultimate Skill", {19, keyboardDevice}},
    {"ButtonQuickItem", u"Use Quick Item", {16, keyboardDevice}},
    {"ButtonUp", u"Move Forward", {17, keyboardDevice}},
    {"ButtonDown", u"Move Backward", {31, keyboardDevice}},
    {"ButtonLeft", u"Move Left", {30, keyboardDevice}},
    {"ButtonRight", u"Move Right", {32, keyboardDevice}},
    {"ButtonJump", u"Jump", {57, keyboardDevice}},
    {"ButtonDodge", u"Dodge", {2, mouseDevice}},
    {"ButtonUse", u"Use/Interact", {18, keyboardDevice}},
    {"ButtonLamp", u"Lamp", {33, keyboardDevice}},
    {"ButtonWalk", u"Walk", {29, keyboardDevice}},
    {"ButtonCallPet", u"Call Pet", {20, keyboardDevice}},
    {"ButtonWorldMap", u"World Map", {50, keyboardDevice}},
    {"ButtonRingMenu", u"Ring Menu", {15, keyboardDevice}},
    {"ButtonInventory", u"Inventory", {48, keyboardDevice}},
    {"ButtonCraftingMenu", u"Crafting Menu", {46, keyboardDevice}},
    {"ButtonSystemMenu", u"System Menu", {24, keyboardDevice}},
    {"ButtonMultiplayerMenu", u"Multiplayer Menu", {36, keyboardDevice}},
    {"ButtonZoomIn", u"Zoom In", {0, 0}},
    {"ButtonZoomOut", u"Zoom Out", {0, 0}},
};

// The order of the lines in the file, which is not the actions' order.
constexpr Action writeOrder[numActions] = {
    ButtonAttack, ButtonSpecialAttack, ButtonQuickItem, ButtonUp, ButtonDown,
    ButtonLeft, ButtonRight, ButtonJump, ButtonDodge, ButtonUse,
    ButtonLamp, ButtonUltimateSkill, ButtonClassSkill, ButtonWalk, ButtonCallPet,
    ButtonWorldMap, ButtonRingMenu, ButtonInventory, ButtonMultiplayerMenu, ButtonCraftingMenu,
    ButtonSystemMenu, ButtonZoomIn, ButtonZoomOut,
};

int32_t findAction(const std::string& token)
{
    for (int32_t action = 0; action < numActions; ++action)
        if (token == actionEntries[action].fileName)
            return action;
    return -1;
}

} // namespace

ControlBindings::ControlBindings()
{
    setDefaults();
}

void ControlBindings::setDefaults()
{
    for (int32_t action = 0; action <= ButtonMultiplayerMenu; ++action)
        bindings[size_t(action)] = actionEntries[action].defaultBinding;
}

void ControlBindings::read(const std::string& path)
{
    const SettingsFileState state =
        readSettingsFile(path, [this](std::istream& in, std::string& missing) { return readFrom(in, &missing); });
    // The game writes this file only when the player rebinds: a damaged one
    // is written anew now, with what was read of it, or it would be told
    // again at every start.
    if (state == SettingsFileState::keptAside)
        write(path);
}

bool ControlBinding::inRange() const
{
    return device == keyboardDevice ? code >= 0 && code <= 255 : device == mouseDevice && code >= 0 && code <= 3;
}

std::string ControlBindings::readFrom(std::istream& in, std::string* missing)
{
    std::string fault;
    auto note = [&fault](const std::string& what) {
        if (fault.empty())
            fault = what;
    };
    const auto before = bindings;
    bool actionRead[numActions] = {};
    bool actionTwice[numActions] = {};
    std::string token;
    while (in >> token) {
        const int32_t action = findAction(token);
        if (action < 0) {
            note(shownToken(token) + " is no action");
            continue;
        }
        // Which of two bindings the player meant nobody knows: the action
        // keeps what it had before the reading.
        if (actionRead[action] && !actionTwice[action]) {
            actionTwice[action] = true;
            note(token + " is given twice");
            bindings[size_t(action)] = before[size_t(action)];
        }
        actionRead[action] = true;
        ControlBinding binding;
        if (!(in >> binding.code >> binding.device)) {
            // What the number reading left is read on as tokens, so the
            // actions after it keep what the player gave them.
            note("the binding of " + token + " is not two numbers");
            in.clear();
            continue;
        }
        // No key or button of the game's: the action keeps what it has.
        if (!binding.inRange()) {
            note("the binding of " + token + " is no key or mouse button");
            continue;
        }
        if (!actionTwice[action])
            bindings[size_t(action)] = binding;
    }
    if (missing) {
        missing->clear();
        int count = 0;
        const char* first = nullptr;
        for (Action action : writeOrder)
            if (!actionRead[action] && count++ == 0)
                first = actionEntries[action].fileName;
        if (count)
            *missing = missingKeysFault(first, count, "actions");
    }
    return fault;
}

bool ControlBindings::write(const std::string& path) const
{
    return writeSettingsFile(path, [this](std::ostream& out) { writeTo(out); });
}

void ControlBindings::writeTo(std::ostream& out) const
{
    for (Action action : writeOrder) {
        const ControlBinding& binding = bindings[size_t(action)];
        out << actionEntries[action].fileName << ' ' << binding.code << ' ' << binding.device << '\n';
    }
}

std::u16string actionDisplayName(int32_t action)
{
    if (action >= 0 && action < numActions)
        return actionEntries[action].displayName;
    std::u16string text = u"Unknown ";
    for (char c : std::to_string(action))
        text += char16_t(c);
    return text;
}

} // namespace zarn
