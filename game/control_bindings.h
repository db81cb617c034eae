#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>

namespace zarn {

// The player's 23 numbered actions.
enum Action : int32_t {
    ButtonAttack = 0,
    ButtonSpecialAttack = 1,
    ButtonClassSkill = 2,
    ButtonUltimateSkill = 3,
    ButtonQuickItem = 4,
    ButtonUp = 5,
    ButtonDown = 6,
    ButtonLeft = 7,
    ButtonRight = 8,
    ButtonJump = 9,
    ButtonDodge = 10,
    ButtonUse = 11,
    ButtonLamp = 12,
    ButtonWalk = 13,
    ButtonCallPet = 14,
    ButtonWorldMap = 15,
    ButtonRingMenu = 16,
    ButtonInventory = 17,
    ButtonCraftingMenu = 18,
    ButtonSystemMenu = 19,
    ButtonMultiplayerMenu = 20,
    ButtonZoomIn = 21,
    ButtonZoomOut = 22,
};

constexpr int32_t numActions = 23;

// A key (device 0, a keyboard scan code 1 to 255) or a mouse button
// (device 1, 0 left, 1 right, 2 middle, 3 fourth). (0, 0) is unassigned.
struct ControlBinding {
    int32_t code = 0;
    int32_t device = 0;

    // A key of the keyboard's 256 codes or one of the four buttons.
    bool inRange() const;

    bool operator==(const ControlBinding&) const = default;
};
static_assert(sizeof(ControlBinding) == 8);

constexpr int32_t keyboardDevice = 0;
constexpr int32_t mouseDevice = 1;

// One binding per action, kept in the plain-text "controls.cfg" as
// "name code device" lines.
struct ControlBindings {
    std::array<ControlBinding, numActions> bindings{};

    static constexpr const char* fileName = "controls.cfg";

    ControlBindings();
    // Actions 0 to 20 to their default keys and buttons; the two zoom
    // actions keep what they have.
    void setDefaults();

    // Reads the file over this record: absent actions keep their bindings. A
    // missing file reads nothing; a binding that is not two numbers leaves
    // its action as it was, and the reading goes on. A damaged file (one
    // that lacks an action included) is kept aside and told
    // (readSettingsFile), then written anew with what was read.
    void read(const std::string& path = fileName);
    // The first fault met: a word that is no action's name, an action given
    // twice (it keeps its binding from before the reading), a binding that
    // is not two numbers or is no key or button (neither is taken). With
    // `missing`, also what the stream lacks of the 23 actions
    // (missingKeysFault), or nothing when it has them all.
    std::string readFrom(std::istream& in, std::string* missing = nullptr);
    bool write(const std::string& path = fileName) const;
    void writeTo(std::ostream& out) const;

    ControlBinding& operator[](int32_t action) { return bindings[size_t(action)]; }
    const ControlBinding& operator[](int32_t action) const { return bindings[size_t(action)]; }
    bool operator==(const ControlBindings&) const = default;
};
static_assert(sizeof(ControlBindings) == 23 * 8);

// The name shown for an action on the controls screen; "Unknown " and the
// number for one outside 0 to 22.
std::u16string actionDisplayName(int32_t action);

} // namespace zarn
