/*
 * Draws the colour of the top block for each pixel and prints how much of the picture is water and
 * fire-land. Rows run in parallel; each counts on its own and adds to the shared totals once at
 * its end, which spares the threads an atomic step per pixel.
 */
#include "map_layer.h"
#include "parallel_rows.h"

#include "world/world.h"
#include "worldgen/cells/block_sample.h"

#include <atomic>
#include <cmath>
#include <cstdio>

namespace landscape_map {
namespace {

constexpr Rgb waterTint{40, 90, 200};

// The top block of a column, packed as the zone stores it.
Rgb surfaceColour(const zarn::World& world, int32_t x, int32_t y, bool& fire, bool& water)
{
    float height = world.terrainHeight(x, y, 0);
    // floor, not a plain cast: -0.3 must give block -1, where a cast would give 0.
    int32_t z = static_cast<int32_t>(std::floor(height));
    zarn::Block b = zarn::packBlock(world.surfaceBlockAt(x, y, z));
    // The two flags are independent, so one pixel can count towards both shares.
    fire = b.type == zarn::BlockType::fireSurface;
    water = height < 0.0f;
    Rgb colour{b.red, b.green, b.blue};
    // Ground under the sea shows through half a tint of water.
    return water ? mix(colour, waterTint, 0.5f) : colour;
}

} // namespace

void drawSurface(LayerContext& c)
{
    std::atomic<long> fireCount{0}, waterCount{0};
    forEachRow(c.view.height, c.threads, [&](int py) {
        long fires = 0, waters = 0;
        int32_t y = c.view.blockY(py);
        for (int px = 0; px < c.view.width; ++px) {
            bool fire = false, water = false;
            c.image.at(px, py) = surfaceColour(c.world, c.view.blockX(px), y, fire, water);
            fires += fire;
            waters += water;
        }
        fireCount += fires;
        waterCount += waters;
    });

    // Read after the threads have joined, so the counts are complete. The option ranges keep the
    // total at 1 or more.
    long total = long(c.view.width) * c.view.height;
    char line[160];
    std::snprintf(line, sizeof line,
                  "surface colours as stored (channels halved); under water (ground below 0) "
                  "half tinted #%02x%02x%02x: %.1f%%; fire-land surface: %.1f%%\n",
                  waterTint.r, waterTint.g, waterTint.b, 100.0 * waterCount / total,
                  100.0 * fireCount / total);
    c.key << line;
}

} // namespace landscape_map
