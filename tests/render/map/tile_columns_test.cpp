/*
 * Checks how a single map column gets its colours and layers. The first tests feed the shading
 * functions with hand-made colours and voxels. The later ones run a TileColumn through
 * colourGroundColumn and, by way of OneColumn, addCellStructures on real terrain, then read the
 * voxels back from the model. Places with the needed terrain or cell kind are searched for in the
 * generated world, and a test fails at once if none turns up.
 */
#include "tests/render/map/map_rig.h"

#include "core/math/floor_divide.h"
#include "render/map/tile_columns.h"
#include "speech/realm_attributes.h"
#include "worldgen/cells/cell_kind_properties.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using quoral::Vector3f;
using zarn::Sprite;
using zarn::TileColumn;

TEST(MapTileShade, HazeByHeightAndClimate)
{
    // With equal channels each expected value shows the pull alone. Four fifths toward blue (0,
    // 40, 140) gives 25.6, 57.6 and 137.6; a tenth gives 115.2, 119.2 and 129.2.
    const Vector3f grey{128, 128, 128}; // luminance 1
    struct Case {
        const char* name;
        int32_t height;
        float temperature, humidity;
        Vector3f expected;
    };
    const Case cases[] = {
        {"at 500 blocks and above nothing changes", 500, 0.5f, 0.5f, grey},
        {"far above too", 900, 1.0f, 0.0f, grey},
        {"sea level, temperate: four fifths toward blue", 0, 0.5f, 0.5f,
         {128 + (0 - 128) * 0.8f, 128 + (40 - 128) * 0.8f, 128 + (140 - 128) * 0.8f}},
        {"sea level, hot and dry: toward brown", 0, 1.0f, 0.0f,
         {128 + (130 - 128) * 0.8f, 128 + (60 - 128) * 0.8f, 128 + (0 - 128) * 0.8f}},
        {"half way up: one eighth of the sea-level pull", 250, 0.5f, 0.5f,
         {128 + (0 - 128) * 0.1f, 128 + (40 - 128) * 0.1f, 128 + (140 - 128) * 0.1f}},
    };
    for (const Case& k : cases) {
        const Vector3f c = zarn::mapTileShade(grey, k.height, 0, 500, k.temperature, k.humidity);
        EXPECT_NEAR(c.x, k.expected.x, 1e-3f) << k.name;
        EXPECT_NEAR(c.y, k.expected.y, 1e-3f) << k.name;
        EXPECT_NEAR(c.z, k.expected.z, 1e-3f) << k.name;
    }
}

TEST(MapTileShade, OverhangsDarkenBelowTheFirstGapOnly)
{
    Sprite model(nullptr, true);
    model.resize(1, 1, 7);
    const uint8_t c[3] = {200, 100, 50};
    // Layers 4 and 1 stay empty, which makes two gaps. Counting from the top, 6 and 5 lie above
    // the first gap and keep their colour.
    for (int32_t z : {6, 5, 3, 2, 0})
        model.setVoxel(0, 0, z, c);
    zarn::darkenOverhangs(model);
    for (int32_t z : {6, 5})
        EXPECT_EQ(model.voxelAt(0, 0, z)[0], 200) << z;
    // Layer 0 lies below both gaps and is still halved just once, 200 to 100 and not to 50.
    for (int32_t z : {3, 2, 0}) {
        EXPECT_EQ(model.voxelAt(0, 0, z)[0], 100) << z;
        EXPECT_EQ(model.voxelAt(0, 0, z)[2], 25) << z;
    }
}

// One sample column coloured on its own, as the tile pass colours it: a
// model as tall as any tile, the ground at `ground` all round.
struct OneColumn {
    // Members are initialised in the order they are declared: `w`, `model` and `cells` have to
    // stand before `column`, whose initialiser uses them.
    MapWorld& w;
    Sprite model{nullptr, true};
    zarn::CellKindCache cells{w.world};
    TileColumn column{w.world, model, cells};
    std::vector<int32_t> heights;
    int32_t groundTop = 0; // the column's top before the structures

    OneColumn(MapWorld& w, int32_t bx, int32_t by, int32_t level) : w(w)
    {
        const int32_t s = zarn::levelSpacing(level);
        model.resize(22, 22, 255);
        const float e = w.world.terrainHeight(bx, by, zarn::World::rockStrata);
        // Rounds up to whole blocks, save for a fraction under about a thousandth: 10.2 becomes 11
        // and 10.0 stays 10. Ground at or below sea level counts as 0.
        const int32_t ground = e > 0 ? int32_t(e + 0.999f) : 0;
        // Equal heights all round leave no cliff to fill, so what rises above the ground comes
        // from the structures.
        heights.assign(22 * 22, ground);
        column.bx = bx;
        column.by = by;
        column.s = s;
        column.cellRadius = zarn::levelCellRadius(s);
        // The bottom of the model lies 32 layers under the ground but never below block 0: at
        // spacing 4, ground 200 gives 72 and ground 100 gives 0.
        column.minGround = std::max(0, ground - 32 * s);
        column.ground = ground;
        // Needs the spacing set above, since the result counts layers: the cliff test gets 50 for
        // 200 blocks at spacing 4 from a minimum of 0.
        column.groundLevel = column.level(ground);
        const zarn::GridPoint land = w.world.biomeCellAt(bx, by);
        column.biome = w.world.biomeKind(land.x, land.y);
        zarn::colourGroundColumn(column, heights.data());
        // Taken between the two passes, because the structures may add layers above it and the
        // tests compare against the bare ground.
        groundTop = column.top;
        zarn::addCellStructures(column);
    }

