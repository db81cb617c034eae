/*
 * Draws special places over a greyed relief, marks their centres and prints a key with a count per
 * kind. The ground is drawn in parallel, row by row. The marks follow on the calling thread once
 * the rows are done, because each spans several rows and would otherwise be painted over.
 */
#include "map_layer.h"
#include "palette.h"
#include "parallel_rows.h"

#include "world/world.h"

#include <cstdio>
#include <map>
#include <set>
#include <utility>

namespace landscape_map {
namespace {

// Paints a 7 x 7 square with a black rim, clipped pixel by pixel, since a centre may lie near or
// beyond the edge.
void markCentre(Image& image, int64_t px, int64_t py, Rgb colour)
{
    for (int dy = -3; dy <= 3; ++dy) {
        for (int dx = -3; dx <= 3; ++dx) {
            int64_t x = px + dx, y = py + dy;
            if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
                continue;
            bool rim = dx == -3 || dx == 3 || dy == -3 || dy == 3;
            image.at(int(x), int(y)) = rim ? Rgb{0, 0, 0} : colour;
        }
    }
}

} // namespace

void drawPlaces(LayerContext& c)
{
    forEachRow(c.view.height, c.threads, [&](int py) {
        int32_t y = c.view.blockY(py);
        for (int px = 0; px < c.view.width; ++px) {
            int32_t x = c.view.blockX(px);
            Rgb ground = mix(heightColour(c.world.terrainHeight(x, y, 0)), {128, 128, 128}, 0.65f);
            zarn::PlaceSample place;
            c.world.samplePlace(x, y, place);
            // Even at weight 0 a place keeps 35% of its colour, so its outer reach stays visible;
            // at weight 1 it hides the relief.
            if (place.kind != zarn::PlaceKind::None)
                ground = mix(ground, placeColour(place.kind), 0.35f + 0.65f * place.weight);
            c.image.at(px, py) = ground;
        }
    });

    // Every place whose centre is in view, once per group.
    int32_t rx0 = c.view.blockX(0) >> 10, rx1 = c.view.blockX(c.view.width - 1) >> 10;
    // Regions are 1024 blocks wide, and the shift rounds down for negative blocks too. The bottom
    // row gives the lower bound because y grows upwards. With 1024 pixels at scale 8 around 0, x
    // runs from -4096 to 4088, so regions -4 … 3.
    int32_t ry0 = c.view.blockY(c.view.height - 1) >> 10, ry1 = c.view.blockY(0) >> 10;
    std::set<std::pair<int32_t, int32_t>> centres;
    std::map<int, int> counts;
    for (int32_t rx = rx0; rx <= rx1; ++rx) {
        for (int32_t ry = ry0; ry <= ry1; ++ry) {
            zarn::PlaceKind kind = c.world.placeKindOfRegion(rx, ry);
            if (kind == zarn::PlaceKind::None)
                continue;
            zarn::GridPoint centre = c.world.placeCentreOfRegion(rx, ry);
            // Regions of one group report the same centre; the first one met decides the kind that
            // is marked and counted.
            if (!centres.insert({centre.x, centre.y}).second)
                continue;
            markCentre(c.image, c.view.pixelX(centre.x), c.view.pixelY(centre.y), placeColour(kind));
            ++counts[static_cast<int>(kind)];
        }
    }
    c.key << "special places (colour, number whose region is in view); reach tinted by weight:\n";
    for (auto [k, n] : counts) {
        auto kind = static_cast<zarn::PlaceKind>(k);
        Rgb rgb = placeColour(kind);
        char line[128];
        std::snprintf(line, sizeof line, "  %2d %-15s #%02x%02x%02x %4d\n", k, placeName(kind),
                      rgb.r, rgb.g, rgb.b, n);
        c.key << line;
    }
}

} // namespace landscape_map
