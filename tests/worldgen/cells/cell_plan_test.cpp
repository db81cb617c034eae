/*
 * Checks which kind number a cell of the world gets. Many tests build a PlaceSample by hand,
 * centre it on a chosen cell and walk a table of offsets through expectAround, which asks
 * planCellKind about each one; the others query cells or landmarks of the shared world directly.
 * Cells are 16 blocks wide and regions 64 cells, so place centres are given in blocks while table
 * offsets are in cells. A test that has to search the world for its cases counts them and fails if
 * none turned up.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "core/random/position_hash.h"
#include "tests/worldgen/fixtures/dungeon_sites.h"
#include "world/world.h"
#include "core/math/floor_divide.h"

namespace zarn {
namespace {

using testing::sharedWorld;

// A place sample as samplePlace would give it at a cell of the place.
PlaceSample placeAt(PlaceKind kind, bool grouped, GridPoint centre, float weight = 1.0f)
{
    PlaceSample s;
    s.kind = kind;
    s.grouped = grouped ? 1 : 0;
    s.radius = grouped ? 500 : 250;
    s.centreX = centre.x;
    s.centreY = centre.y;
    s.weight = weight;
    return s;
}

CellKind plan(int32_t cx, int32_t cy, const PlaceSample& place)
{
    return sharedWorld().planCellKind(cx, cy, World::cellPoint(cx, cy), place);
}

struct Case {
    int32_t dx, dy;
    CellKind expected;
    bool equal = true; // false: the kind must differ from expected
};

void expectAround(GridPoint origin, const PlaceSample& place, std::initializer_list<Case> cases,
                  const char* what)
{
    for (const Case& c : cases) {
        CellKind k = plan(origin.x + c.dx, origin.y + c.dy, place);
        if (c.equal) {
            EXPECT_EQ(k, c.expected) << what << " at (" << c.dx << ", " << c.dy << ")";
        }
        else
            EXPECT_NE(k, c.expected) << what << " at (" << c.dx << ", " << c.dy << ")";
    }
}

// For a negative cell, cx * 16 is still the lower edge: cell -40 starts at block -640, so its
// point must lie from -636 to -629.
TEST(CellPlan, CellPointLiesFourToElevenBlocksIntoTheCell)
{
    for (int32_t cx = -40; cx < 40; cx += 7) {
        for (int32_t cy = -40; cy < 40; cy += 5) {
            GridPoint p = World::cellPoint(cx, cy);
            EXPECT_GE(p.x - cx * 16, 4);
            EXPECT_LE(p.x - cx * 16, 11);
            EXPECT_GE(p.y - cy * 16, 4);
            EXPECT_LE(p.y - cy * 16, 11);
        }
    }
}

TEST(CellPlan, IsPureAcrossCallsAndThreads)
{
    const World& w = sharedWorld();
    auto grid = [&](int32_t x0, int32_t y0) {
        std::vector<CellKind> kinds;
        for (int32_t cx = x0; cx < x0 + 48; ++cx)
            for (int32_t cy = y0; cy < y0 + 48; ++cy)
                kinds.push_back(w.cellKind(cx, cy));
        return kinds;
    };
    std::vector<CellKind> once = grid(-24, 100);
    // Sized before the threads start, because each thread keeps a reference to its own element;
    // growing the vector later would leave those references dangling.
    std::vector<std::vector<CellKind>> results(4);
    std::vector<std::thread> threads;
    for (auto& r : results)
        threads.emplace_back([&r, &grid] { r = grid(-24, 100); });
    // Joining comes before the comparison, which would otherwise race with the writers, and before
    // the vector is destroyed, since destroying a joinable thread ends the program.
    for (auto& t : threads)
        t.join();
    for (const auto& r : results)
        EXPECT_EQ(r, once);
    EXPECT_EQ(grid(-24, 100), once);
}

// The boulder's river test, like the rocks', takes no Wetlands weight.
TEST(CellPlan, BoulderRiverTestTakesNoWetlandsWeight)
{
    EXPECT_EQ(sharedWorld().cellKind(-1417, 3167), 9);
}

TEST(CellPlan, PyramidAndTempleFloorsSpanFifteenByThirteenCells)
{
    // Stepped places are always grouped; the anchor is the world's.
    for (PlaceKind kind : {PlaceKind::Pyramid, PlaceKind::Temple}) {
        int32_t rx = 6, ry = -8;
        GridPoint a = sharedWorld().dungeonAnchorCell(rx, ry, kind, true);
        PlaceSample place = placeAt(kind, true, {a.x * 16 + 8, a.y * 16 + 8});
        CellKind entrance = kind == PlaceKind::Pyramid ? 94 : 95;
        // Offsets 7 and 6 are the last floor cells, 8 and 7 the first outside, which gives 2 · 7 +
        // 1 = 15 columns and 2 · 6 + 1 = 13 rows. The entrance is the two by two square at offsets
        // -1 and 0.
        expectAround(a, place,
                     {{0, 0, entrance}, {-1, -1, entrance}, {-1, 0, entrance}, {0, -1, entrance},
                      {1, 0, 93}, {7, 0, 93}, {-7, 0, 93}, {0, 6, 93}, {0, -6, 93}, {7, 6, 93},
                      {-7, -6, 93}, {8, 0, 93, false}, {-8, 0, 93, false}, {0, 7, 93, false},
                      {0, -7, 93, false}, {7, 7, 93, false}},
                     kind == PlaceKind::Pyramid ? "pyramid" : "temple");
    }
}

TEST(CellPlan, ManaPumpArmEndsAndRegionEdgesAreEndPieces)
{
    // A single pump centred so that its east arm crosses the region edge
    // (cell x ≡ 63 and 0 modulo 64).
    GridPoint centreCell{55, 20};
    PlaceSample place = placeAt(PlaceKind::ManaPump, false, {centreCell.x * 16 + 3, centreCell.y * 16 + 12});
    // From centre cell (55, 20) the arms span columns 41 to 69 and rows 6 to 34. They cross a
    // region edge only between columns 63 and 64, so the other 68s expected here are arm ends.
    expectAround(centreCell, place,
                 {{0, 0, 66},
                  {1, 0, 67},
                  {7, 0, 67},
                  {8, 0, 68},  // cell 63: the region's last column
                  {9, 0, 68},  // cell 64: the next region's first
                  {10, 0, 67},
                  {14, 0, 68}, // the arm's end, L − 1 = 14
                  {-14, 0, 68},
                  {0, 14, 68},
                  {0, -13, 67},
                  {1, 1, 0},
                  {15, 1, 0},
                  {-15, 0, 0}},
                 "mana pump");
}

TEST(CellPlan, ArenaCastleAndSmallPlaces)
{
    GridPoint c{-300, 410};
    PlaceSample arena = placeAt(PlaceKind::Arena, true, {c.x * 16 + 8, c.y * 16 + 8});
    expectAround(c, arena,
                 {{6, 6, 96}, {-6, 6, 96}, {-6, -6, 96}, {-3, 0, 97}, {3, 0, 93}, {10, 2, 93},
                  {10, 4, 93, false}, {0, 0, 93}},
                 "arena");
    expectAround(c, placeAt(PlaceKind::OldHut, false, {c.x * 16, c.y * 16}),
                 {{0, 0, 89}, {1, 0, 87}, {0, 1, 87}, {1, 1, 88}}, "old hut");
    expectAround(c, placeAt(PlaceKind::Tree, false, {c.x * 16, c.y * 16}), {{0, 0, 8}}, "tree");
    expectAround(c, placeAt(PlaceKind::Rock, false, {c.x * 16, c.y * 16}),
                 {{0, 0, 12}, {1, 1, 11}, {-1, 0, 11}}, "rock");
    expectAround(c, placeAt(PlaceKind::Menhir, false, {c.x * 16, c.y * 16}), {{0, 0, 55}}, "menhir");
    expectAround(c, placeAt(PlaceKind::Altar, false, {c.x * 16, c.y * 16}),
                 {{0, 0, 57}, {2, 2, 0}, {1, 0, 0}}, "altar");
    expectAround(c, placeAt(PlaceKind::Camp, false, {c.x * 16, c.y * 16}), {{0, 0, 98}}, "camp");
    expectAround(c, placeAt(PlaceKind::Tower, false, {c.x * 16, c.y * 16}),
                 {{0, 0, 52}, {3, 0, 0}, {2, 2, 0}}, "tower");
    // The ring is roughly round: (4, 0) and (3, 3), about 4.2 cells out, both carry 54. The 56 is
    // expected at (0, 1), while (1, 0) is empty.
    expectAround(c, placeAt(PlaceKind::CircleOfPower, false, {c.x * 16, c.y * 16}),
                 {{0, 0, 55}, {0, 1, 56}, {4, 0, 54}, {0, -4, 54}, {3, 3, 54}, {-3, 3, 54}, {1, 0, 0}},
                 "circle");
}

TEST(CellPlan, CastleSquareHasFourTowerCornersAndOneGate)
{
    GridPoint c{700, -90};
    PlaceSample castle = placeAt(PlaceKind::Castle, true, {c.x * 16 + 5, c.y * 16 + 5});
    int32_t towers = 0, gates = 0, walls = 0;
    // The side is at most 18, so 19 offsets each way hold the whole square even when it reaches
    // one cell further on one side.
    for (int32_t dx = -9; dx <= 9; ++dx) {
        for (int32_t dy = -9; dy <= 9; ++dy) {
            CellKind k = plan(c.x + dx, c.y + dy, castle);
            towers += k == 47;
            gates += k == 46;
            walls += k == 45;
        }
    }
    // Finds the even region that opens the group, whose hash sets the side. Cell 700 gives region
    // 10 and cell -90 gives region -2, both even already; truncating division would put -90 in
    // region -1.
    int32_t rx = floorDivide(c.x, 64), ry = floorDivide(c.y, 64);
    rx = floorDivide(rx, 2) * 2;
    ry = floorDivide(ry, 2) * 2;
    int32_t n = 15 + static_cast<int32_t>(hashAt(rx, ry, 49322u) & 3u);
    EXPECT_EQ(towers, 16);
    EXPECT_EQ(gates, 1);
    // Kind 45 fills all that is neither tower nor gate, the inside included: a side of 15 leaves
    // 225 - 17 = 208 such cells.
    EXPECT_EQ(towers + gates + walls, n * n);
}

TEST(CellPlan, RegionLandmarksAndTheirSurroundings)
{
    const World& w = sharedWorld();
    PlaceSample none;
    size_t annexes = 0, shrines = 0;
    for (int32_t rx = -12; rx <= 12; ++rx) {
        for (int32_t ry = -12; ry <= 12; ++ry) {
            GridPoint l = w.regionCellPoint(rx, ry);
            // floorModulo gives 0 or 1 for negative sums too, where the % operator would give -1
            // for an odd one and miss the shrine.
            if (floorModulo(rx + ry, 2) == 1) {
                ++shrines;
                // Odd regions: the start shrine and a ring of nothing.
                expectAround(l, none,
                             {{0, 0, 53}, {1, 0, 0}, {-1, 1, 0}, {0, -1, 0}, {1, 1, 0}},
                             "start shrine");
                continue;
            }
            if (hashAt(l.x, l.y, 568865u) % 11u != 0)
                continue;
            ++annexes;
            // The annex stands four cells east of the landmark unless that leaves the region. With
            // rx = 0 and l.x = 61, cell 65 falls in region 1, so the annex moves to 57.
            int32_t annexX = floorDivide(l.x + 4, 64) == rx ? l.x + 4 : l.x - 4;
            expectAround({annexX, l.y}, none, {{0, 0, 51}, {1, 1, 0}, {-1, 0, 0}}, "annex");
            expectAround(l, none, {{0, 0, 60}, {1, -1, 0}}, "landmark hall");
        }
    }
    EXPECT_GT(shrines, 0u);
    EXPECT_GT(annexes, 0u);
}

TEST(CellPlan, SunkenLandmarkUnderWaterAndItsRing)
{
    const World& w = sharedWorld();
    PlaceSample none;
    size_t found = 0;
    // Steps of two from -40 keep rx + ry even, so regions with a start shrine are not visited.
    for (int32_t rx = -40; rx <= 40 && found < 2; rx += 2) {
        for (int32_t ry = -40; ry <= 40 && found < 2; ry += 2) {
            GridPoint l = w.regionCellPoint(rx, ry);
            if (hashAt(l.x, l.y, 568865u) % 11u != 9)
                continue;
            bool under = w.terrainHeight(l.x * 16 + 8, l.y * 16 + 8, 0) < 0.0f;
            expectAround(l, none, {{0, 0, under ? 18 : 21}, {1, 0, 0}, {-1, -1, 0}}, "hollow log");
            // Dry landmarks are checked as well but not counted, so the search goes on until two
            // lie under water or the area runs out.
            found += under ? 1 : 0;
        }
    }
    EXPECT_GT(found, 0u) << "no sunken landmark near the origin";
}

TEST(CellPlan, HouseCentresAndCryptTombs)
{
    GridPoint c{1000, 1000};
    expectAround(c, placeAt(PlaceKind::House, false, {c.x * 16, c.y * 16}), {{0, 0, 24}}, "house");
    expectAround(c, placeAt(PlaceKind::Inn, false, {c.x * 16, c.y * 16}), {{0, 0, 24}}, "inn");
    expectAround(c, placeAt(PlaceKind::Crypt, false, {c.x * 16, c.y * 16}), {{0, 0, 37}}, "crypt");
    // Wings are only ever the four cells a house can grow into.
    PlaceSample house = placeAt(PlaceKind::House, false, {c.x * 16, c.y * 16});
    for (int32_t dx = -1; dx <= 1; ++dx)
        for (int32_t dy = -1; dy <= 1; ++dy) {
            CellKind k = plan(c.x + dx, c.y + dy, house);
            if (dx != 0 || dy != 0) {
                EXPECT_TRUE(k != 24) << dx << "," << dy;
            }
        }
}

} // namespace
} // namespace zarn
