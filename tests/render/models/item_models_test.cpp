/*
 * Pins down which model zarn::itemModel chooses for an item. The choice rests on type, subtype,
 * modifier, rarity and material, and ends in a numbered slot, in no model, or in a generated model
 * described by a kind and a seed. A table covers the first two outcomes row by row; separate tests
 * cover quest weapons, generated artifacts and the helpers that give a slot's base and a weapon's
 * slot.
 */
#include "core/records/item.h"
#include "render/models/item_models.h"

#include <gtest/gtest.h>

namespace {

using zarn::ItemModel;

// One item and the slot expected for it. Fields that a row can't set, such as `extra`, keep the
// defaults of zarn::Item.
struct Case {
    const char* name;
    uint8_t type;
    int32_t subtype;
    int32_t modifier;
    uint8_t rarity;
    uint8_t material;
    int32_t slot; // -1: no model
};

// Material numbers as the items store them, named so that the rows can be read. Rows with a bare
// number use a material that has no name here.
constexpr uint8_t iron = 1, wood = 2, steel = 4, obsidian = 5, clothing = 6, gold = 11, silver = 12,
                  platinum = 13, druid = 44, demon = 42, fire = 43, wind = 131;

// Slots written as sums show their parts: the base of the series, five slots per look, then the
// rarity. The first sword is 1106 + 7 * 5 + 2 = 1143. Rarity stops at 4 in these series, so 9
// gives 1145. The look wraps round the number of looks: with five for chest armour, modifier 7 is
// look 2 and adds 10. A modifier of -1 is read as 4,294,967,295, which leaves 3 over six bracelet
// looks and adds 15. Single numbers are expected as they stand.
const Case cases[] = {
    {"sword, iron, look 7, rarity 2", 3, 0, 7, 2, iron, 1106 + 35 + 2},
    {"sword, rarity 9 counts as 4", 3, 0, 7, 9, iron, 1106 + 35 + 4},
    {"obsidian sword", 3, 0, 7, 9, obsidian, 2292},
    {"modifier -1 read unsigned", 3, 0, -1, 0, iron, 1106 + 15},
    {"bracelet: six looks", 3, 12, -1, 0, iron, 757 + 15},
    {"gold bracelet", 3, 12, 1, 1, gold, 727 + 5 + 1},
    {"wooden mace", 3, 2, 7, 3, wood, 847 + 3},
    {"steel staff", 3, 10, 7, 3, steel, 2408},
    {"druid staff", 3, 10, 7, 3, druid, 858},
    {"arrow is fixed", 3, 9, 7, 2, iron, 1025},
    {"weapon 22 has none", 3, 22, 0, 0, iron, -1},
    {"weapon 23 has none", 3, 23, 0, 0, iron, -1},
    {"unknown weapon", 3, 30, 7, 2, iron, 1106},
    {"negative weapon", 3, -5, 7, 2, iron, 1106},
    {"potion, rarity 6 itself", 1, 1, 0, 6, 0, 1045},
    {"consumable 3", 1, 3, 0, 0, 0, 1045},
    {"other consumable", 1, 99, 0, 0, 0, 1030},
    {"clothing chest 4", 4, 4, 7, 2, clothing, 1440},
    {"clothing chest 0", 4, 0, 7, 2, clothing, 1436},
    {"clothing chest 9", 4, 9, 7, 2, clothing, 1356 + 10 + 2},
    {"clothing chest -1", 4, -1, 7, 2, clothing, 1356 + 10 + 2},
    {"chest armour 1 has none", 4, 1, 7, 2, iron, -1},
    {"clothing chest 1 has none", 4, 1, 7, 2, clothing, -1},
    {"wooden gloves", 5, 0, 7, 2, wood, 18},
    {"wooden boots", 6, 0, 7, 2, wood, 616},
    {"wooden shoulders", 7, 0, 7, 2, wood, 1356 + 10 + 2},
    {"wooden chest", 4, 0, 7, 2, wood, 1331 + 10 + 2},
    {"steel gloves", 5, 0, 7, 7, steel, 2403 + 4},
    {"demon chest", 4, 0, 0, 0, demon, 2609},
    {"fire chest", 4, 0, 0, 0, fire, 2589},
    {"druid chest", 4, 0, 0, 0, druid, 857},
    {"druid gloves", 5, 0, 0, 0, druid, 18},
    {"amulet, last look, rarity 9 counts as 4", 8, 0, 4, 9, iron, 1796 + 20 + 4},
    {"silver amulet", 8, 0, 3, 1, silver, 1826 + 15 + 1},
    {"silver amulet, last look", 8, 0, 4, 4, silver, 1826 + 20 + 4},
    {"ring", 9, 0, 3, 1, iron, 1851 + 15 + 1},
    {"ring, last look, rarity 9 counts as 4", 9, 0, 4, 9, iron, 1851 + 20 + 4},
    {"silver ring", 9, 0, 3, 1, silver, 1876 + 15 + 1},
    {"silver ring, first look", 9, 0, 0, 0, silver, 1876},
    {"silver ring, last look", 9, 0, 4, 4, silver, 1876 + 20 + 4},
    {"type 10", 10, 0, 0, 0, 0, 2630},
    {"gold ore", 11, 0, 0, 0, gold, 3205},
    {"ore of no known material", 11, 0, 0, 0, 3, -1},
    {"wooden bar", 11, 10, 0, 0, wood, 3213},
    {"bar of no known material", 11, 10, 0, 0, obsidian, -1},
    {"wind essence", 11, 14, 0, 0, wind, 3217},
    {"other essence", 11, 14, 0, 0, iron, 3214},
    {"ingredient 43", 11, 43, 0, 0, 0, 3279},
    {"ingredient 3", 11, 3, 0, 0, 0, -1},
    {"ingredient 44", 11, 44, 0, 0, 0, -1},
    {"gold coin", 12, 0, 0, 0, gold, 2785},
    {"platinum coin", 12, 0, 0, 0, platinum, 2784},
    {"iron coin", 12, 0, 0, 0, iron, 2783},
    {"leftovers, rarity 0", 15, 0, 0, 0, 0, 3182},
    {"leftovers, rarity 2", 15, 0, 0, 2, 0, 3183},
    {"leftovers, rarity 9", 15, 0, 0, 9, 0, 3185},
    {"painting", 17, 0, -1, 0, 0, 3125},
    {"candle 1", 19, 1, 5, 0, 0, 2841},
    {"other candle", 19, 0, 5, 0, 0, 2838},
    {"pet 24", 20, 24, 0, 0, 0, 2889},
    {"other pet", 20, 3, 0, 0, 0, 2635},
    {"pet food 295", 21, 295, 0, 0, 0, 1070},
    {"other pet food", 21, 1, 0, 0, 0, 3200},
    {"quest item 5", 22, 5, 0, 0, 0, 2750},
    {"quest item 23", 22, 23, 7, 0, 0, 2641},
    {"quest item 47", 22, 47, 6, 0, 0, 2711},
    {"quest item 60", 22, 60, 0, 0, 0, 2767},
    {"quest item 71", 22, 71, 3, 0, 0, 2771},
    {"other quest item", 22, 100, 0, 0, 0, 2636},
    {"quest chest armour shown as chest armour", 22, 64, 7, 2, 0, 1331 + 10 + 2},
    {"quest ring shown as a ring", 22, 66, 3, 1, 0, 1851 + 15 + 1},
    {"quest ring shown as a silver ring", 22, 66, 3, 1, silver, 1876 + 15 + 1},
    {"quest amulet shown as a silver amulet", 22, 65, 3, 1, silver, 1826 + 15 + 1},
    {"tool 12", 24, 12, 0, 0, 0, 3651},
    {"tool 0", 24, 0, 0, 0, 0, -1},
    {"tool 19", 24, 19, 0, 0, 0, -1},
    {"type 26, 5", 26, 5, 0, 0, 0, 3591},
    {"type 26, other", 26, 0, 0, 0, 0, 3577},
    {"elixir 0", 28, 0, 0, 0, 0, 3639},
    {"elixir 9", 28, 9, 0, 0, 0, 2778},
    {"type 29", 29, 0, 0, 0, 0, 3628},
    {"type 33", 33, 0, 0, 0, 0, 2778},
    {"empty", 0, 0, 0, 0, 0, -1},
    {"type 30", 30, 0, 0, 0, 0, -1},
    {"type 34", 34, 0, 0, 0, 0, -1},
    {"type 40", 40, 0, 0, 0, 0, -1},
};

TEST(ItemModels, EveryRuleGivesItsSlotOrNone)
{
    for (const Case& c : cases) {
        // A new item for each row, so nothing carries over from the row before.
        zarn::Item item;
        item.type = c.type;
        item.subtype = c.subtype;
        item.modifier = c.modifier;
        item.rarity = c.rarity;
        item.material = c.material;
        const ItemModel model = zarn::itemModel(item);
        // Without a model only the source is checked, since the slot then means nothing.
        if (c.slot < 0) {
            EXPECT_EQ(model.source, ItemModel::Source::None) << c.name;
            continue;
        }
        // The source is compared as well as the slot, so a right number under the wrong kind of
        // model still fails.
        EXPECT_EQ(model.source, ItemModel::Source::Slot) << c.name;
        EXPECT_EQ(model.slot, c.slot) << c.name;
    }
}

TEST(ItemModels, QuestWeaponTakesItsWeaponSubtypeAndArtifactsAreGenerated)
{
    // For type 22, subtype 63, the weapon's own subtype comes from `extra`, which the table can't
    // set; that is why this case stands apart.
    zarn::Item quest;
    quest.type = 22;
    quest.subtype = 63;
    quest.extra = 5; // a longsword
    quest.modifier = 7;
    quest.rarity = 2;
    quest.material = obsidian;
    EXPECT_EQ(zarn::itemModel(quest).slot, 2169);

    // A type 23 item gets no slot: its subtype is handed on as the kind to generate and its
    // modifier, unchanged, as the seed.
    zarn::Item artifact;
    artifact.type = 23;
    artifact.subtype = 4;
    artifact.modifier = 12345;
    const ItemModel model = zarn::itemModel(artifact);
    EXPECT_EQ(model.source, ItemModel::Source::Generated);
    EXPECT_EQ(model.generatedKind, 4);
    EXPECT_EQ(model.seed, 12345);
}

TEST(ItemModels, SlotParts)
{
    // The base is found from type and subtype alone, before any look or rarity is added.
    EXPECT_EQ(zarn::itemSlotBase(1, 0), 1039);
    EXPECT_EQ(zarn::itemSlotBase(14, 3), 3280);
    // The arguments are subtype, modifier, rarity and material. For this wooden weapon only the
    // rarity is added to the base: modifier 7 changes nothing, just as for the wooden mace in the
    // table, 847 + 3.
    EXPECT_EQ(zarn::weaponSlot(13, 7, 1, wood), 1326 + 1);
    EXPECT_EQ(zarn::weaponSlot(16, 7, 1, 19), 2227);
}

} // namespace
