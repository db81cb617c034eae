/*
 * Checks the dungeon laid out under a group of two by two regions, which is 128 cells or 16 blocks
 * of 8 cells a side. Sites found once near the origin supply the groups and anchor cells. layoutOf
 * rebuilds the path direction and anchor block from a site so that the static room functions can
 * be called directly, while other tests read finished cells through dungeonCellAt. A room kind or
 * path depth of 0 stands for nothing there, and the path starts at the anchor with depth 1.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "tests/worldgen/fixtures/dungeon_sites.h"
#include "world/world.h"
#include "worldgen/cells/dungeon_layout.h"
#include "core/math/floor_divide.h"

namespace zarn {
namespace {

using testing::findDungeonSites;
using testing::sharedWorld;

const std::vector<testing::DungeonSite>& sites()
{
    // The static local runs the search on first use and keeps the result, so the tests share one
    // list and references into it stay valid.
    static std::vector<testing::DungeonSite> found = findDungeonSites(sharedWorld(), 12);
    return found;
}

// Direction and anchor block exactly as the layout derives them for a cell.
struct Layout {
    int32_t direction;
    GridPoint anchorBlock;
};

Layout layoutOf(const testing::DungeonSite& s)
{
    const World& w = sharedWorld();
    GridPoint centre = w.placeCentre(s.rx, s.ry, true);
    // Distances in blocks from the place's centre to the west, south, east and north edges of its
    // group, which is 2048 blocks a side. The codes do not follow that order: south is 2 and east
    // is 1.
    const int32_t reach[4] = {centre.x - 1024 * s.rx, centre.y - 1024 * s.ry,
                              1024 * (s.rx + 2) - centre.x, 1024 * (s.ry + 2) - centre.y};
    const int32_t codes[4] = {0, 2, 1, 3};
    int32_t best = 0;
    for (int32_t i = 1; i < 4; ++i)
        if (reach[i] > reach[best])
            best = i;
    return {codes[best], {floorDivide(s.anchor.x, 8), floorDivide(s.anchor.y, 8)}};
}

TEST(DungeonLayout, NearbyGroupsHoldSeveralKindsOfDungeon)
{
    std::set<PlaceKind> kinds;
    bool negative = false;
    for (const auto& s : sites()) {
        kinds.insert(s.dungeon);
        // At least one site must have a negative coordinate, because that is where rounding down
        // and truncating give different blocks.
        negative = negative || s.rx < 0 || s.ry < 0;
    }
    EXPECT_GE(sites().size(), 8u);
    EXPECT_GE(kinds.size(), 4u);
    EXPECT_TRUE(negative);
}

TEST(DungeonLayout, AnchorRoomIsKindTwoAtDepthOneAndDepthTwoIsKindThree)
{
    for (const auto& s : sites()) {
        Layout l = layoutOf(s);
        DungeonRoom anchor = World::dungeonRoomAt(l.anchorBlock.x, l.anchorBlock.y, l.direction,
                                                  l.anchorBlock, s.dungeon, s.rx, s.ry);
        EXPECT_EQ(anchor.kind, 2) << s.rx << "," << s.ry;
        EXPECT_EQ(anchor.depth, 1);
        EXPECT_EQ(anchor.link, 0);
        for (int32_t bx = 8 * s.rx; bx < 8 * s.rx + 16; ++bx) {
            for (int32_t by = 8 * s.ry; by < 8 * s.ry + 16; ++by) {
                DungeonRoom r = World::dungeonPathRoom(bx, by, l.direction, l.anchorBlock,
                                                       s.dungeon, s.rx, s.ry);
                if (r.kind != 0 && r.depth == 2) {
                    EXPECT_EQ(r.kind, 3);
                }
                if (r.kind != 0 && r.depth == 1) {
                    EXPECT_EQ(r.kind, 2);
                }
            }
        }
    }
}

TEST(DungeonLayout, PathDepthCountsCellsFromTheAnchor)
{
    GridPoint k{10, -20};
    // Depth 1 is the anchor itself, which leaves 0 free to mean that a block is not on the path.
    EXPECT_EQ(World::dungeonPathDepth(10, -20, 0, k), 1);
    // West of the anchor on the west path: one more per column at least.
    EXPECT_GE(World::dungeonPathDepth(9, World::dungeonPathRow(9, k), 0, k), 2);
    // The wrong side of the anchor has no depth.
    EXPECT_EQ(World::dungeonPathDepth(11, -20, 0, k), 0);
    EXPECT_EQ(World::dungeonPathDepth(10, -19, 2, k), 0);
    EXPECT_EQ(World::dungeonPathRow(10, k), -20);
    EXPECT_EQ(World::dungeonPathColumn(-20, k), 10);
}

// Scans every cell of a site's group once.
std::map<std::pair<int32_t, int32_t>, DungeonCell> groupCells(const testing::DungeonSite& s)
{
    std::map<std::pair<int32_t, int32_t>, DungeonCell> cells;
    for (int32_t cx = 64 * s.rx; cx < 64 * s.rx + 128; ++cx)
        for (int32_t cy = 64 * s.ry; cy < 64 * s.ry + 128; ++cy)
            cells[{cx, cy}] = sharedWorld().dungeonCellAt(cx, cy);
    return cells;
}

TEST(DungeonLayout, NeighbouringRoomsAgreeOnDoorsAndCorridorsStayInTheirGroup)
{
    // Three sites are enough to exercise every rule; each is 16,384 cells.
    size_t checked = 0;
    for (const auto& s : sites()) {
        if (checked == 3)
            break;
        ++checked;
        auto cells = groupCells(s);
        // Both are multiples of 64, so blocks of 8 cells line up with the group and a remainder of
        // 7 marks a block's last column or row.
        int32_t x0 = 64 * s.rx, y0 = 64 * s.ry;
        size_t doors = 0;
        for (int32_t cx = x0; cx < x0 + 128; ++cx) {
            for (int32_t cy = y0; cy < y0 + 128; ++cy) {
                // operator[] inserts a default cell for a missing key, so the bounds tests below
                // keep each neighbour inside the scanned group.
                const DungeonCell& c = cells[{cx, cy}];
                bool outerRing = cx == x0 || cy == y0 || cx == x0 + 127 || cy == y0 + 127;
                if (outerRing) {
                    EXPECT_NE(c.kind, 8) << "corridor leaves the group at " << cx << "," << cy;
                }
                // A block's east edge and the next block's west edge open
                // on the same rows; likewise north and south.
                if (floorModulo(cx, 8) == 7 && cx + 1 < x0 + 128) {
                    bool here = c.kind == 8;
                    bool there = cells[{cx + 1, cy}].kind == 8;
                    EXPECT_EQ(here, there) << "east door at " << cx << "," << cy;
                    doors += here ? 1 : 0;
                }
                if (floorModulo(cy, 8) == 7 && cy + 1 < y0 + 128) {
                    bool here = c.kind == 8;
                    bool there = cells[{cx, cy + 1}].kind == 8;
                    EXPECT_EQ(here, there) << "north door at " << cx << "," << cy;
                    doors += here ? 1 : 0;
                }
            }
        }
        // Agreement alone would also hold if no corridor met a block edge, so at least one
        // matching opening is required.
        EXPECT_GT(doors, 0u) << "a dungeon whose rooms never join";
    }
}

TEST(DungeonLayout, CellsUnderSurfaceEntrancesArePlainFloor)
{
    const World& w = sharedWorld();
    size_t entrances = 0;
    for (const auto& s : sites()) {
        for (int32_t cx = s.anchor.x - 5; cx <= s.anchor.x + 5; ++cx) {
            for (int32_t cy = s.anchor.y - 2; cy <= s.anchor.y + 2; ++cy) {
                CellKind k = w.cellKind(cx, cy);
                if (k == 39 || k == 86 || k == 94 || k == 95) {
                    ++entrances;
                    // All four fields are compared, so room data left in the cell would fail as
                    // well as a wrong kind.
                    EXPECT_EQ(w.dungeonCellAt(cx, cy), (DungeonCell{1, 0, 0, 0}));
                }
            }
        }
    }
    EXPECT_GT(entrances, 0u);
}

TEST(DungeonLayout, CatacombsAreEnteredThroughTheGraveyardCellsOnTheAnchorBlock)
{
    const World& w = sharedWorld();
    size_t catacombs = 0;
    for (const auto& s : sites()) {
        if (s.dungeon != PlaceKind::Catacombs)
            continue;
        ++catacombs;
        for (int32_t cx = s.anchor.x - 1; cx <= s.anchor.x; ++cx)
            for (int32_t cy = s.anchor.y - 1; cy <= s.anchor.y; ++cy) {
                EXPECT_EQ(w.cellKind(cx, cy), 39) << cx << "," << cy;
                // Fails if the anchor sits in the first column of its block, as the cell to its
                // west would then belong to the block before.
                EXPECT_EQ(floorDivide(cx, 8), floorDivide(s.anchor.x, 8));
                EXPECT_EQ(floorDivide(cy, 8), floorDivide(s.anchor.y, 8));
            }
        // No stairs row: the cells east of the anchor are not stairs.
        for (int32_t i = 1; i <= 4; ++i) {
            CellKind k = w.cellKind(s.anchor.x + i, s.anchor.y);
            EXPECT_FALSE(k >= 71 && k <= 85);
        }
    }
    EXPECT_GT(catacombs, 0u);
}

TEST(DungeonLayout, SingleRegionsHaveNoDungeon)
{
    const World& w = sharedWorld();
    size_t singles = 0;
    for (int32_t rx = -6; rx <= 6; ++rx) {
        for (int32_t ry = -6; ry <= 6; ++ry) {
            if (w.isRegionGrouped(rx, ry))
                continue;
            ++singles;
            // Samples eight cells along a diagonal of the region, from (0, 63) to (63, 0).
            for (int32_t i = 0; i < 64; i += 9)
                EXPECT_EQ(w.dungeonCellAt(rx * 64 + i, ry * 64 + 63 - i).kind, 0);
        }
    }
    EXPECT_GT(singles, 0u);
}

TEST(DungeonLayout, CeilingIsHigherInNaturalCaves)
{
    // With kind 1, a third field of 1 raises the ceiling to 20 and 0 leaves it at 16.
    EXPECT_EQ(World::dungeonCeilingHeight(DungeonCell{1, 0, 1, 3}.packed()), 20);
    EXPECT_EQ(World::dungeonCeilingHeight(DungeonCell{1, 0, 0, 3}.packed()), 16);
    EXPECT_EQ(World::dungeonCeilingHeight(DungeonCell{8, 5, 2, 3}.packed()), 16);
    // The lowest byte unpacks into the first field and the highest into the last.
    EXPECT_EQ(DungeonCell::fromPacked(0x04030201u), (DungeonCell{1, 2, 3, 4}));
}

TEST(DungeonLayout, EdgeCellsRiseHalfwayAndNeverSink)
{
    const World& w = sharedWorld();
    const auto& s = sites().front();
    // The row is 25 cells long and so crosses at least three block borders, where levels can
    // change.
    for (int32_t cx = s.anchor.x - 12; cx <= s.anchor.x + 12; cx += 3) {
        int32_t cy = s.anchor.y;
        int32_t level = w.dungeonLevelOfBlock(cx, cy);
        int32_t highest = level;
        for (auto [nx, ny] : {std::pair{cx - 1, cy}, {cx + 1, cy}, {cx, cy - 1}, {cx, cy + 1}})
            highest = std::max(highest, w.dungeonLevelOfBlock(nx, ny));
        // The floor may rise towards a higher neighbour but not past it, apart from the
        // unevenness: with a level of 10 and a highest neighbour of 20, anything from 10 to 25
        // passes.
        int32_t floor = w.dungeonFloorHeight(cx, cy);
        EXPECT_GE(floor, level);
        EXPECT_LE(floor, highest + 5); // uneven floors add up to 5
    }
}

} // namespace
} // namespace zarn
