/*
 * Keeps the choices of character creation as small indices and copies them into the world's local
 * player. An arrow button runs its handler, which plays a sound, steps one index and calls
 * applyToPreview; that method turns the indices into race and class ids, wraps face and haircut,
 * and has the creature's appearance and outfit set again. render does more than draw: it finds the
 * palette cell under the mouse, keeps its shade in hoverColor and calls applyToPreview when that
 * colour changes. A click on the palette makes hoverColor the lasting hairColor, so it depends on
 * the last render.
 */
#include "interface/screens/creation/character_style_widget.h"

#include "core/math/float_to_int.h"
#include "core/records/appearance.h"
#include "core/records/creature.h"
#include "core/rules/sound_slots.h"
#include "game/game.h"
#include "interface/screens/screen_buttons.h"
#include "quoral/core/engine.h"
#include "quoral/keyables/transformation.h"
#include "quoral/nodes/node.h"
#include "quoral/shapes/smooth_mesh_shape.h"
#include "quoral/smooth/point_types.h"
#include "world/world.h"

#include <memory>
#include <mutex>

namespace zarn {

namespace character_style {

// Male race id for each race choice; the female id is one higher, so Orc (choice 3) gives 11 or
// 12. The order must match raceNames.
constexpr int32_t raceBases[8] = {2, 0, 9, 11, 4, 7, 15, 13};
const char16_t* const raceNames[8] = {u"Human", u"Elf", u"Dwarf", u"Orc", u"Goblin", u"Lizard", u"Undead", u"Frogman"};
const char16_t* const classNames[4] = {u"Warrior", u"Ranger", u"Mage", u"Rogue"};

// Face and haircut model slots of each playable race id (0 … 16; 6 has
// none and falls back to the male human's row).
struct LookRow {
    int32_t raceId;
    // Both ends are inclusive, so a count is last − first + 1.
    int32_t firstFace, lastFace, firstHaircut, lastHaircut;
};
// lookRanges takes its fallback by position, so the male human must stay the third row.
constexpr LookRow lookRows[] = {
    {0, 1443, 1446, 1489, 1498},  // Elf, male
    {1, 1447, 1452, 1499, 1509},  // Elf, female
    {2, 1453, 1458, 1459, 1473},  // Human, male
    {3, 1474, 1479, 1480, 1488},  // Human, female
    {4, 151, 155, 156, 161},      // Goblin, male
    {5, 162, 166, 167, 172},      // Goblin, female
    {7, 174, 175, 176, 181},      // Lizard, male
    {8, 182, 186, 176, 181},      // Lizard, female: the male haircuts
    {9, 399, 403, 404, 406},      // Dwarf, male
    {10, 407, 411, 412, 417},     // Dwarf, female
    {11, 1510, 1514, 1523, 1530}, // Orc, male
    {12, 1515, 1519, 1533, 1536}, // Orc, female
    {13, 1537, 1541, 1542, 1546}, // Frogman, male
    {14, 1547, 1550, 1551, 1554}, // Frogman, female
    {15, 421, 426, 427, 432},     // Undead, male
    {16, 433, 438, 439, 444},     // Undead, female
};

// One full-strength colour per palette column, as fractions of 1; paletteShade darkens or lightens
// it by row.
constexpr float paletteBase[paletteColumns][3] = {
    {1, 0, 0},    {1, 0.25f, 0}, {1, 0.5f, 0},  {1, 1, 0},     {0.5f, 1, 0},  {0, 1, 0},
    {0, 1, 0.5f}, {0, 1, 1},     {0, 0.5f, 1},  {0, 0.25f, 1}, {0, 0, 1},     {0.25f, 0, 1},
    {0.5f, 0, 1}, {0.75f, 0, 1}, {1, 0, 1},     {0.5f, 0.5f, 0.5f},
};

// In panel units. With 16 columns and 7 rows of 17, the cells span x 13 to 284 and y 197 to 315.
constexpr int32_t paletteLeft = 13, paletteTop = 197, cellSize = 17;

const quoral::Vector4f white(1, 1, 1, 1);

std::u16string decimal(int32_t n)
{
    // The text holds only digits and perhaps a minus sign, so widening it character by character
    // is exact.
    const std::string text = std::to_string(n);
    return std::u16string(text.begin(), text.end());
}

} // namespace character_style

using namespace character_style;

// Starts from the fallback row and replaces it if an id matches. Race 0 has faces 1443 to 1446, so
// the result is first face 1443 and count 4.
LookRanges lookRanges(int32_t raceId)
{
    const LookRow* found = &lookRows[2];
    for (const LookRow& row : lookRows)
        if (row.raceId == raceId)
            found = &row;
    return {found->firstFace, found->lastFace - found->firstFace + 1, found->firstHaircut,
            found->lastHaircut - found->firstHaircut + 1};
}

int32_t raceIdOfChoice(int32_t raceChoice, int32_t gender)
{
    // A race choice outside the table becomes a human of the given gender. Gender must be 0 or 1,
    // since it is added unchecked and 2 would reach another race's id.
    return raceChoice >= 0 && raceChoice < 8 ? raceBases[raceChoice] + gender : 2 + gender;
}

std::u16string raceChoiceName(int32_t raceChoice)
{
    return raceChoice >= 0 && raceChoice < 8 ? raceNames[raceChoice] : u"";
}

std::u16string classChoiceName(int32_t classChoice)
{
    return classChoice >= 0 && classChoice < 4 ? classNames[classChoice] : u"";
}

RgbColor paletteShade(int32_t column, int32_t row)
{
    float c[3];
    for (int i = 0; i < 3; ++i) {
        const float base = paletteBase[column][i];
        // Rows 0 to 2 scale the base by 0.2, 0.45 and 0.7; rows 3 to 6 move it 0, 25, 50 and 75
        // percent of the way to white. Column 1 (1, 0.25, 0) gives 114, 28, 0 in row 1 and 255,
        // 159, 127 in row 5. The column is not checked here, so it must lie in 0 … 15.
        c[i] = row < 3 ? base * (0.2f + 0.25f * float(row)) : base + (1 - base) * 0.25f * float(row - 3);
    }
    return RgbColor(truncateToInt32(c[0] * 255), truncateToInt32(c[1] * 255), truncateToInt32(c[2] * 255));
}

int32_t wrapLookChoice(int32_t choice, int32_t count)
{
    // This is no modulo: any distance outside lands on an end. With count 4, −1 gives 3, while 4
    // and 9 both give 0.
    if (choice < 0)
        choice = count - 1;
    if (choice >= count)
        choice = 0;
    return choice;
}

bool CharacterStyleWidget::paletteCellAt(int32_t x, int32_t y, int32_t& column, int32_t& row)
{
    // Must come before the division, which rounds toward zero: x = 5 would give (5 − 13) / 17 = 0
    // and pass for column 0.
    if (x < paletteLeft || y < paletteTop)
        return false;
    // x = 284 gives column 15 and x = 285 gives 16, which is refused below. In that case column
    // and row have already been written, so callers must use them only after true.
    column = (x - paletteLeft) / cellSize;
    row = (y - paletteTop) / cellSize;
    return column < paletteColumns && row < paletteRows;
}

CharacterStyleWidget::CharacterStyleWidget(Game* game, quoral::Node* node, quoral::Node* leftTemplate,
                                           quoral::Node* rightTemplate)
    : BaseWidget(node ? node->engine : nullptr, node, u""), game(game)
{
    using Handler = void (CharacterStyleWidget::*)();
    struct Row {
        quoral::Node** left;
        quoral::Node** right;
        Handler onLeft, onRight;
    };
    // Pairs each member pointer with its handlers, so that one loop can clone, store and connect
    // all the arrows. Gender has two values, so both its arrows share one handler.
    const Row rows[] = {
        {&raceLeft, &raceRight, &CharacterStyleWidget::previousRace, &CharacterStyleWidget::nextRace},
        {&classLeft, &classRight, &CharacterStyleWidget::previousClass, &CharacterStyleWidget::nextClass},
        {&genderLeft, &genderRight, &CharacterStyleWidget::toggleGender, &CharacterStyleWidget::toggleGender},
        {&faceLeft, &faceRight, &CharacterStyleWidget::previousFace, &CharacterStyleWidget::nextFace},
        {&haircutLeft, &haircutRight, &CharacterStyleWidget::previousHaircut, &CharacterStyleWidget::nextHaircut},
    };
    for (const Row& row : rows) {
        *row.left = cloneOwnButton(leftTemplate, node);
        if (*row.left)
            (*row.left)->connect(u"leftbutton", quoral::eventLeftPress, this, row.onLeft, true);
        *row.right = cloneOwnButton(rightTemplate, node);
        if (*row.right)
            (*row.right)->connect(u"rightbutton", quoral::eventLeftPress, this, row.onRight, true);
    }
    // A transparent area over the palette catches its clicks.
    if (node && engine) {
        // The area reaches beyond the cells. A click beside them finds hoverColor equal to
        // hairColor after a render, so it leaves the colour as it was.
        quoral::SmoothMeshShape* area = engine->createSmoothMeshShape(u"");
        area->positions.currentValue() = {{0, 0}, {280, 0}, {280, 150}, {0, 150}};
        area->setMesh({{0, 1, 2, 3}}, true);
        area->vertexFlags.assign(4, quoral::pointCorner);
        area->colors.currentValue().assign(4, quoral::Vector4f(0, 0, 0, 0));
        area->setSubdivisions(0, true);
        area->rebuild(true);
        paletteArea = engine->createNode(nullptr, area, nullptr, node, u"");
        quoral::Widget* catcher = engine->createWidget(paletteArea, u"");
        catcher->connect(quoral::eventLeftPress, this, &CharacterStyleWidget::takeHairColor, true, true);
        paletteArea->transformation->translation.currentValue() = quoral::Vector2f(10, 200);
        paletteArea->transformation->update(true);
    }
    setFont(u"resource1.dat");
}

void CharacterStyleWidget::resetChoices()
{
    raceChoice = classChoice = genderChoice = faceChoice = haircutChoice = 0;
    hairColor = RgbColor(255, 200, 50);
    // Differs from hairColor on purpose of the comparison in render: the next drawing sees a
    // changed colour and so applies the reset choices.
    hoverColor = RgbColor(255, 255, 255);
}

void CharacterStyleWidget::applyToPreview()
{
    World* world = game ? game->world : nullptr;
    if (!world)
        return;
    // Held until the method returns, so reading localPlayer, every write and the outfitting happen
    // under one lock.
    std::lock_guard guard(world->mainMutex());
    Creature* player = world->localPlayer;
    if (!player)
        return;
    // Must be written before the ranges are looked up, since they are read from this id.
    player->entity.race = raceIdOfChoice(raceChoice, genderChoice);
    // Class ids start at 1: choice 2, Mage, becomes 3.
    player->entity.classId = uint8_t(classChoice + 1);
    const LookRanges ranges = lookRanges(player->entity.race);
    // Wrapped here and not in the arrow handlers, because the counts depend on race and gender. A
    // female elf's haircut index 10 is the last of 11; switching to male, with 10 haircuts, turns
    // it into 0.
    faceChoice = wrapLookChoice(faceChoice, ranges.faceCount);
    haircutChoice = wrapLookChoice(haircutChoice, ranges.haircutCount);
    // The game makes the record with the creature; one made here would only
    // stand in for a creature the game has not finished.
    if (!player->player)
        player->player = std::make_unique<PlayerRecord>();
    LookRecord& look = player->player->look;
    // Face and haircut are stored as offsets within the race's range, not as model slots.
    look.face = faceChoice;
    look.haircut = haircutChoice;
    // The hovered colour, not the chosen one, so that the character shows a shade before it is
    // clicked.
    look.hairColor = hoverColor;
    look.raceChoice = raceChoice;
    look.gender = uint8_t(genderChoice);
    // Starts from a default appearance, so that no value of the previous race or look is carried
    // over.
    player->entity.appearance = Appearance{};
    player->setAppearanceForType(player->player.get(), false);
    // Comes last, once race, class and look are all in place.
    game->outfitNewCharacter();
}

void CharacterStyleWidget::playChoiceSound()
{
    if (game)
        game->playSoundAtCamera(soundMenuSelect);
}

void CharacterStyleWidget::previousRace()
{
    playChoiceSound();
    // Face and haircut keep their indices across a race change; applyToPreview brings them into
    // the new race's range.
    raceChoice = raceChoice - 1 < 0 ? 7 : raceChoice - 1;
    applyToPreview();
}

void CharacterStyleWidget::nextRace()
{
    playChoiceSound();
    raceChoice = raceChoice + 1 > 7 ? 0 : raceChoice + 1;
    applyToPreview();
}

void CharacterStyleWidget::previousClass()
{
    playChoiceSound();
    classChoice = classChoice - 1 < 0 ? 3 : classChoice - 1;
    applyToPreview();
}

void CharacterStyleWidget::nextClass()
{
    playChoiceSound();
    classChoice = classChoice + 1 > 3 ? 0 : classChoice + 1;
    applyToPreview();
}

void CharacterStyleWidget::toggleGender()
{
    playChoiceSound();
    genderChoice = (genderChoice + 1) % 2;
    applyToPreview();
}

void CharacterStyleWidget::previousFace()
{
    playChoiceSound();
    // May step to −1, which applyToPreview turns into the last face of the current race.
    --faceChoice;
    applyToPreview();
}

void CharacterStyleWidget::nextFace()
{
    playChoiceSound();
    // May step to the count itself, which applyToPreview turns into 0.
    ++faceChoice;
    applyToPreview();
}

void CharacterStyleWidget::previousHaircut()
{
    playChoiceSound();
    --haircutChoice;
    applyToPreview();
}

void CharacterStyleWidget::nextHaircut()
{
    playChoiceSound();
    ++haircutChoice;
    applyToPreview();
}

void CharacterStyleWidget::takeHairColor()
{
    playChoiceSound();
    // Takes the colour the last render found; the position of the click itself is not looked at.
    hairColor = hoverColor;
    applyToPreview();
}

void CharacterStyleWidget::render()
{
    setTextSize(12);
    setOutlineWidth(3);
    setOutlineColor(quoral::Vector4f(0, 0, 0, 1));
    setTextColor(white);
    const float width = getLocalWidth();
    // Midway between x = 100 and 10 short of the right edge: a width of 310 gives 200.
    const float valueX = (width - 110) * 0.5f + 100;
    // Same order as the labels below, and as the button rows in resized. Indices count from 0 but
    // are shown from 1.
    const std::u16string values[5] = {
        raceChoiceName(raceChoice),
        genderChoice == 0 ? u"Male" : u"Female",
        classChoiceName(classChoice),
        u"Face " + decimal(faceChoice + 1),
        u"Haircut " + decimal(haircutChoice + 1),
    };
    const char16_t* const labels[5] = {u"Race", u"Gender", u"Class", u"Face", u"Haircut"};
    for (int32_t i = 0; i < 5; ++i) {
        const float y = float(27 + 30 * i);
        setTextFlags(0);
        drawText(labels[i], 15, y);
        setTextFlags(1);
        drawText(values[i], valueX, y);
    }
    for (quoral::Node* button : {raceLeft, raceRight, classLeft, classRight, genderLeft, genderRight, faceLeft,
                                 faceRight, haircutLeft, haircutRight})
        lightUnderMouse(button);
    setTextFlags(1);
    drawText(u"Hair color", width * 0.5f, 182);

    // Kept for the comparison after the loop. hoverColor then falls back to the chosen colour,
    // which stands if no cell holds the mouse.
    const RgbColor before = hoverColor;
    hoverColor = hairColor;
    const quoral::Vector2f mouse = getLocalMousePosition();
    const int32_t mx = truncateToInt32(mouse.x), my = truncateToInt32(mouse.y);
    const quoral::Vector2f pivot =
        node && node->transformation ? node->transformation->pivot.currentValue() : quoral::Vector2f(0, 0);
    for (int32_t c = 0; c < paletteColumns; ++c)
        for (int32_t r = 0; r < paletteRows; ++r) {
            const int32_t x = paletteLeft + cellSize * c, y = paletteTop + cellSize * r;
            const RgbColor shade = paletteShade(c, r);
            if (engine) {
                // A black square of 17 with the shade's square of 15 set one unit inside it leaves
                // a border. Drawing adds the pivot, while the mouse test below works in local
                // units without it.
                engine->drawRectangle(quoral::Vector2f(pivot.x + float(x), pivot.y + float(y)),
                                      quoral::Vector2f(17, 17), quoral::Vector4f(0, 0, 0, 1));
                engine->drawRectangle(quoral::Vector2f(pivot.x + float(x + 1), pivot.y + float(y + 1)),
                                      quoral::Vector2f(15, 15),
                                      quoral::Vector4f(float(shade.red) / 255, float(shade.green) / 255,
                                                       float(shade.blue) / 255, 1));
            }
            // The far edges are excluded, so neighbouring cells never both match: x = 30 belongs
            // to column 1 alone.
            if (x <= mx && mx < x + cellSize && y <= my && my < y + cellSize)
                hoverColor = shade;
        }
    // Applies only on a change, which spares rebuilding the look and outfit every frame. Leaving
    // the palette also counts as a change and brings the chosen colour back.
    if (!(hoverColor == before))
        applyToPreview();
}

void CharacterStyleWidget::resized()
{
    const float width = getWidth();
    // Follows the order of the labels in render, with gender before class, unlike the table in the
    // constructor. A mismatch would put arrows beside the wrong text.
    const std::pair<quoral::Node*, quoral::Node*> rows[] = {
        {raceLeft, raceRight}, {genderLeft, genderRight}, {classLeft, classRight},
        {faceLeft, faceRight}, {haircutLeft, haircutRight}};
    for (int32_t i = 0; i < 5; ++i) {
        const float y = float(12 + 30 * i);
        placeButton(rows[i].first, 100, y);
        // The button's own width is subtracted so that its right edge ends 15 before the panel's:
        // width 310 and a button of 20 give x = 275.
        placeButton(rows[i].second, width - buttonSize(rows[i].second).x - 15, y);
    }
}

} // namespace zarn
