#include <gtest/gtest.h>

#include "tests/worldgen/fixtures/dungeon_sites.h"
#include "world/world.h"
#include "core/math/floor_divide.h"

namespace zarn {
namespace {

using testing::sharedWorld;

PlaceSample steppedPlace(PlaceKind kind, GridPoint centre)
{
    PlaceSample s;
    s.kind = kind;
    s.grouped = 1;
    s.radius = 500;
    s.centreX = centre.x;
    s.centreY = centre.y;
    s.weight = 1.0f;
    return s;
}

TEST(PlaceShape, FloorDivideRoundsTowardMinusInfinity)
{
    struct Case {
        int32_t a, b, q, r;
    };
    for (Case c : {Case{-1, 64, -1, 63}, Case{64, 64, 1, 0}, Case{63, 64, 0, 63},
                   Case{-64, 64, -1, 0}, Case{-65, 64, -2, 63}, Case{0, 3, 0, 0}}) {
        EXPECT_EQ(floorDivide(c.a, c.b), c.q) << c.a;
        EXPECT_EQ(floorModulo(c.a, c.b), c.r) << c.a;
    }
}

// The terrace rises 1:1 to 100 blocks above the floor; a Temple's top is
// flat out to 24 blocks, except that where both offsets pass 12 its 6-block
// steps put the four corner squares three blocks above the cross.
TEST(PlaceShape, TempleTerraceCornersStandThreeAboveTheCross)
{
    const World& w = sharedWorld();
    PlaceSample temple = steppedPlace(PlaceKind::Temple, {0, 0});
    GridPoint anchor{10, -4};
    int32_t x0 = 160, y0 = -64, e = 10;
    struct Case {
        int32_t u, v, height;
    };
    for (Case c : {Case{0, 0, 86}, Case{12, 12, 86}, Case{24, 0, 86}, Case{0, 24, 86},
                   Case{24, 12, 86}, Case{13, 13, 89}, Case{24, 24, 89}, Case{25, 0, 85},
                   Case{30, 30, 83}, Case{-13, -20, 89}}) {
        EXPECT_EQ(w.placeTerraceHeight(x0 + c.u, y0 + c.v, temple, anchor, -100.0f, e), c.height)
            << c.u << "," << c.v;
    }
    // A pyramid has no flat top: a peak at the anchor corner.
    PlaceSample pyramid = steppedPlace(PlaceKind::Pyramid, {0, 0});
    EXPECT_EQ(w.placeTerraceHeight(x0, y0, pyramid, anchor, -100.0f, e), 110);
    EXPECT_EQ(w.placeTerraceHeight(x0 + 30, y0 - 5, pyramid, anchor, -100.0f, e), 80);
    // Ground above the slope wins.
    EXPECT_EQ(w.placeTerraceHeight(x0 + 90, y0, pyramid, anchor, 40.7f, e), 40);
}

TEST(PlaceShape, PyramidEntranceTunnelRunsTowardMinusY)
{
    const World& w = sharedWorld();
    PlaceSample pyramid = steppedPlace(PlaceKind::Pyramid, {0, 0});
    GridPoint anchor{3, 3};
    EXPECT_EQ(w.placeFloorHeight(48 + 7, 63, pyramid, anchor, 2.5f, 20), 35);
    EXPECT_EQ(w.placeFloorHeight(48 - 7, -200, pyramid, anchor, 2.5f, 20), 35);
    EXPECT_EQ(w.placeFloorHeight(48 + 8, 20, pyramid, anchor, 2.5f, 20), 2);
    EXPECT_EQ(w.placeFloorHeight(48, 64, pyramid, anchor, -2.5f, 20), -3);
}

TEST(PlaceShape, ArenaFloorSeatsWallAndTunnels)
{
    const World& w = sharedWorld();
    GridPoint centreCell{20, 30};
    PlaceSample arena = steppedPlace(PlaceKind::Arena, {centreCell.x * 16 + 3, centreCell.y * 16 + 9});
    int32_t mx = centreCell.x * 16 + 8, my = centreCell.y * 16 + 8;
    int32_t e = 12;
    float ground = 5.5f;
    struct Case {
        int32_t dx, dy, terrace, floor;
    };
    for (Case c : {Case{0, 0, 13, 5},        // the floor, one above the level
                   Case{59, 0, 13, 5},       // still inside radius 60
                   Case{70, 0, 13 + 5, 24},  // an aisle, rising; a tunnel below
                   Case{0, -100, 13 + 20, 24},
                   Case{60, 60, 12 + 3 + 2 * (12 / 2), 5}, // seats: √7200 ≈ 84.9
                   Case{130, 0, 52, 24},     // the outer wall over a tunnel
                   Case{134, 0, 52, 42},     // the wall's foot
                   Case{0, 134, 52, 42},
                   Case{133, 0, 52, 41},     // the inner lip
                   Case{96, 96, 4, 5},       // d² = 18432: beyond the arena
                   Case{-140, 0, 4, 5}}) {
        int32_t x = mx + c.dx, y = my + c.dy;
        EXPECT_EQ(w.placeTerraceHeight(x, y, arena, {0, 0}, ground, e), c.terrace)
            << c.dx << "," << c.dy;
        EXPECT_EQ(w.placeFloorHeight(x, y, arena, {0, 0}, ground, e), c.floor)
            << c.dx << "," << c.dy;
    }
}

TEST(PlaceShape, RoofProfiles)
{
    // One-sided roofs with no joined side are 16 high everywhere, doubled.
    for (int32_t lx = 0; lx < 16; lx += 5)
        for (int32_t ly = 0; ly < 16; ly += 3) {
            EXPECT_EQ(World::roofHeight(lx, ly, 43, 0, 0), 32);
            EXPECT_EQ(World::roofHeight(lx, ly, 40, 0, 0), 16);
        }
    // A plain gable: 8 − Chebyshev distance from the middle.
    EXPECT_EQ(World::roofHeight(7, 7, 22, 0, 0), 8);
    EXPECT_EQ(World::roofHeight(0, 7, 22, 0, 0), 1);
    EXPECT_EQ(World::roofHeight(0, 7, 22, 0, 4), 2);
    // Joined west: the ridge runs on flat toward the neighbour.
    EXPECT_EQ(World::roofHeight(0, 7, 22, 1, 0), 8);
    EXPECT_EQ(World::roofHeight(15, 7, 22, 1, 0), 1);
    EXPECT_EQ(World::roofHeight(3, 3, 95, 0, 0), 2);
    EXPECT_EQ(World::roofHeight(1, 8, 24, 0, 5), 3);
    EXPECT_EQ(World::roofHeight(8, 8, 24, 0, 5), 2);
    EXPECT_EQ(World::roofHeight(7, 7, 25, 0, 0), 4);  // halved
    EXPECT_EQ(World::roofHeight(7, 7, 38, 0, 6), 16); // doubled, no slope change
}

TEST(PlaceShape, HashedSizesStayInTheirRanges)
{
    for (int32_t cx = -50; cx < 50; cx += 3) {
        EXPECT_EQ(World::towerStoreyCount(cx), 4);
        EXPECT_GE(World::towerHeight(cx, -cx), 100);
        EXPECT_LT(World::towerHeight(cx, -cx), 140);
        EXPECT_GE(World::towerRadius(cx, 3), 20);
        EXPECT_LT(World::towerRadius(cx, 3), 30);
        EXPECT_GE(World::placeAreaRadius(cx, 7), 12);
        EXPECT_LT(World::placeAreaRadius(cx, 7), 22);
        EXPECT_GE(World::buildingRadius(7, cx), 20);
        EXPECT_LT(World::buildingRadius(7, cx), 30);
    }
    EXPECT_TRUE(isVillageHouseCellKind(22));
    EXPECT_TRUE(isVillageHouseCellKind(26));
    EXPECT_TRUE(isVillageHouseCellKind(92));
    EXPECT_FALSE(isVillageHouseCellKind(27));
    EXPECT_FALSE(isVillageHouseCellKind(91));
}

} // namespace
} // namespace zarn
