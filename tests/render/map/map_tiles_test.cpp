/*
 * Checks the tiles that WorldMap::buildTile makes, without drawing anything. Each test sets up a
 * MapWorld and a WorldMap over it. Tiles are asked for by a batch, which carries the edge and
 * spacing of a level, and by tile coordinates. The finished MapTile is then examined through its
 * digest, its voxel model and its lists of dungeon cells and border points.
 */
#include "tests/render/map/map_rig.h"

#include "core/math/floor_divide.h"
#include "render/map/tile_columns.h"

#include <gtest/gtest.h>

#include <tbb/parallel_for.h>

#include <cstdlib>
#include <thread>
#include <vector>

namespace {

using zarn::MapTile;
using zarn::WorldMap;

TEST(MapLevels, SpacingEdgeAndCellRadiusOfEveryLevel)
{
    // Spacing doubles from level to level, 4 << level, so with 16 samples to an edge a tile spans
    // 64 blocks at level 0 and 16,384 at level 8.
    const int32_t spacing[] = {4, 8, 16, 32, 64, 128, 256, 512, 1024};
    const int32_t radius[] = {2, 2, 2, 1, 1, 1, 1, 1, 1};
    MapWorld w;
    WorldMap map(&w.world, nullptr);
    for (int32_t level = 0; level < WorldMap::levelCount; ++level) {
        EXPECT_EQ(map.levels[size_t(level)].spacing, spacing[level]) << level;
        EXPECT_EQ(map.levels[size_t(level)].edge, 16 * spacing[level]) << level;
        EXPECT_EQ(map.levels[size_t(level)].cellRadius, radius[level]) << level;
    }
}

struct DigestCase {
    int32_t seed, level, x, y;
    uint64_t digest;
};

// Tiles of fixed seeds at fine and coarse levels, on both sides of the
// origin. A change meant to alter the map's tiles rewrites these values.
const DigestCase digestCases[] = {
    {123, 0, 0, 0, 0x9e392642dad1ca52ull},
    {123, 1, -3, 2, 0x49dc53d486f4b0f1ull},
    {123, 3, 1, -1, 0x2d7c6999148065a2ull},
    {123, 5, 0, 0, 0x7d4992b576c5db6bull},
    {123, 8, -1, -1, 0x6b56a5754053da07ull},
    {9001, 2, 5, 5, 0xc2873b11c8744928ull},
    {9001, 6, -2, 1, 0xfbdac658e9a9cdf3ull},
};

TEST(MapTiles, DigestsOfFixedSeedsStayTheSameOnAnyThread)
{
    for (const DigestCase& k : digestCases) {
        MapWorld w(k.seed);
        WorldMap map(&w.world, nullptr);
        const std::unique_ptr<MapTile> here = map.buildTile(batchOf(k.level), k.x, k.y);
        const uint64_t digest = tileDigest(*here);
        EXPECT_EQ(digest, k.digest) << "seed " << k.seed << " level " << k.level << " tile " << k.x << "," << k.y
                                    << ": 0x" << std::hex << digest;
        // The same tile is built again on a new thread from the same map, so a result that hung on
        // thread-local state or on what the first build left behind would show as a different
        // digest. The join comes before the read, so `elsewhere` needs no lock.
        uint64_t elsewhere = 0;
        std::thread([&] { elsewhere = tileDigest(*map.buildTile(batchOf(k.level), k.x, k.y)); }).join();
        EXPECT_EQ(elsewhere, digest) << k.seed << " " << k.level;
    }
}

TEST(MapTiles, ShapeAndRecordsFollowTheLevel)
{
    MapWorld w;
    WorldMap map(&w.world, nullptr);
    // Levels 3 and 4 stand on either side of the limit from which tiles list no dungeon cells; 0
    // and 8 are the two ends of the range.
    for (int32_t level : {0, 3, 4, 8}) {
        const zarn::TileBatch batch = batchOf(level);
        // A negative x and a positive y catch mixed-up axes and wrong rounding below zero: at
        // level 0 the tile covers x from -64 to -1 and y from 128 to 191.
        const std::unique_ptr<MapTile> tile = map.buildTile(batch, -1, 2);
        const zarn::Sprite& m = *tile->model;
        // 22 is the 16 inner samples plus a margin of 3 on each side, hence the loops from 3 to 18
        // below.
        EXPECT_EQ(m.getSizeX(), 22);
        EXPECT_EQ(m.getSizeY(), 22);
        EXPECT_GE(m.getSizeZ(), 8);
        EXPECT_LE(m.getSizeZ(), 255);
        EXPECT_TRUE(m.isBright());
        if (level >= 4) {
            EXPECT_TRUE(tile->dungeonCells.empty()) << level;
        }
        for (const zarn::MapDungeonCell& c : tile->dungeonCells) {
            EXPECT_NE(c.code & 0xFF, 0);
            EXPECT_EQ(zarn::floorModulo(c.x, 16), 0);
            EXPECT_GE(c.x, -1 * batch.edge);
            EXPECT_LT(c.x, 0);
        }
        // Border points: inner samples only, filed under their own land.
        for (const auto& [land, points] : tile->borders)
            for (const zarn::MapBorderPoint& p : points) {
                EXPECT_GE(p.x, -batch.edge);
                EXPECT_LT(p.x, 0);
                EXPECT_GE(p.y, 2 * batch.edge);
                EXPECT_LT(p.y, 3 * batch.edge);
                EXPECT_EQ(zarn::floorModulo(p.x, batch.spacing), 0);
                const zarn::GridPoint own = w.world.biomeCellAt(p.x, p.y);
                EXPECT_EQ(land, zarn::LandKey(own.x, own.y));
            }
        // Every inner column has a surface voxel.
        for (int32_t x = 3; x < 19; ++x)
            for (int32_t y = 3; y < 19; ++y) {
                bool filled = false;
                for (int32_t z = 0; z < m.getSizeZ() && !filled; ++z) {
                    const uint8_t* v = m.voxelAt(x, y, z);
                    // A voxel counts as empty when all three colour bytes are zero.
                    filled = v[0] || v[1] || v[2];
                }
                EXPECT_TRUE(filled) << level << " column " << x << "," << y;
            }
    }
}

TEST(MapTiles, ATileAtALandBorderRecordsIt)
{
    // The land cells of seed 123 meet somewhere along this row of level-6
    // tiles (each 4,096 blocks wide; a land is 8,192).
    MapWorld w;
    WorldMap map(&w.world, nullptr);
    size_t points = 0;
    // Four tiles of 4,096 blocks reach from -8,192 to 8,191, and the search ends at the first tile
    // that has border points.
    for (int32_t x = -2; x < 2 && points == 0; ++x) {
        const std::unique_ptr<MapTile> tile = map.buildTile(batchOf(6), x, 0);
        for (const auto& [land, list] : tile->borders)
            points += list.size();
    }
    EXPECT_GT(points, 0u);
}

} // namespace
