#pragma once
#include <cstdint>
#include <vector>

#include "worldgen/landscape/biome_sample.h"
#include "worldgen/cells/block_sample.h"
#include "worldgen/places/place_sample.h"

// The landscape of a zone's columns, each taken once. The column pass reads
// every column under the zone's place sample; the blocks it writes also read
// each column as the plain landscape queries see it, under the column's own
// place sample (its height, and its surface and subsurface blocks), and the
// heights of the ring of columns around the zone.
namespace zarn {

class World;

// One column's landscape values under one place sample.
struct ColumnLandscape {
    float temperature = 0.0f;
    float humidity = 0.0f;
    float mountains = 0.0f;
    float firelands = 0.0f;
    float darkLands = 0.0f;
    float enchanted = 0.0f;
    float road = 0.0f;
    float river = 0.0f;
    float lava = 0.0f;
    float darkRiver = 0.0f;
    float ridge = 0.0f;
    float dryness = 0.0f;
    float height = 0.0f;
    float unloweredHeight = 0.0f; // the height before the water lowering
};

// The column's values from its biome sample, with the place sample's
// distance and weight refreshed for it; returns its base elevation.
float sampleColumnLandscape(const World& world, int32_t x, int32_t y, const BiomeSample& biomes,
                            PlaceSample& place, ColumnLandscape& out);

class ZoneLandscape {
public:
    ZoneLandscape(const World& world, int32_t zoneX, int32_t zoneY);

    // Takes a zone column's values under the zone's place sample and works
    // out its own: the same values where the column's own sample is the
    // zone's, else sampled again. Called right after sampling the zone's
    // values, while the thread's noise memo, if any, still logs them.
    void settle(int32_t x, int32_t y, const BiomeSample& biomes, const PlaceSample& zonePlace,
                const ColumnLandscape& values);

    // World::terrainHeight(x, y, 0), for the zone (settled) and its ring.
    float height(int32_t x, int32_t y);
    // World::terrainHeight(x, y, skipWaterLowering) of a settled column.
    float unloweredHeight(int32_t x, int32_t y) const { return own(x, y).unloweredHeight; }
    // World::surfaceBlockAt and World::subsurfaceBlockAt of a settled column.
    BlockSample surfaceBlockAt(int32_t x, int32_t y, int32_t z) const;
    BlockSample subsurfaceBlockAt(int32_t x, int32_t y, int32_t z) const;

private:
    static constexpr int32_t ringSide = 66; // the zone and one column around it

    const ColumnLandscape& own(int32_t x, int32_t y) const;
    size_t ringIndex(int32_t x, int32_t y) const;

    const World& world_;
    int32_t x0_, y0_; // the zone's first column
    std::vector<ColumnLandscape> own_;
    std::vector<float> ringHeights_;
    std::vector<uint8_t> ringKnown_;
};

} // namespace zarn
