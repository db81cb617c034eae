#include "core/math/floor_divide.h"
#include "tests/render/map/map_rig.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace tile_markers_test {

using zarn::MapTile;
using zarn::WorldMap;

bool inside(const zarn::TileBatch& b, int32_t tx, int32_t ty, int32_t x, int32_t y)
{
    return x >= tx * b.edge && x < (tx + 1) * b.edge && y >= ty * b.edge && y < (ty + 1) * b.edge;
}

// A 2 × 2 square of level-6 tiles (4,096 blocks each): every special place
// whose centre lies in the square is listed once, by the tile holding its
// centre, with its region's kind; flight points sit on flight master plots,
// lands on their feature points; no points at this level.
TEST(MapTileMarkers, PlacesOnceEachFlightPointsAndLandsWhereTheyLie)
{
    MapWorld w;
    const zarn::World& world = w.world;
    WorldMap map(&w.world, nullptr);
    const zarn::TileBatch batch = batchOf(6);
    std::set<std::pair<int32_t, int32_t>> listed;
    size_t flights = 0, lands = 0;
    for (int32_t tx = -1; tx <= 0; ++tx)
        for (int32_t ty = -1; ty <= 0; ++ty) {
            const std::unique_ptr<MapTile> tile = map.buildTile(batch, tx, ty);
            EXPECT_TRUE(tile->points.empty());
            for (const zarn::MapPlace& p : tile->places) {
                EXPECT_TRUE(inside(batch, tx, ty, p.x, p.y));
                EXPECT_NE(p.kind, zarn::PlaceKind::None);
                EXPECT_TRUE(listed.insert({p.x, p.y}).second) << "listed twice: " << p.x << "," << p.y;
            }
            for (const zarn::MapFlightPoint& f : tile->flightPoints) {
                const int32_t cx = zarn::floorDivide(f.x, 16), cy = zarn::floorDivide(f.y, 16);
                EXPECT_EQ(world.villagePlotKind(cx, cy, zarn::PlaceKind::Village), 10);
                ++flights;
            }
            for (const zarn::MapLand& l : tile->lands) {
                EXPECT_TRUE(inside(batch, tx, ty, l.x, l.y));
                const int32_t lx = zarn::floorDivide(l.x, 8192), ly = zarn::floorDivide(l.y, 8192);
                const zarn::GridPoint centre = world.biomeCellCentre(lx, ly);
                EXPECT_EQ(centre.x, l.x);
                EXPECT_EQ(centre.y, l.y);
                EXPECT_EQ(l.kind, world.biomeKind(lx, ly));
                ++lands;
            }
        }
    // Every place of the square is there.
    size_t expected = 0;
    for (int32_t rx = -10; rx < 10; ++rx)
        for (int32_t ry = -10; ry < 10; ++ry) {
            const bool grouped = world.isRegionGrouped(rx, ry);
            if (grouped && (zarn::floorDivide(rx, 2) * 2 != rx || zarn::floorDivide(ry, 2) * 2 != ry))
                continue;
            if (world.placeKind(rx, ry, grouped) == zarn::PlaceKind::None)
                continue;
            const zarn::GridPoint c = world.placeCentre(rx, ry, grouped);
            if (c.x >= -batch.edge && c.x < batch.edge && c.y >= -batch.edge && c.y < batch.edge) {
                ++expected;
                EXPECT_TRUE(listed.count({c.x, c.y})) << "missing region " << rx << "," << ry;
            }
        }
    EXPECT_EQ(listed.size(), expected);
    EXPECT_GT(expected, 0u);
    EXPECT_LE(lands, 1u); // a land is 8,192 blocks: at most one feature point here
    RecordProperty("flights", int(flights));
    RecordProperty("places", int(expected));
}

// On the levels that list points, each 16-block cell gives at most one, at
// its centre, of the kind its cell says; a village's plots are among them.
TEST(MapTileMarkers, PointsNameTheirCellsAndAVillageHasPlots)
{
    MapWorld w;
    const zarn::World& world = w.world;
    WorldMap map(&w.world, nullptr);
    const zarn::TileBatch batch = batchOf(2); // spacing 16, 256 blocks
    zarn::GridPoint village{0, 0};
    bool found = false;
    for (int32_t rx = -6; rx <= 6 && !found; rx += 2)
        for (int32_t ry = -6; ry <= 6 && !found; ry += 2)
            if (world.placeKind(rx, ry, world.isRegionGrouped(rx, ry)) == zarn::PlaceKind::Village) {
                village = world.placeCentre(rx, ry, world.isRegionGrouped(rx, ry));
                found = true;
            }
    ASSERT_TRUE(found) << "no village near the origin of seed 123";
    const int32_t vx = zarn::floorDivide(village.x, batch.edge), vy = zarn::floorDivide(village.y, batch.edge);
    size_t plots = 0;
    for (int32_t tx = vx - 1; tx <= vx + 1; ++tx)
        for (int32_t ty = vy - 1; ty <= vy + 1; ++ty) {
            const std::unique_ptr<MapTile> tile = map.buildTile(batch, tx, ty);
            std::set<std::pair<int32_t, int32_t>> cells;
            for (const zarn::MapPoint& p : tile->points) {
                EXPECT_TRUE(inside(batch, tx, ty, p.x, p.y));
                EXPECT_EQ(zarn::floorModulo(p.x, 16), 8);
                EXPECT_EQ(zarn::floorModulo(p.y, 16), 8);
                const int32_t cx = zarn::floorDivide(p.x, 16), cy = zarn::floorDivide(p.y, 16);
                EXPECT_TRUE(cells.insert({cx, cy}).second);
                if (p.kind == 14)
                    EXPECT_TRUE(world.isLoreCell(cx, cy));
                else if (p.kind == 15)
                    EXPECT_TRUE(world.isMarkedCell(cx, cy));
                else if (p.kind != 12) {
                    EXPECT_TRUE(p.kind >= 1 && p.kind <= 11) << p.kind;
                    ++plots;
                }
            }
        }
    EXPECT_GT(plots, 0u);
}

} // namespace tile_markers_test
