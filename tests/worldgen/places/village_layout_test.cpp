/*
 * Checks how a village lays out its plots around its centre, and how cells map to plots. A scan
 * over region corners finds the villages, and each centre is brought from blocks to cells of 16
 * and then to plots of 3 cells, which gives the middle of the window to inspect. One test covers
 * the inner window, one the ring round it, and one the other place kinds. The last compares the
 * cell numbering inside a plot with a table built from the position hash.
 */
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "core/random/position_hash.h"
#include "world/world.h"

using namespace zarn;

namespace {

int32_t floorDivide(int32_t a, int32_t b)
{
    // C++ division rounds towards zero, so negative coordinates need a correction. For -7 and 3, q
    // is -2 with remainder -1 and the signs differ, so the result is -3; -6 and 3 leave no
    // remainder and stay at -2. b must not be zero.
    int32_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// The group origins of village places in a square of regions.
std::vector<GridPoint> villageGroups(const World& world, int32_t radius)
{
    std::vector<GridPoint> found;
    // The step of 2 visits one corner for each 2 × 2 block of regions. Radius 40 gives corners -40
    // to 38, so 1600 are tried.
    for (int32_t ox = -radius; ox < radius; ox += 2)
        for (int32_t oy = -radius; oy < radius; oy += 2)
            if (world.placeKindOfRegion(ox, oy) == PlaceKind::Village)
                found.push_back(GridPoint{ox, oy});
    return found;
}

} // namespace

TEST(VillageLayout, EveryVillageWindowHoldsKindsTwoToElevenOnce)
{
    for (int32_t seed : {123, 4, 2024}) {
        World world;
        world.initialise(seed, "world");
        std::vector<GridPoint> villages = villageGroups(world, 40);
        // Without this the loop below could pass by checking no village at all.
        ASSERT_GE(villages.size(), 3u) << seed;
        for (GridPoint o : villages) {
            GridPoint centre = world.placeCentre(o.x, o.y, world.isRegionGrouped(o.x, o.y));
            // Blocks to cells to plots: centre.x = 100 gives cell 6 and plot 2, while -20 gives
            // cell -2 and plot -1.
            int32_t qx = floorDivide(floorDivide(centre.x, 16), 3);
            int32_t qy = floorDivide(floorDivide(centre.y, 16), 3);
            std::map<int32_t, int> counts;
            // The window is 4 × 4 plots, from two before the centre plot to one after it. Ten of
            // the 16 must carry kinds 2 to 11, and the other six may only be 0, 1 or 13.
            for (int32_t px = qx - 2; px <= qx + 1; ++px)
                for (int32_t py = qy - 2; py <= qy + 1; ++py)
                    ++counts[world.villagePlotKind(3 * px + 1, 3 * py + 1, PlaceKind::Village)];
            // Indexing the map adds a missing kind with count 0, so an absent kind fails here.
            for (int32_t kind = 2; kind <= 11; ++kind)
                EXPECT_EQ(counts[kind], 1) << "kind " << kind << " village " << o.x << "," << o.y;
            for (const auto& [kind, n] : counts)
                EXPECT_TRUE(kind == 0 || kind == 1 || kind == 13 || (kind >= 2 && kind <= 11));
        }
    }
}

TEST(VillageLayout, OnlyVillagesHavePlots)
{
    World world;
    world.initialise(123, "world");
    for (GridPoint o : villageGroups(world, 40)) {
        GridPoint centre = world.placeCentre(o.x, o.y, world.isRegionGrouped(o.x, o.y));
        int32_t cx = floorDivide(centre.x, 16), cy = floorDivide(centre.y, 16);
        for (int32_t dx = -4; dx <= 4; ++dx)
            for (PlaceKind p : {PlaceKind::None, PlaceKind::House, PlaceKind::Castle})
                EXPECT_EQ(world.villagePlotKind(cx + dx, cy, p), 0);
        // Far beyond the village's reach the plots are empty.
        EXPECT_EQ(world.villagePlotKind(cx + 40, cy + 40, PlaceKind::Village), 0);
    }
}

TEST(VillageLayout, OuterPlotsAreHousesFieldsOrGaps)
{
    World world;
    world.initialise(7, "world");
    std::set<int32_t> outer;
    for (GridPoint o : villageGroups(world, 40)) {
        GridPoint centre = world.placeCentre(o.x, o.y, world.isRegionGrouped(o.x, o.y));
        int32_t qx = floorDivide(floorDivide(centre.x, 16), 3);
        int32_t qy = floorDivide(floorDivide(centre.y, 16), 3);
        // 17 × 17 plots less the inner 4 × 4 leave 273 for each village. The results are pooled
        // over the villages, so kind 1 need only turn up once.
        for (int32_t px = qx - 8; px <= qx + 8; ++px)
            for (int32_t py = qy - 8; py <= qy + 8; ++py)
                if (px < qx - 2 || px > qx + 1 || py < qy - 2 || py > qy + 1)
                    outer.insert(world.villagePlotKind(3 * px, 3 * py, PlaceKind::Village));
    }
    EXPECT_TRUE(outer.count(1));
    for (int32_t kind : outer)
        EXPECT_TRUE(kind == 0 || kind == 1 || kind == 13) << kind;
}

TEST(VillageLayout, MainCellAndCellIndex)
{
    World world;
    for (int32_t px = -5; px <= 5; ++px) {
        for (int32_t py = -5; py <= 5; ++py) {
            // The low two bits of the hash choose which corner of the plot's 2 × 2 cells is the
            // main one.
            int32_t o = static_cast<int32_t>(hashAt(px, py, 369738u) & 3u);
            const GridPoint expected[4] = {{3 * px, 3 * py}, {3 * px + 1, 3 * py},
                                           {3 * px + 1, 3 * py + 1}, {3 * px, 3 * py + 1}};
            GridPoint main = world.plotMainCell(px, py);
            EXPECT_EQ(main, expected[o]);
            EXPECT_EQ(world.plotCellIndex(main.x, main.y), 0);
            // The cycle from the main cell counts 0, 1, 2, 3.
            for (int k = 0; k < 4; ++k) {
                // Wraps round the corner table: with o = 3 and k = 2 the index is 1, the cell at
                // (3 * px + 1, 3 * py).
                const GridPoint c = expected[(o + k) % 4];
                EXPECT_EQ(world.plotCellIndex(c.x, c.y), k);
            }
            // The street row and column.
            EXPECT_EQ(world.plotCellIndex(3 * px + 2, 3 * py), -1);
            EXPECT_EQ(world.plotCellIndex(3 * px, 3 * py + 2), -1);
            EXPECT_EQ(world.plotCellIndex(3 * px + 2, 3 * py + 2), -1);
        }
    }
}
