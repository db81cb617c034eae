/*
 * Pins down the catalogue's list of rows, each giving a slot, a base name and two flags. The tests
 * work on the rows alone and load no model: one counts them in several ways, one checks their
 * order and one compares chosen rows with expected values. The numbers depend on one another, so
 * adding or removing a row means changing several of them together.
 */
#include "catalogue/model_slot_table.h"
#include "render/models/sprite_manager.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {

using zarn::CatalogueRow;
using zarn::catalogueRows;

TEST(ModelSlotTable, HoldsTheCountsOfItsList)
{
    const auto rows = catalogueRows();
    EXPECT_EQ(rows.size(), 3636u);
    // First name seen for each slot; the map below turns this round to find names used by several
    // slots.
    std::map<int32_t, std::string> slotNames;
    std::map<std::string, std::set<int32_t>> nameSlots;
    int noMesh = 0, markers = 0, plainMeshed = 0;
    for (const CatalogueRow& row : rows) {
        ASSERT_GE(row.slot, 0);
        ASSERT_LT(row.slot, zarn::SpriteManager::slotCount);
        // The flags therefore allow three kinds of row: plain with a mesh, plain without one, and
        // markers with a mesh.
        EXPECT_FALSE(!row.plain && row.noMesh) << row.slot << " markers without a mesh never occur";
        // emplace leaves an existing entry alone, so `it` shows the slot's first name and a
        // repeated row can be compared with it.
        const auto [it, added] = slotNames.emplace(row.slot, row.baseName);
        if (!added) {
            EXPECT_EQ(it->second, row.baseName) << row.slot;
            // Skips the tallies, so that they count slots and not rows.
            continue;
        }
        nameSlots[row.baseName].insert(row.slot);
        noMesh += row.noMesh;
        markers += !row.plain;
        plainMeshed += row.plain && !row.noMesh;
    }
    EXPECT_EQ(slotNames.size(), 3630u);
    EXPECT_EQ(nameSlots.size(), 3607u);
    EXPECT_EQ(noMesh, 222);
    EXPECT_EQ(markers, 133);
    // The three kinds add up to the slots: 222 + 133 + 3275 = 3630. The other 6 of the 3636 rows
    // are repeats.
    EXPECT_EQ(plainMeshed, 3275);
    int shared = 0;
    for (const auto& [name, slots] : nameSlots)
        shared += slots.size() > 1;
    // These 21 names cover 44 slots, since 3630 slots have 3607 names, 23 more slots than names.
    EXPECT_EQ(shared, 21);

    std::set<int32_t> empty;
    for (int32_t slot = 0; slot < zarn::SpriteManager::slotCount; ++slot)
        if (!slotNames.count(slot))
            empty.insert(slot);
    // These 22 slots and the 3630 filled ones make 3652, which is slotCount. Filling a gap means
    // taking it out of this list.
    const std::set<int32_t> expected = {1531, 1532, 1791, 1792, 1793, 1794, 1795, 1821, 1822, 1823, 1824,
                                        1825, 2293, 2294, 2304, 2629, 3219, 3220, 3221, 3222, 3304, 3305};
    EXPECT_EQ(empty, expected);
}

TEST(ModelSlotTable, StartsWithTheTitleAndRepeatsSixSlotsRowAfterRow)
{
    const auto rows = catalogueRows();
    EXPECT_EQ(rows[0].slot, 3121);
    EXPECT_STREQ(rows[0].baseName, "dravenmoor");
    EXPECT_TRUE(rows[0].plain);
    EXPECT_FALSE(rows[0].noMesh);
    std::set<int32_t> repeated;
    for (size_t i = 1; i < rows.size(); ++i) {
        if (rows[i].slot == rows[i - 1].slot) {
            repeated.insert(rows[i].slot);
            EXPECT_STREQ(rows[i].baseName, rows[i - 1].baseName);
            EXPECT_EQ(rows[i].plain, rows[i - 1].plain);
            EXPECT_EQ(rows[i].noMesh, rows[i - 1].noMesh);
        } else if (i > 1) {
            // The second row is exempt because it falls back from the title's 3121 to the start of
            // the slots.
            EXPECT_GT(rows[i].slot, rows[i - 1].slot) << "after the title the rows run by slot";
        }
    }
    // Slot 1436 is not among them. With six extra rows in all, each of these slots occurs exactly
    // twice.
    EXPECT_EQ(repeated, (std::set<int32_t>{1431, 1432, 1433, 1434, 1435, 1437}));
}

// Names as the list writes them: ranges expanded with leading zeros kept,
// the first range of two running fastest, case kept.
TEST(ModelSlotTable, NamesAndFlagsOfChosenSlots)
{
    struct Case {
        int32_t slot;
        const char* name;
        bool plain;
        bool noMesh;
    };
    // Slots 622 to 671 show two ranges in one name: five staffs for each random number, so staff 5
    // of random 10 is 622 + 9 · 5 + 4 = 671.
    const Case cases[] = {
        {0, "body2", true, false},
        {5, "sorcerer-eyes", false, false},
        {151, "goblin-head-m01", true, false},
        {156, "goblin-hair-m01", false, false},
        {622, "wood-staff1-random1", true, false},
        {623, "wood-staff2-random1", true, false},
        {627, "wood-staff1-random2", true, false},
        {671, "wood-staff5-random10", true, false},
        {1038, "SoulFlower", true, false},
        {1437, "backpack", true, false},
        {2674, "scroll1", true, false},
        {2677, "scroll1", true, false},
        {2889, "egg1", true, false},
        {2891, "egg1", true, false},
        {2922, "framework-base", true, true},
        {3092, "nordicruin-roof1", true, true},
        {3254, "snow-gnobold-Body", true, false},
        {3386, "wall-skull", true, false},
        {3506, "airship", true, false},
        {3508, "sphinx01", true, true},
        {3546, "rune-cube", true, false},
        {3547, "rune-cube-glow", false, false},
        {3623, "tile-end1", true, true},
        {3651, "void-stone", true, false},
    };
    // The pointers are used after the loop has ended, so the rows must live in storage that
    // outlasts the object catalogueRows returns.
    std::map<int32_t, const CatalogueRow*> bySlot;
    for (const CatalogueRow& row : catalogueRows())
        bySlot[row.slot] = &row;
    for (const Case& c : cases) {
        // Must come before the lookup: `[]` on a missing slot would insert a null pointer, which
        // the next line would follow.
        ASSERT_TRUE(bySlot.count(c.slot)) << c.slot;
        const CatalogueRow& row = *bySlot[c.slot];
        EXPECT_STREQ(row.baseName, c.name) << c.slot;
        EXPECT_EQ(row.plain, c.plain) << c.slot;
        EXPECT_EQ(row.noMesh, c.noMesh) << c.slot;
    }
}

} // namespace
