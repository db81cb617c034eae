#pragma once

#include "worldgen/landscape/grid_point.h"

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace zarn {

class Sprite;

// Samples per tile side that a tile shows, extra samples sampled and
// coloured on each side but not meshed, and tiles on each side of the view
// centre.
inline constexpr int32_t tileSamples = 16;
inline constexpr int32_t tileBorder = 3;
inline constexpr int32_t tileRadius = 8;
inline constexpr int32_t tileGridSize = tileSamples + 2 * tileBorder; // 22
inline constexpr int32_t mapLevelCount = 9;

// Blocks between two samples at a zoom level: 4, 8, … 1,024. The power of
// two is a float product truncated before the maximum, as every level
// computation of the map does it.
int32_t levelSpacing(int32_t level);
// 16-block cells searched around a sample for structures: 2 up to spacing
// 16, 1 from spacing 32 on.
int32_t levelCellRadius(int32_t spacing);

// An underground cell of a tile: the cell's packed dungeon record (its low
// byte is the kind, non-zero), its lower corner in blocks and the dungeon
// floor height.
struct MapDungeonCell {
    int32_t code = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
};

// A sample that lies on the border between two lands.
struct MapBorderPoint {
    int32_t x = 0;
    int32_t y = 0;
    int32_t height = 0;
};

// The key of a land in a tile's border lists, ordered by x, then y.
using LandKey = std::pair<int32_t, int32_t>;

// One square of the map at one zoom level: a small voxel model of the
// sampled landscape and what the drawing lays over it. Built by one task,
// then owned by the world map's store.
struct MapTile {
    MapTile();
    ~MapTile();
    MapTile(const MapTile&) = delete;
    MapTile& operator=(const MapTile&) = delete;

    // 22 × 22 × sizeZ voxels, meshed without its border of 3 samples.
    std::unique_ptr<Sprite> model;
    // Layer z of the model lies at (baseLevel + z) × spacing blocks.
    int32_t baseLevel = 0;
    // The drawing's pass counter when it last drew the tile; pruning keeps
    // the largest.
    int32_t lastDrawn = 0;
    // Millisecond clock when generation began; the drawing fades in from it.
    uint32_t startTime = 0;
    std::vector<MapDungeonCell> dungeonCells; // levels 0 to 3 only
    std::map<LandKey, std::vector<MapBorderPoint>> borders;
};

// A tile's coordinates (in tiles of its level) and level, ordered by x,
// then y, then level.
struct TileKey {
    int32_t x = 0;
    int32_t y = 0;
    int32_t level = 0;
    friend auto operator<=>(const TileKey&, const TileKey&) = default;
};

} // namespace zarn
