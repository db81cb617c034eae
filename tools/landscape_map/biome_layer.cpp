/*
 * Colours every pixel of the view by biome kind, then marks the biome cells' points on top and
 * writes a legend with each kind's share to the key. The tallies are taken while the rows are
 * painted in parallel, so the black marks drawn afterwards do not change the percentages.
 */
#include "map_layer.h"
#include "palette.h"
#include "parallel_rows.h"

#include "world/world.h"

#include <array>
#include <atomic>
#include <cstdio>

namespace landscape_map {
namespace {

void markPoint(Image& image, int64_t px, int64_t py, Rgb colour)
{
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            // Clipping in 64 bits before narrowing lets callers pass points far outside the
            // picture; a point at (0, 0) paints 9 of its 25 pixels.
            int64_t x = px + dx, y = py + dy;
            if (x >= 0 && y >= 0 && x < image.width() && y < image.height())
                image.at(int(x), int(y)) = colour;
        }
    }
}

} // namespace

void drawBiomes(LayerContext& c)
{
    std::array<std::atomic<long>, zarn::biomeKindCount> counts{};
    forEachRow(c.view.height, c.threads, [&](int py) {
        // A tally per row touches the shared atomics once per kind and row instead of once per
        // pixel.
        std::array<long, zarn::biomeKindCount> rowCounts{};
        int32_t y = c.view.blockY(py);
        for (int px = 0; px < c.view.width; ++px) {
            zarn::BiomeKind kind = c.world.biomeKindOfCell(c.world.biomeCellAt(c.view.blockX(px), y));
            c.image.at(px, py) = biomeColour(kind);
            ++rowCounts[static_cast<int>(kind)];
        }
        for (int k = 0; k < zarn::biomeKindCount; ++k)
            counts[k] += rowCounts[k];
    });

    // The feature point of every biome cell in view.
    int32_t cx0 = c.view.blockX(0) / 8192 - 1, cx1 = c.view.blockX(c.view.width - 1) / 8192 + 1;
    // Division truncates toward zero, so block -100 gives 0 and only the extra -1 reaches cell -1.
    int32_t cy0 = c.view.blockY(c.view.height - 1) / 8192 - 1, cy1 = c.view.blockY(0) / 8192 + 1;
    for (int32_t cx = cx0; cx <= cx1; ++cx) {
        for (int32_t cy = cy0; cy <= cy1; ++cy) {
            zarn::GridPoint f = c.world.biomeCellCentre(cx, cy);
            markPoint(c.image, c.view.pixelX(f.x), c.view.pixelY(f.y), {0, 0, 0});
        }
    }

    long total = long(c.view.width) * c.view.height;
    c.key << "biome kinds (colour, share of the picture):\n";
    for (int k = 0; k < zarn::biomeKindCount; ++k) {
        auto kind = static_cast<zarn::BiomeKind>(k);
        Rgb rgb = biomeColour(kind);
        char line[128];
        std::snprintf(line, sizeof line, "  %2d %-11s #%02x%02x%02x %5.1f%%\n", k, biomeName(kind),
                      rgb.r, rgb.g, rgb.b, 100.0 * counts[k] / total);
        c.key << line;
    }
}

} // namespace landscape_map
