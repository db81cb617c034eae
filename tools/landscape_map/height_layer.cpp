/*
 * Samples the terrain height under each pixel, derives a brightness from the slope between
 * neighbouring pixels, and paints the height colour scaled by it. The three steps share one
 * row-major layout of width times height, so index i means the same pixel in the heights, the
 * shades and the image.
 */
#include "map_layer.h"
#include "palette.h"
#include "parallel_rows.h"

#include "world/world.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace landscape_map {

// Heights of every pixel's block, row by row.
std::vector<float> sampleHeights(LayerContext& c)
{
    std::vector<float> heights(size_t(c.view.width) * c.view.height);
    forEachRow(c.view.height, c.threads, [&](int py) {
        int32_t y = c.view.blockY(py);
        for (int px = 0; px < c.view.width; ++px)
            heights[size_t(py) * c.view.width + px] = c.world.terrainHeight(c.view.blockX(px), y, 0);
    });
    return heights;
}

// Light from the north-west: 1 on flat ground, brighter on slopes facing
// the light, darker on slopes facing away.
std::vector<float> hillShade(const std::vector<float>& heights, const MapView& view)
{
    int w = view.width, h = view.height;
    auto at = [&](int x, int y) {
        // Clamping repeats the border pixels, so neighbours of an edge pixel never read outside
        // the array.
        return heights[size_t(std::clamp(y, 0, h - 1)) * w + std::clamp(x, 0, w - 1)];
    };
    const float lx = -1.0f, ly = 1.0f, lz = 1.5f; // x east, y north, z up
    const float lightLength = std::sqrt(lx * lx + ly * ly + lz * lz);
    std::vector<float> shade(heights.size());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float dzdx = (at(x + 1, y) - at(x - 1, y)) / (2.0f * view.scale);
            float dzdy = (at(x, y - 1) - at(x, y + 1)) / (2.0f * view.scale); // row − 1 is north
            float nl = std::sqrt(dzdx * dzdx + dzdy * dzdy + 1.0f);
            // Cosine of the angle between the surface normal (-dzdx, -dzdy, 1) and the light.
            float lit = (-dzdx * lx - dzdy * ly + lz) / (nl * lightLength);
            // Rescaling makes flat ground exactly 1: a slope rising 1 to the east gives about
            // 1.18, one falling 1 about 0.24. The floor of 0.2 keeps slopes turned away from going
            // black.
            shade[size_t(y) * w + x] = std::max(0.2f, lit * lightLength / lz);
        }
    }
    return shade;
}

void drawHeight(LayerContext& c)
{
    std::vector<float> heights = sampleHeights(c);
    std::vector<float> shade = hillShade(heights, c.view);
    // The first sample seeds both limits, so the view must hold at least one pixel.
    float lo = heights[0], hi = heights[0];
    for (size_t i = 0; i < heights.size(); ++i) {
        lo = std::min(lo, heights[i]);
        hi = std::max(hi, heights[i]);
        c.image.at(int(i % c.view.width), int(i / c.view.width)) =
            scaled(heightColour(heights[i]), shade[i]);
    }
    char line[160];
    std::snprintf(line, sizeof line,
                  "terrain height: %.1f … %.1f blocks; blue below 0, then sand, grass (to 120),\n"
                  "  brown (to 180), rock (to 260) and snow; shaded from the north-west\n",
                  lo, hi);
    c.key << line;
}

} // namespace landscape_map
