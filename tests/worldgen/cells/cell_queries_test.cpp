/*
 * Exercises World's finer questions about a cell: its castle square and gate, corner flags, floor
 * and base heights, village plots, pit floors, and the type and colour of single blocks. Some
 * tests feed hand-made samples to one method; others search groups, dungeon sites or cells of the
 * shared world for fitting cases and keep a tally or flag that fails the test if none were found.
 * Group coordinates are even region numbers, since a group is two regions wide.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/random/position_hash.h"
#include "tests/worldgen/fixtures/dungeon_sites.h"
#include "world/world.h"
#include "core/math/floor_divide.h"

namespace zarn {
namespace {

using testing::findDungeonSites;
using testing::sharedWorld;

PlaceSample castleAt(GridPoint centreCell)
{
    PlaceSample s;
    s.kind = PlaceKind::Castle;
    s.grouped = 1;
    s.radius = 500;
    s.centreX = centreCell.x * 16 + 8;
    s.centreY = centreCell.y * 16 + 8;
    s.weight = 1.0f;
    return s;
}

// A castle square in every orientation and both parities of side: the gate
// faces west, south, north and north (a mirror image for 2, not a half
// turn), and a side of 16 reaches one cell less east of the centre.
TEST(CellQueries, CastleSquaresSpanTheirSideAndPlaceTheGateByOrientation)
{
    // The search stops once all eight pairs of four orientations and two sides have turned up; the
    // size check at the end fails if the area lacks one.
    std::set<std::pair<uint32_t, int32_t>> seen; // orientation, side
    for (int32_t gx = -20; gx <= 20 && seen.size() < 8; ++gx) {
        for (int32_t gy = -20; gy <= 20 && seen.size() < 8; ++gy) {
            int32_t rx = 2 * gx, ry = 2 * gy;
            uint32_t o = hashAt(rx, ry, 383282u) & 3u;
            int32_t n = 15 + static_cast<int32_t>(hashAt(rx, ry, 49322u) & 3u);
            // Sides 17 and 18 are dropped before insert runs, so they do not enter the set. For a
            // pair seen before, insert reports false and the group is skipped too.
            if ((n != 15 && n != 16) || !seen.insert({o, n}).second)
                continue;
            // This is 40 cells into the group's first region, so offsets of up to 10 stay in that
            // region and the hashes taken at (rx, ry) apply.
            GridPoint c{rx * 64 + 40, ry * 64 + 40};
            PlaceSample castle = castleAt(c);
            int32_t minX = INT32_MAX, maxX = INT32_MIN, minY = INT32_MAX, maxY = INT32_MIN;
            // An offset the loops cannot reach, so a castle without a gate fails the comparison
            // below.
            GridPoint gate{INT32_MAX, INT32_MAX};
            for (int32_t dx = -10; dx <= 10; ++dx)
                for (int32_t dy = -10; dy <= 10; ++dy) {
                    GridPoint cell{c.x + dx, c.y + dy};
                    CellKind k = sharedWorld().planCellKind(cell.x, cell.y,
                                                            World::cellPoint(cell.x, cell.y), castle);
                    if (k < 45 || k > 47)
                        continue;
                    minX = std::min(minX, dx), maxX = std::max(maxX, dx);
                    minY = std::min(minY, dy), maxY = std::max(maxY, dy);
                    if (k == 46)
                        gate = {dx, dy};
                }
            EXPECT_EQ(maxX - minX + 1, n);
            EXPECT_EQ(maxY - minY + 1, n);
            // Integer division drops the fraction towards zero: -n / 2 is -7 for side 15 and -8
            // for side 16, n / 2 is 7 and 8. Orientations 2 and 3 share the last case.
            GridPoint expectedGate = o == 0 ? GridPoint{-n / 2, 0}
                                   : o == 1 ? GridPoint{0, -n / 2}
                                            : GridPoint{0, n / 2};
            EXPECT_EQ(gate, expectedGate) << "orientation " << o << " side " << n;
            if (o == 0) {
                // Side 15: Cx − 7 … Cx + 7; side 16: Cx − 8 … Cx + 7.
                EXPECT_EQ(minX, -n / 2);
                EXPECT_EQ(maxX, 7);
            }
        }
    }
    EXPECT_EQ(seen.size(), 8u);
}

TEST(CellQueries, CastleKeepCodeAndCornerFlags)
{
    // Comparing whole sets shows both that no other code turns up among 200 keys and that each of
    // the three does.
    std::set<int32_t> codes;
    for (int32_t key = 0; key < 200; ++key)
        codes.insert(World::castleKeepCode(key));
    EXPECT_EQ(codes, (std::set<int32_t>{2, 3, 4}));

    struct Case {
        CellKind kind;
        int32_t in, out;
    };
    // A lone bit of a pair completes its pair when the other pair agrees.
    for (Case c : {Case{22, 0b0001, 0b0011}, Case{22, 0b1000, 0b1100},
                   Case{22, 0b1111, 0b1111}, Case{27, 0b0001, 0b0001}, Case{45, 0b0100, 0b0100},
                   Case{25, 0b0010, 0b0011}, Case{87, 0b0101, 0b1101}}) {
        // cellCornerFlags changes its argument in place, so the copy keeps the input for the
        // checks. Bits 0 and 1 form one pair, bits 2 and 3 the other: kind 22 turns 0001 into 0011
        // and 1000 into 1100, while kinds 27 and 45 leave theirs alone.
        int32_t flags = c.in;
        World::cellCornerFlags(3, 4, c.kind, flags);
        if (c.in == 0b0101) {
            // Bit 0 alone with bits 2, 3 unequal: the hash decides; 2, 3 always complete.
            EXPECT_EQ(flags & 0b1100, 0b1100);
        } else {
            EXPECT_EQ(flags, c.out) << c.kind << " " << c.in;
        }
    }
    // With nothing set one pair is started, the hash says which.
    int32_t none = 0;
    World::cellCornerFlags(5, 6, 24, none);
    EXPECT_TRUE(none == 0b0011 || none == 0b1100);
}

TEST(CellQueries, StairsStepDownTowardTheAnchorAndFloorStyles)
{
    const World& w = sharedWorld();
    bool tested = false;
    for (const auto& s : findDungeonSites(w, 12)) {
        if (s.dungeon != PlaceKind::Shrine && s.dungeon != PlaceKind::Mines
            && s.dungeon != PlaceKind::Vault)
            continue;
        // The row starts four cells east of the anchor at offset 0 and drops 10 per cell, which
        // puts the anchor itself at -40.
        for (int32_t i = 0; i <= 4; ++i) {
            int32_t cx = s.anchor.x + 4 - i;
            EXPECT_EQ(w.cellFloorOffset(cx, s.anchor.y), -10 * i) << i;
        }
        EXPECT_EQ(w.storeyFloorStyle(s.anchor.x, s.anchor.y, 0, 0), 0);
        tested = true;
    }
    EXPECT_TRUE(tested);
    // Storey and kind decide the style together: kind 86 gives 2 on storey 0 and 1 on storey 1,
    // kind 47 gives 0 on storey 0 and 2 on storey 2.
    EXPECT_EQ(w.storeyFloorStyle(0, 0, 0, 86), 2);
    EXPECT_EQ(w.storeyFloorStyle(0, 0, 1, 86), 1);
    EXPECT_EQ(w.storeyFloorStyle(0, 0, 0, 47), 0);
    EXPECT_EQ(w.storeyFloorStyle(0, 0, 2, 47), 2);
    EXPECT_EQ(w.storeyFloorStyle(0, 0, 0, 22), 0);
    EXPECT_EQ(w.storeyFloorStyle(0, 0, -1, 22), 0);
}

TEST(CellQueries, UndergroundBasesAreNeverNegativeAndRiverBasesOdd)
{
    const World& w = sharedWorld();
    size_t rivers = 0;
    for (int32_t cx = -6400; cx < -6000; cx += 3) {
        for (int32_t cy = -6400; cy < -6000; cy += 37) {
            EXPECT_GE(w.cellBaseHeight(cx, cy, 41), 0);
            int32_t mx = cx * 16 + 8, my = cy * 16 + 8;
            BiomeSample s;
            w.sampleBiomes(mx, my, s);
            PlaceSample p;
            w.samplePlace(mx, my, p);
            // The order matters: riverWeight takes the road weight, which in turn needs the kind
            // and weight that samplePlace filled in.
            float road = w.roadWeight(mx, my, p.kind, p.weight);
            float river = w.riverWeight(mx, my, road, s.firelandsWeight(p.kind, p.weight),
                                        s.darkLandsWeight(p.kind, p.weight), s.wetlandsWeight(), p);
            if (river <= 0.5f)
                continue;
            ++rivers;
            int32_t base = w.cellBaseHeight(cx, cy, 22);
            // A negative odd number leaves -1 under %, so it fails here just as a positive even
            // one does.
            EXPECT_TRUE(base == 0 || (base > 0 && base % 2 == 1)) << base;
        }
    }
    EXPECT_GT(rivers, 0u);
}

TEST(CellQueries, VillageCentrePlotPlansOnlyItsMainCell)
{
    const World& w = sharedWorld();
    size_t centres = 0, tall = 0;
    for (int32_t gx = -8; gx <= 8; ++gx) {
        for (int32_t gy = -8; gy <= 8; ++gy) {
            if (!w.isVillageGroup(2 * gx, 2 * gy))
                continue;
            GridPoint centre = w.placeCentre(2 * gx, 2 * gy, true);
            // Goes from blocks to cells to plots of three cells a side, rounding down each time:
            // block -100 is in cell -7, which is in plot -3, covering cells -9 to -7.
            int32_t qx = floorDivide(floorDivide(centre.x, 16), 3);
            int32_t qy = floorDivide(floorDivide(centre.y, 16), 3);
            for (int32_t px = qx - 2; px <= qx + 1; ++px) {
                for (int32_t py = qy - 2; py <= qy + 1; ++py) {
                    int32_t v = w.villagePlotKind(3 * px, 3 * py, PlaceKind::Village);
                    if (v != 10 && v != 2)
                        continue;
                    GridPoint main = w.plotMainCell(px, py);
                    for (int32_t i = 0; i < 2; ++i)
                        for (int32_t j = 0; j < 2; ++j) {
                            int32_t cx = 3 * px + i, cy = 3 * py + j;
                            PlaceSample place;
                            GridPoint point = World::cellPoint(cx, cy);
                            w.samplePlace(point.x, point.y, place);
                            // Cells whose own point samples as another place are skipped, since
                            // the plot's rule is only expected to hold inside the village.
                            if (place.kind != PlaceKind::Village)
                                continue;
                            bool isMain = cx == main.x && cy == main.y;
                            CellKind k = w.cellKind(cx, cy);
                            if (v == 10)
                                EXPECT_EQ(k, isMain ? 92 : 0) << cx << "," << cy;
                            else
                                EXPECT_EQ(k, isMain ? 24 : 23) << cx << "," << cy;
                        }
                    centres += v == 10;
                    tall += v == 2;
                }
            }
        }
    }
    EXPECT_GT(centres, 0u);
    EXPECT_GT(tall, 0u);
}

} // namespace
} // namespace zarn

namespace zarn {
namespace {

TEST(CellQueries, PitFloorOnlyUnderRoadsCrossingAPit)
{
    const World& w = testing::sharedWorld();
    PlaceSample pit;
    pit.kind = PlaceKind::Hill;
    pit.subKind = PlaceSubKind::Pit;
    pit.radius = 250;
    pit.distance = 150.0f * 150.0f; // √d / r = 0.6: s = 0.25
    float floor = 0.0f, ground = 0.0f;
    EXPECT_FALSE(w.pitFloorHeight(10, 20, pit, 0.49f, floor, ground));
    PlaceSample plain = pit;
    plain.subKind = PlaceSubKind::Plain;
    EXPECT_FALSE(w.pitFloorHeight(10, 20, plain, 1.0f, floor, ground));
    PlaceSample far = pit;
    // Distance is stored squared, so this is one block beyond the radius of 250.
    far.distance = 251.0f * 251.0f;
    EXPECT_FALSE(w.pitFloorHeight(10, 20, far, 1.0f, floor, ground));
    // f = min(1 − (1 − w)/(0.75·s + 0.25), 1) must reach 0.5.
    EXPECT_FALSE(w.pitFloorHeight(10, 20, pit, 0.7f, floor, ground)); // f = 0.314
    // ASSERT stops the test here on failure, because floor and ground are only worth comparing
    // after a successful call.
    ASSERT_TRUE(w.pitFloorHeight(10, 20, pit, 1.0f, floor, ground));
    EXPECT_EQ(ground, w.terrainHeight(10, 20, World::skipPlaceVariant));
    // (40 · 0.25 + 20) · 0.5 is 15 and the extra 1 makes 16, so at full road weight the floor lies
    // 16 blocks below ground.
    EXPECT_FLOAT_EQ(floor, ground - 1.0f - (40.0f * 0.25f + 20.0f) * 0.5f);
}

TEST(CellQueries, TerrainBlockByColumnKind)
{
    const World& w = testing::sharedWorld();
    // The column's own height comes first, then four neighbours, of which only the first can be
    // raised. At height 30.5, block 30 is the top of the column and block 20 lies well inside it.
    auto block = [&](float h, int32_t z, float dryness, float road, float lava, float darkRiver,
                     float west = 0.0f) {
        return w.terrainBlock(100, 200, z, h, h + west, h, h, h, 0.0f, 0.5f, 0.5f, dryness, 0.0f,
                              road, 0.0f, 0.0f, 0.0f, lava, darkRiver);
    };
    BlockSample lava = block(30.5f, 30, 0, 0, 0.9f, 0);
    EXPECT_EQ(lava.type, 17);
    EXPECT_EQ(lava.light, 255);
    EXPECT_EQ(lava.red, 255.0f);
    BlockSample slime = block(30.5f, 30, 0, 0, 0, 0.9f);
    EXPECT_EQ(slime.type, 19);
    EXPECT_EQ(block(30.5f, 30, 0, 0.8f, 0, 0).type, 13); // a road
    EXPECT_EQ(block(30.5f, 30, 0.8f, 0, 0, 0).type, 5);  // dry ground shows soil
    EXPECT_EQ(block(30.5f, 30, 0, 0, 0, 0).type, 4);     // level: the surface
    EXPECT_EQ(block(30.5f, 20, 0, 0, 0, 0).type, 5);     // buried below every neighbour
    // A steep step up to the west turns the top block into the soil below.
    EXPECT_EQ(block(30.5f, 30, 0, 0, 0, 0, 5.0f).type, 5);
    // A gentle one keeps the surface.
    EXPECT_EQ(block(30.5f, 30, 0, 0, 0, 0, 1.0f).type, 4);
}

TEST(CellQueries, PlaceStoneColours)
{
    const World& w = testing::sharedWorld();
    PlaceSample p;
    p.centreX = 1000;
    p.centreY = 2000;
    struct Case {
        PlaceKind kind;
        quoral::Vector3f base;
    };
    for (Case c : {Case{PlaceKind::Pyramid, {260, 250, 130}}, Case{PlaceKind::Temple, {180, 170, 90}},
                   Case{PlaceKind::Arena, {180, 170, 120}}}) {
        p.kind = c.kind;
        for (int32_t z = 0; z < 40; z += 3) {
            quoral::Vector3f colour = w.placeStoneColour(1200, 2000, z, p); // outside radius 60
            // Red alone yields the factor and green must then follow from it, so the two channels
            // brighten together. For the pyramid, red may run from 260 to 286.
            float k = colour.x / c.base.x;
            EXPECT_GE(k, 1.0f);
            EXPECT_LE(k, 1.1f);
            EXPECT_FLOAT_EQ(colour.y, c.base.y * k);
        }
    }
    p.kind = PlaceKind::Arena;
    // Snaps to the middle of the cell that holds the centre: 1000 stays 1000 and 2000 becomes
    // 2008. This close in, the arena shows the sand colour times 1 to 1.1 instead of its stone
    // base.
    quoral::Vector3f floor = w.placeStoneColour(1000 - 1000 % 16 + 8, 2000 - 2000 % 16 + 8, 4, p);
    quoral::Vector3f sand = w.sandColour(1000 - 1000 % 16 + 8, 2000 - 2000 % 16 + 8);
    EXPECT_GE(floor.x / sand.x, 1.0f);
    EXPECT_LE(floor.x / sand.x, 1.1f);
    p.kind = PlaceKind::Castle;
    EXPECT_EQ(w.placeStoneColour(1, 2, 3, p), (quoral::Vector3f{255, 255, 255}));
}

} // namespace
} // namespace zarn
