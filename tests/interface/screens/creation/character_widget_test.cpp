// The character sheet's numbers and level bars.
#include "core/records/creature.h"
#include "core/records/entity_data.h"
#include "interface/screens/creation/character_widget.h"
#include "interface/selection/preview_rows.h"
#include "tests/interface/screens/screen_rig.h"
#include "world/world.h"

#include <gtest/gtest.h>

namespace {

using namespace zarn;

// Checks the functions behind the character sheet by comparing their results with fixed tables.
// The text and level functions take plain numbers or a bare creature and need no running game,
// while the specialisation names and the drawing need a screen rig with a dictionary and a world.
// The item builder below feeds the level cases, where equipment becomes a level and the level
// becomes a bar length.
TEST(CharacterWidget, SheetTexts)
{
    EXPECT_EQ(sheetHitPoints(125.7f), u"125");
    EXPECT_EQ(sheetTenthPercent(1.25f - 1), u"25%");
    EXPECT_EQ(sheetTenthPercent(0.1234f), u"12.3%");
    EXPECT_EQ(sheetTenthPercent(0.0f), u"0%");
    EXPECT_EQ(sheetFloat(100.0f), u"100");
    EXPECT_EQ(sheetFloat(12.30f), u"12.3");
    EXPECT_EQ(sheetFloat(1234567.0f), u"1.23457e+06");
    EXPECT_EQ(sheetWholePercent(1.5f), u"150%");
    EXPECT_EQ(sheetWholePercent(0.996f), u"100%");
}

// Sets only the fields the level cases vary. The two defaults stand for an item of cell column 0
// and subtype 0, so a case names them only when it tests region or two-handedness.
Item gear(uint8_t type, uint8_t rarity, int32_t cellX = 0, int32_t subtype = 0)
{
    Item item;
    item.type = type;
    item.subtype = subtype;
    item.rarity = rarity;
    item.cellX = cellX;
    return item;
}

TEST(CharacterWidget, LevelBars)
{
    struct Case {
        const char* name;
        Item left, right, chest;
        float weapon, armor;
        int32_t weaponBar;
    };
    // One-handed weapons weigh half of their rarity and a two-handed one all of it: rarity 4 in
    // both hands gives 2 + 2 = 4, and subtype 5 of rarity 2 gives 2. The chest piece gives 0.4 per
    // rarity, so 2 becomes 0.8.
    const Case cases[] = {
        {"no weapons", {}, {}, {}, 0, 0, 1},
        {"one green one-handed weapon", gear(3, 1), {}, {}, 0.5f, 0, 2},
        {"a weapon from another region", gear(3, 1, 40), {}, {}, -0.5f, 0, 0},
        {"a two-handed weapon counts whole", {}, gear(3, 2, 0, 5), {}, 2, 0, 3},
        {"armour in a hand counts nothing", gear(4, 4), {}, gear(4, 2), 0, 0.8f, 1},
        {"rarities above four", gear(3, 4), gear(3, 4), gear(4, 4), 4, 1.6f, 5},
    };
    for (const Case& c : cases) {
        // A new creature for each case keeps the equipment of the case before from counting.
        Creature creature(1);
        creature.entity.equipment[kSlotLeftHand] = c.left;
        creature.entity.equipment[kSlotRightHand] = c.right;
        creature.entity.equipment[kSlotChest] = c.chest;
        EXPECT_FLOAT_EQ(weaponLevel(creature), c.weapon) << c.name;
        EXPECT_FLOAT_EQ(armorLevel(creature), c.armor) << c.name;
        EXPECT_EQ(levelBarLength(weaponLevel(creature)), c.weaponBar) << c.name;
    }
    // The bar is the level rounded, plus one: 5.6 becomes 6 + 1 = 7. Halves round away from zero,
    // so 0.5 gives 2 while -0.5 gives 0, and -0.4 still gives 1.
    EXPECT_EQ(levelBarLength(5.6f), 7); // more than the five grey ones
    EXPECT_EQ(levelBarLength(-0.4f), 1);
}

// The sheet names a specialisation as the dictionary does, and the
// dictionary's text is the character rows' word for every class and
// specialisation, none for those no class has: the list, the sheet and every
// other screen that asks the dictionary name it alike.
TEST(CharacterWidget, SpecialisationNamesAreTheCharacterRowsWords)
{
    ScreenRig s;
    const struct {
        int32_t classId, specialization;
        std::u16string name;
    } cases[] = {{1, 0, u"Berserker"}, {1, 1, u"Guardian"},  {2, 0, u"Sniper"},   {2, 1, u"Scout"},
                 {3, 0, u"Fire Mage"}, {3, 1, u"Water Mage"}, {4, 0, u"Assassin"}, {4, 1, u"Ninja"},
                 {0, 0, u""},          {5, 0, u""},           {2, 2, u""}};
    for (const auto& c : cases) {
        EXPECT_EQ(sheetSpecialization(s.game().speech, c.classId, c.specialization), c.name)
            << c.classId << " " << c.specialization;
        EXPECT_EQ(specializationWord(c.classId, c.specialization), c.name) << c.classId << " " << c.specialization;
    }
}

TEST(CharacterWidget, DrawsTheLocalPlayerWithoutChangingIt)
{
    ScreenRig s;
    Creature& player = *s.rig.world.localPlayer;
    // Values are set before the drawing so that a render that resets or recomputes them would show
    // up in the comparisons after it.
    player.skillDiving = 3;
    player.entity.classId = 3;
    const float health = player.entity.health;
    const int32_t race = player.entity.race;
    s.ui().characterWidget->render();
    EXPECT_EQ(player.entity.health, health);
    EXPECT_EQ(player.entity.race, race);
    EXPECT_EQ(player.entity.classId, 3);
    EXPECT_EQ(player.skillDiving, 3);
}

} // namespace
