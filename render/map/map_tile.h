#pragma once

#include "core/records/item.h"
#include "worldgen/landscape/biome_kind.h"
#include "worldgen/landscape/grid_point.h"
#include "worldgen/places/place_kind.h"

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

// What the map overlay lays over a tile, each at a block position. A
// point: 1 to 11 a village plot's kind at the plot's main cell (1 a house,
// 2 to 11 its trades; fields are left out), 12 a start-location shrine
// cell, 14 a lore cell, 15 a marked cell, each at its cell's centre.
struct MapPoint {
    int32_t kind = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
};

// The special place of a region (of a group's even corner), at its centre,
// with the mission its land gives it.
struct MapPlace {
    PlaceKind kind = PlaceKind::None;
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    int32_t missionKind = 0;
    int32_t missionLevel = 0;
    Item missionItem;
};

// The feature point of a land (a biome cell's centre).
struct MapLand {
    BiomeKind kind = BiomeKind::Plains;
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
};

// A village's flight master plot, at its main cell's centre.
struct MapFlightPoint {
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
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
    // The overlay's markers of the tile; points only on levels up to a
    // spacing of 16 blocks, where a tile spans at most 16 × 16 cells.
    std::vector<MapPoint> points;
    std::vector<MapPlace> places;
    std::vector<MapLand> lands;
    std::vector<MapFlightPoint> flightPoints;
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
