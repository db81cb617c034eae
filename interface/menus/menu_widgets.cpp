/*
 * Draws the start menu, the system menu and the help panel. Both menus send a list of entries
 * through drawMenu, which finds the entry under the mouse, and keep the result in hoveredItem
 * until a release acts on it, so the indices in the lists must match the switches that carry them
 * out. The system menu acts on its own choice, while carryOutStartMenuChoice does so for the start
 * menu. For the help panel, subject gathers keys, skills and class from the game, and helpTexts
 * turns them into placed texts without reading the game itself.
 */
#include "interface/menus/menu_widgets.h"

#include "core/records/creature.h"
#include "core/rules/action_ids.h"
#include "core/rules/status_effect_types.h"
#include "game/game.h"
#include "interface/menus/menu_calls.h"
#include "quoral/core/engine.h"
#include "quoral/core/point_mapping.h"
#include "quoral/keyables/transformation.h"
#include "quoral/nodes/node.h"
#include "world/world.h"

#include <algorithm>
#include <cmath>

namespace zarn {

namespace menu_drawing {

const quoral::Vector4f white(1, 1, 1, 1);
const quoral::Vector4f menuHover(0.2f, 1, 1, 1);
const quoral::Vector4f black(0, 0, 0, 1);

// Draws the entries centred on the widget's middle, the hovered one lit, and
// hands each one's point to the pad cursor. Returns the hovered index.
int32_t drawMenu(BaseWidget& widget, Game* game, const std::vector<MenuItem>& items)
{
    const float width = widget.getLocalWidth();
    // The hover is settled once before the loop, in the widget's local units, so the colours drawn
    // and the index returned agree within a frame.
    const int32_t hovered = hoveredMenuItem(items, widget.getLocalMousePosition(), width);
    widget.setOutlineColor(black);
    for (const MenuItem& item : items) {
        widget.setTextColor(item.index == hovered ? menuHover : white);
        widget.drawText(item.text, width * 0.5f, item.baseline);
        // Points are handed over on each draw and for every entry, hovered or not; without a game
        // the menu still draws and hovers.
        if (game)
            game->interface.addScreenPoint(&widget, int32_t(std::floor(width * 0.5f)), item.pointY);
    }
    return hovered;
}

} // namespace menu_drawing

using namespace menu_drawing;

std::vector<MenuItem> startMenuItems(bool withContinue)
{
    // f is the baseline of "Options", and "Exit" follows 50 below. With "Continue", f is 130,
    // giving "Options" the band 110 to 140 and the point 125. Without it, f is 80 and the band 60
    // to 90, the very band "Continue" would take.
    const float f = withContinue ? 130.0f : 80.0f;
    std::vector<MenuItem> items{{0, u"Start Game", 30, 10, 40, 25}};
    // The index is 3 although the entry stands second: indices name the choice, not the position,
    // so the others keep theirs whether or not this one is present.
    if (withContinue)
        items.push_back({3, u"Continue", 80, 60, 90, 75});
    items.push_back({1, u"Options", f, f - 20, f + 10, int32_t(f) - 5});
    items.push_back({2, u"Exit", f + 50, f + 30, f + 60, int32_t(f) + 45});
    return items;
}

const std::vector<MenuItem>& systemMenuItems()
{
    // The indices are the cases of SystemWidget::activateItem. Neighbouring bands touch, and
    // because the bottom is excluded, y = 40 belongs to "Controls" and not to "Options".
    static const std::vector<MenuItem> items{
        {0, u"Options", 30, 10, 40, 25},
        {1, u"Controls", 60, 40, 70, 55},
        {2, u"Start Menu", 90, 70, 100, 85},
        {3, u"Exit Game", 120, 100, 130, 115},
    };
    return items;
}

int32_t hoveredMenuItem(const std::vector<MenuItem>& items, const quoral::Vector2f& mouse, float width)
{
    // Written as a negated range so that an x that is not a number is also turned away.
    if (!(mouse.x >= 0 && mouse.x < width))
        return -1;
    int32_t hovered = -1;
    // The loop does not stop at the first hit, so if bands were made to overlap, the later entry
    // would win.
    for (const MenuItem& item : items)
        if (mouse.y >= item.bandTop && mouse.y < item.bandBottom)
            hovered = item.index;
    return hovered;
}

std::u16string versionText()
{
    const int numbers[4] = {1, 0, 0, 1};
    std::u16string text;
    for (int i = 0; i < 4; ++i) {
        // No separator comes before the first number and a hyphen comes before the last, so 1, 0,
        // 0, 1 gives "1.0.0-1".
        if (i > 0)
            text += i == 3 ? u'-' : u'.';
        for (char c : std::to_string(numbers[i]))
            text += char16_t(c);
    }
    return text;
}

// ---- Start menu ----------------------------------------------------------------

StartMenuWidget::StartMenuWidget(Game* game, quoral::Node* node)
    : BaseWidget(node ? node->engine : nullptr, node, u""), game(game)
{
    setFont(interfaceFontName);
}

StartMenuWidget::~StartMenuWidget() = default;

bool StartMenuWidget::continueShown() const
{
    // A slot equal to the number of characters is already out of range, so an empty list never
    // shows "Continue".
    return game && game->characterSlot >= 0 && size_t(game->characterSlot) < game->characters.size();
}

void StartMenuWidget::render()
{
    setTextSize(18);
    setOutlineWidth(4);
    setTextFlags(1);
    // Stored before the early return below, because carryOutStartMenuChoice reads it on a release.
    // The items are rebuilt each frame, so "Continue" comes and goes with the selected slot.
    hoveredItem = drawMenu(*this, game, startMenuItems(continueShown()));

    if (!game || !node)
        return;
    // The corner texts stand at window pixels, wherever the menu itself is.
    setTextSize(12);
    setOutlineWidth(3);
    setTextFlags(0);
    setTextColor(white);
    // Drawing happens in the node's own space, so a window pixel is taken back through the inverse
    // world matrix and the pivot is subtracted. Without this the corner texts would move with the
    // menu.
    const quoral::Matrix toLocal = node->getInverseWorldMatrix();
    const quoral::Vector2f pivot =
        node->transformation ? node->transformation->pivot.currentValue() : quoral::Vector2f(0, 0);
    auto drawAtPixel = [&](const std::u16string& text, float x, float y) {
        const quoral::Vector2f p = quoral::mapPoint(toLocal, quoral::Vector2f(x, y));
        drawText(text, p.x - pivot.x, p.y - pivot.y);
    };
    const float w = float(game->windowWidth), h = float(game->windowHeight);
    drawAtPixel(legalNotice, 10, h - 15);
    setTextFlags(2);
    drawAtPixel(versionText(), w - 10, h - 15);
}

// ---- System menu ---------------------------------------------------------------

SystemWidget::SystemWidget(Game* game, quoral::Node* node)
    : BaseWidget(node ? node->engine : nullptr, node, u""), game(game)
{
    setFont(interfaceFontName);
}

SystemWidget::~SystemWidget() = default;

void SystemWidget::render()
{
    setTextSize(13);
    setOutlineWidth(3);
    setTextFlags(1);
    hoveredItem = drawMenu(*this, game, systemMenuItems());
    // The connection is made here and not in the constructor, so a menu that has not yet been
    // drawn answers no release.
    connect(quoral::eventLeftRelease, this, &SystemWidget::activateItem, true, true);
}

void SystemWidget::activateItem()
{
    // Hidden before the choice is looked at, so a release that hits no entry (−1, the default
    // case) still closes the menu.
    if (node)
        node->setVisible(false);
    if (!game)
        return;
    Interface& ui = game->interface;
    switch (hoveredItem) {
    case 0:
        menu_calls::toggleOptions(ui);
        break;
    case 1:
        menu_calls::toggleControls(ui);
        break;
    case 2:
        menu_calls::returnToMenu(*game);
        break;
    case 3:
        game->requestQuit();
        break;
    default:
        break;
    }
}

// ---- Help ----------------------------------------------------------------------

namespace help_rows {

// Tells helpTexts which attacks are themselves charged; for these the special key is shown as
// "HOLD" plus the key instead of alone in the key column.
bool isChargeAction(int32_t action)
{
    return action == actionBlock || action == actionChargedShot || action == actionSalvo || action == actionChargedBoomerang || action == actionCrush || action == actionSwirl;
}

struct ClassRow {
    int32_t classSkill;
    const char16_t* classCost; // null: none
    int32_t dodgeSkill;        // 0: no dodge-skill row
    // Read only when dodgeSkill is not 0, so it may be null in a row without a dodge skill but
    // must be set in the others.
    const char16_t* dodgeCost;
    bool dodgeCostIsMana;
};

// The class skill held on the class key and the skill a tap of the dodge
// key gives, by class and specialisation.
const ClassRow* classRow(int32_t classId, int32_t specialization)
{
    static const ClassRow warrior{95, u"[STAMINA]", 55, u"[100 STAMINA]", false};
    static const ClassRow sprinter{81, u"[STAMINA]", 22, u"[50 STAMINA]", false};
    static const ClassRow sneakingRanger{80, nullptr, 52, u"[100 STAMINA]", false};
    static const ClassRow mage{83, nullptr, 51, u"[100 MANA]", true};
    static const ClassRow sprintingRogue{81, u"[STAMINA]", 0, nullptr, false};
    static const ClassRow sneakingRogue{80, nullptr, 160, u"[100 STAMINA]", false};
    switch (classId) {
    case 1:
        return &warrior;
    case 2:
        // Only specialisation 1 is tested; any other value, 0 included, gets the sneaking row.
        // Class 4 works the same way.
        return specialization == 1 ? &sprinter : &sneakingRanger;
    case 3:
        return &mage;
    case 4:
        return specialization == 1 ? &sprintingRogue : &sneakingRogue;
    default:
        // An unknown class, such as the 0 of a subject without a player, has no row; helpTexts
        // then shows the class key with no skill beside it.
        return nullptr;
    }
}

} // namespace help_rows

using namespace help_rows;

std::vector<HelpText> helpTexts(const HelpSubject& s, const std::function<std::u16string(int32_t)>& skillName,
                                const std::function<float(const std::u16string&)>& width)
{
    using namespace help_colour;
    const std::u16string stamina25 = u"[25 STAMINA]", allMana = u"[ALL MP]";
    std::vector<HelpText> texts;
    auto add = [&texts](float x, float y, const std::u16string& text, const quoral::Vector4f& colour) {
        texts.push_back({x, y, text, colour});
    };

    // Row 0: the attack.
    add(0, 0, s.attackKey, key);
    add(180, 0, skillName(s.attackAction), name);
    // Ninjutsu drops the stamina cost here and for special actions 50 and 108; the dodge costs
    // further down are shown regardless.
    if (s.attackAction == actionShuriken && !s.ninjutsu)
        add(320, 0, stamina25, stamina);

    // Row 20: the special attack. While the attack itself charges, the key
    // is told to be held and stands over the name.
    const bool holdForm = isChargeAction(s.attackAction);
    if (!holdForm)
        add(0, 20, s.specialKey, key);
    add(180, 20, skillName(s.specialAction), name);
    if (holdForm)
        add(180, 20, u"HOLD " + s.specialKey, key);
    switch (s.specialAction) {
    case 6:
    case 18:
    case 21:
        add(320, 20, allMana, mana);
        break;
    case 9:
    case 25:
    case 26:
    case 28:
    case 60:
    case 64:
        add(320, 20, u"[CHARGE]", charge);
        break;
    case 50:
        add(320, 20, allMana, mana);
        // The second cost starts 20 units after the first: if allMana measures 60 wide, x is 320 +
        // 60 + 20 = 400.
        if (!s.ninjutsu)
            add(320 + width(allMana) + 20, 20, stamina25, stamina);
        break;
    case 108:
        if (!s.ninjutsu)
            add(320, 20, stamina25, stamina);
        break;
    default:
        break;
    }

    // Row 40: the class skill; rows 60 on: dodging and the pet.
    const ClassRow* row = classRow(s.classId, s.specialization);
    add(0, 40, u"Hold " + s.classSkillKey, key);
    if (row) {
        add(180, 40, skillName(row->classSkill), name);
        if (row->classCost)
            add(320, 40, row->classCost, stamina);
    }
    add(0, 60, u"Move + " + s.dodgeKey, key);
    add(180, 60, u"Dodge", name);
    add(320, 60, stamina25, stamina);
    // The pet row closes the gap when there is no dodge skill: class 4 with specialisation 1 has
    // dodgeSkill 0 and keeps 80, while class 1 has 55 and moves it to 100.
    float petRow = 80;
    if (row && row->dodgeSkill) {
        add(0, 80, u"Tap " + s.dodgeKey, key);
        add(180, 80, skillName(row->dodgeSkill), name);
        add(320, 80, row->dodgeCost, row->dodgeCostIsMana ? mana : stamina);
        petRow = 100;
    }
    add(0, petRow, s.petKey, key);
    add(180, petRow, u"Call/Ride Pet", name);
    return texts;
}

HelpWidget::HelpWidget(Game* game, quoral::Node* node)
    : BaseWidget(node ? node->engine : nullptr, node, u""), game(game)
{
    setFont(interfaceFontName);
}

HelpWidget::~HelpWidget() = default;

HelpSubject HelpWidget::subject() const
{
    HelpSubject s;
    if (!game)
        return s;
    auto keyText = [this](int32_t action) { return game->keyNames.bindingText(game->bindings[action]); };
    s.attackKey = keyText(ButtonAttack);
    s.specialKey = keyText(ButtonSpecialAttack);
    s.classSkillKey = keyText(ButtonClassSkill);
    s.dodgeKey = keyText(ButtonDodge);
    s.petKey = keyText(ButtonCallPet);
    const Creature* player = game->world ? game->world->localPlayer : nullptr;
    // Without a world or player the key names are already filled in, so the panel still shows the
    // controls, with skill and class numbers left at 0.
    if (!player)
        return s;
    // The held class key is passed to both lookups, so the attack rows can change while the player
    // holds it.
    const bool classKeyHeld = game->actionStates[ButtonClassSkill] != 0;
    s.attackAction = player->attackAction(classKeyHeld);
    s.specialAction = player->specialAttackAction(classKeyHeld);
    s.classId = player->entity.classId;
    s.specialization = player->entity.specialization;
    s.ninjutsu = std::any_of(player->statusEffects.begin(), player->statusEffects.end(),
                             [](const StatusEffect& e) { return e.type == effectNinjutsu; });
    return s;
}

void HelpWidget::render()
{
    setTextSize(12);
    setOutlineWidth(3);
    setOutlineColor(black);
    auto skillName = [this](int32_t skill) { return game ? skillDisplayName(game->speech, skill) : std::u16string(); };
    // Measures with the widget's current text settings, so the size must be set before helpTexts
    // runs, or a second cost would be misplaced.
    auto width = [this](const std::u16string& text) {
        quoral::Vector2f min, max;
        measureText(text, min, max);
        return max.x - min.x;
    };
    for (const HelpText& text : helpTexts(subject(), skillName, width)) {
        setTextColor(text.colour);
        drawText(text.text, text.x, text.y);
    }
}

} // namespace zarn