    int32_t highestFilled() const
    {
        // Searches from the top down, so gaps under a crown or roof don't matter. Column (3, 3) is
        // the first inner sample, after the margin of 3; -1 means that it is empty.
        for (int32_t z = model.getSizeZ() - 1; z >= 0; --z) {
            const uint8_t* v = model.voxelAt(3, 3, z);
            if (v[0] || v[1] || v[2])
                return z;
        }
        return -1;
    }
};

// The first cell of the area whose planned kind passes the test.
template <class Test>
std::optional<zarn::GridPoint> findCell(MapWorld& w, int32_t x0, int32_t y0, int32_t size, Test test)
{
    zarn::CellKindCache cells(w.world);
    for (int32_t cx = x0; cx < x0 + size; ++cx)
        for (int32_t cy = y0; cy < y0 + size; ++cy)
            if (test(cells.plannedKind(cx, cy), cx, cy))
                return zarn::GridPoint{cx, cy};
    return std::nullopt;
}

TEST(MapTileColumns, DeepSeaIsOneLayerOfWaterAtTheGroundLayer)
{
    MapWorld w;
    std::optional<zarn::GridPoint> sea;
    // Steps of 512 blocks are enough to hit open sea. The height has to be below -60 both with and
    // without rockStrata, so that the point is deep by either reading.
    for (int32_t x = -32768; x <= 32768 && !sea; x += 512)
        for (int32_t y = -32768; y <= 32768 && !sea; y += 512)
            if (w.world.terrainHeight(x, y, 0) < -60 && w.world.terrainHeight(x, y, zarn::World::rockStrata) < -60)
                sea = zarn::GridPoint{x, y};
    ASSERT_TRUE(sea);
    OneColumn c(w, sea->x, sea->y, 0);
    EXPECT_TRUE(c.column.isWater);
    // Water adds no layer on top of the ground layer, unlike the land in the cliff test, whose top
    // is one above it.
    EXPECT_EQ(c.column.top, c.column.groundLevel);
    const uint8_t* top = c.model.voxelAt(3, 3, c.column.top);
    EXPECT_EQ(top[0], 0);
    EXPECT_EQ(top[2], 127); // 255 halved
    EXPECT_LT(top[1], 90);  // deeper than 60 blocks: darker than the shallows' 90
    EXPECT_EQ(c.highestFilled(), c.column.top);
}

TEST(MapTileColumns, ACliffIsFilledDownToOneLayerAboveItsLowestNeighbour)
{
    MapWorld w;
    const int32_t bx = 100, by = 100;
    ASSERT_GT(w.world.terrainHeight(bx, by, zarn::World::rockStrata), 10.0f) << "land at the sample";
    Sprite model(nullptr, true);
    model.resize(22, 22, 255);
    zarn::CellKindCache cells(w.world);
    TileColumn column(w.world, model, cells);
    column.bx = bx;
    column.by = by;
    column.s = 4;
    column.minGround = 0;
    column.ground = 200;
    column.groundLevel = column.level(column.ground); // 50
    // The ground all round at 200 blocks but west of the sample, at 160.
    std::vector<int32_t> heights(22 * 22, 200);
    // The array runs in rows along x with a margin of 3, so the sample itself is at 3 * 22 + 3 =
    // 69 and its western neighbour at 68.
    heights[size_t((0 + 3) * 22 + (-1 + 3))] = 160;
    zarn::colourGroundColumn(column, heights.data());
    ASSERT_FALSE(column.isWater);
    EXPECT_EQ(column.top, 51);
    // The neighbour at 160 blocks reaches layer 160 / 4 = 40, so the fill starts at 41 and ends at
    // the top, 51. Going through all 255 layers also proves that the rest stay empty.
    for (int32_t z = 0; z < 255; ++z) {
        const uint8_t* v = model.voxelAt(3, 3, z);
        EXPECT_EQ(v[0] || v[1] || v[2], z >= 41 && z <= 51) << z;
    }
}

TEST(MapTileColumns, TreesStandAtEveryLevelBuildingsOnlyBelowSpacing256)
{
    MapWorld w;
    const auto tree = findCell(w, -40, -40, 80, [](zarn::CellKind k, int32_t, int32_t) { return k == 1; });
    ASSERT_TRUE(tree);
    const zarn::GridPoint p = zarn::World::cellPoint(tree->x, tree->y);
    for (int32_t level : {0, 2, 6, 8}) {
        OneColumn c(w, p.x, p.y, level);
        // A sample that comes out as water is passed over, as it can't show whether trees are kept
        // at that level.
        if (c.column.isWater)
            continue;
        EXPECT_GT(c.highestFilled(), c.groundTop) << "a tree at level " << level;
    }

    // A village's built cell: walls and a roof near, nothing from spacing 256.
    const auto built = findCell(w, 192, 64, 64, [&](zarn::CellKind k, int32_t cx, int32_t cy) {
        // A region is 1,024 blocks or 64 cells wide, so the searched cells, 192 to 255 by 64 to
        // 127, all fall in region (3, 1).
        const int32_t rx = zarn::floorDivide(cx * 16, 1024), ry = zarn::floorDivide(cy * 16, 1024);
        const int32_t seed = w.world.realmSeed(rx, ry, w.world.isRegionGrouped(rx, ry));
        return k >= 13 && k != 52 && k != 60 && zarn::isBuiltCellKind(k, seed);
    });
    ASSERT_TRUE(built);
    // Half a cell is added to sample the middle of the 16-block cell.
    const int32_t bx = built->x * 16 + 8, by = built->y * 16 + 8;
    OneColumn near(w, bx, by, 0);
    // More than one layer above the ground is asked for, so a single flat layer would not pass as
    // a building.
    EXPECT_GT(near.highestFilled(), near.groundTop + 1) << "walls and roof";
    OneColumn far(w, bx, by, 6);
    EXPECT_EQ(far.highestFilled(), far.groundTop);
}

} // namespace
