#include "tests/render/map/map_rig.h"

#include <gtest/gtest.h>

#include <array>
#include <map>

namespace {

using zarn::MapTile;
using zarn::Sprite;
using zarn::TileKey;
using zarn::WorldMap;

using Rgb = std::array<uint8_t, 3>;

// A tile whose shown columns are one colour per tile, a voxel at height z
// of each column, and whose border is a colour the picture must never show.
std::shared_ptr<MapTile> paintedTile(const Rgb& colour, int32_t baseLevel, int32_t sizeZ, int32_t z)
{
    auto tile = std::make_shared<MapTile>();
    tile->model = std::make_unique<Sprite>(nullptr, true);
    tile->model->resize(zarn::tileGridSize, zarn::tileGridSize, sizeZ);
    tile->baseLevel = baseLevel;
    const Rgb border{255, 0, 255};
    for (int32_t y = 0; y < zarn::tileGridSize; ++y)
        for (int32_t x = 0; x < zarn::tileGridSize; ++x) {
            const bool shown = x >= zarn::tileBorder && x < zarn::tileBorder + zarn::tileSamples &&
                               y >= zarn::tileBorder && y < zarn::tileBorder + zarn::tileSamples;
            tile->model->setVoxel(x, y, z, shown ? colour.data() : border.data());
        }
    return tile;
}

Rgb at(const Sprite& s, int32_t x, int32_t y, int32_t z)
{
    const uint8_t* v = s.voxelAt(x, y, z);
    return {v[0], v[1], v[2]};
}

// Level 0 tiles are 64 blocks; a point in tile (0, 0) makes the square of
// tiles −4 … 3 on each axis. Two tiles stored there, of different heights,
// one outside the square and one of another level.
TEST(MapThumbnail, TheShownColumnsOfTheTilesRoundThePointSideBySideAtTheirHeights)
{
    MapWorld w;
    WorldMap map(&w.world, nullptr);
    const Rgb low{10, 100, 10}, high{200, 180, 20}, far{1, 2, 3};
    map.tiles[{-4, -4, 0}] = paintedTile(low, 2, 4, 0);  // layers 2 … 5
    map.tiles[{1, 3, 0}] = paintedTile(high, 5, 6, 3);   // layers 5 … 10, voxel at 8
    map.tiles[{4, 0, 0}] = paintedTile(far, 0, 4, 0);    // just outside
    map.tiles[{0, 0, 1}] = paintedTile(far, 0, 40, 0);   // another level
    map.tiles[{0, 0, 0}] = nullptr;                       // asked for, not built

    const std::unique_ptr<Sprite> picture = map.thumbnail(mapBlocks(10.7, 63.2), 0);
    ASSERT_TRUE(picture);
    const int32_t side = WorldMap::thumbnailTiles * zarn::tileSamples;
    EXPECT_EQ(picture->getSizeX(), side);
    EXPECT_EQ(picture->getSizeY(), side);
    EXPECT_EQ(picture->getSizeZ(), 11 - 2);

    std::map<Rgb, int> counts;
    for (int32_t z = 0; z < picture->getSizeZ(); ++z)
        for (int32_t y = 0; y < side; ++y)
            for (int32_t x = 0; x < side; ++x)
                ++counts[at(*picture, x, y, z)];
    EXPECT_EQ(counts[low], 256);
    EXPECT_EQ(counts[high], 256);
    EXPECT_EQ(counts.size(), 3u) << "only the two tiles' shown columns, and empty space";
    // The first tile fills the lowest layer of the first square; the second
    // stands five squares along x and seven along y, its voxel at layer
    // 5 + 3 − 2.
    EXPECT_EQ(at(*picture, 0, 0, 0), low);
    EXPECT_EQ(at(*picture, 15, 15, 0), low);
    EXPECT_EQ(at(*picture, 5 * 16, 7 * 16, 6), high);
    EXPECT_EQ(at(*picture, 5 * 16 + 15, 7 * 16 + 15, 6), high);
}

TEST(MapThumbnail, NothingStoredRoundThePointOrABadLevelGivesNone)
{
    MapWorld w;
    WorldMap map(&w.world, nullptr);
    map.tiles[{40, 40, 0}] = paintedTile({9, 9, 9}, 0, 4, 0);
    map.tiles[{0, 0, 0}] = nullptr;
    EXPECT_FALSE(map.thumbnail(mapBlocks(0, 0), 0));
    EXPECT_FALSE(map.thumbnail(mapBlocks(40 * 64, 40 * 64), -1));
    EXPECT_FALSE(map.thumbnail(mapBlocks(40 * 64, 40 * 64), WorldMap::levelCount));
    EXPECT_TRUE(map.thumbnail(mapBlocks(40 * 64, 40 * 64), 0));
}

// Drawn by the world list, the picture is meshed on the world's device.
TEST(MapThumbnail, APictureOfGeneratedTilesIsMeshed)
{
    MapWorld w;
    WorldMap map(&w.world, nullptr);
    map.generateTile(batchOf(3), 0, 0);
    const std::unique_ptr<Sprite> picture = map.thumbnail(mapBlocks(100, 100), 3);
    ASSERT_TRUE(picture);
    EXPECT_GT(picture->getTriangleCount(), 0);
}

} // namespace
