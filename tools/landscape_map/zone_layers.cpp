#include "map_layer.h"
#include "palette.h"

#include "world/world.h"
#include "world/zone.h"

#include <algorithm>
#include <memory>

// A generated zone: from above, and cut open along one row of blocks. The
// zone is the one holding the view's centre block; the picture's pixels are
// shared out between its 64 columns.
namespace landscape_map {

namespace {

struct GeneratedZone {
    std::unique_ptr<zarn::Zone> zone;
    int32_t x0, y0; // first block
};

GeneratedZone generateCentreZone(LayerContext& c)
{
    int32_t zx = static_cast<int32_t>(c.view.centreX >> 6);
    int32_t zy = static_cast<int32_t>(c.view.centreY >> 6);
    // The world is not changed: the zone is generated outside its zone map.
    auto& world = const_cast<zarn::World&>(c.world);
    return {std::unique_ptr<zarn::Zone>(world.generateZone(zx, zy)), zx * 64, zy * 64};
}

Rgb blockColour(const zarn::Block& b)
{
    if (b.type == zarn::BlockType::water)
        return {40, 90, 220};
    if (b.type == zarn::BlockType::empty)
        return {205, 230, 255};
    return {b.red, b.green, b.blue};
}

int32_t topOf(const zarn::Field& f)
{
    return f.baseHeight + f.blockCount() - 1;
}

// Decorations by what they are: lights orange, underwater plants pink,
// reeds and lianas dark green, every other plant yellow.
Rgb decorationColour(int32_t kind)
{
    if (kind == 76 || kind == 89)
        return {255, 140, 0};
    if (kind >= 15 && kind <= 17)
        return {255, 80, 160};
    if (kind == 35 || kind == 72)
        return {20, 90, 30};
    return {250, 230, 40};
}

// A dot in the middle of each decorated or object-holding column.
void markDecorations(LayerContext& c, const GeneratedZone& g, int size)
{
    auto dot = [&](int64_t fx, int64_t fy, Rgb colour) {
        int32_t i = static_cast<int32_t>((fx >> 16) - g.x0), j = static_cast<int32_t>((fy >> 16) - g.y0);
        if (i < 0 || i >= 64 || j < 0 || j >= 64)
            return;
        int half = std::max(1, size / 3);
        int cx = i * size + size / 2, cy = (63 - j) * size + size / 2;
        for (int dy = -half / 2; dy <= half / 2; ++dy)
            for (int dx = -half / 2; dx <= half / 2; ++dx)
                if (c.image.contains(cx + dx, cy + dy))
                    c.image.at(cx + dx, cy + dy) = colour;
    };
    for (const zarn::ZoneDecoration& d : g.zone->decorations)
        dot(d.position.x, d.position.y, decorationColour(d.kind));
    for (const zarn::ZoneObject& o : g.zone->objects)
        dot(o.position.x, o.position.y, {255, 0, 255});
}

} // namespace

void drawZoneTopDown(LayerContext& c)
{
    GeneratedZone g = generateCentreZone(c);
    int size = std::max(1, std::min(c.view.width, c.view.height) / 64);
    for (int py = 0; py < c.view.height; ++py)
        for (int px = 0; px < c.view.width; ++px)
            c.image.at(px, py) = {0, 0, 0};
    for (int32_t i = 0; i < 64; ++i) {
        for (int32_t j = 0; j < 64; ++j) {
            int32_t x = g.x0 + i, y = g.y0 + j;
            const zarn::Field& f = *g.zone->columnAt(x, y);
            int32_t top = topOf(f);
            zarn::Block b = g.zone->getBlock(x, y, top);
            while (top > f.baseHeight && !b.isFilled() && b.type != zarn::BlockType::water)
                b = g.zone->getBlock(x, y, --top);
            if (top < 0)
                b = zarn::waterBlock; // the sea stands above it
            // Shaded by the step down from the west neighbour.
            float shade = 1.0f;
            if (i > 0)
                shade += 0.1f * static_cast<float>(top - topOf(*g.zone->columnAt(x - 1, y)));
            Rgb colour = scaled(blockColour(b), std::clamp(shade, 0.5f, 1.5f));
            for (int dy = 0; dy < size; ++dy)
                for (int dx = 0; dx < size; ++dx) {
                    int px = i * size + dx, py = (63 - j) * size + dy; // north up
                    if (c.image.contains(px, py))
                        c.image.at(px, py) = colour;
                }
        }
    }
    if (size >= 3)
        markDecorations(c, g, size);
    c.key << "zone (" << (g.x0 >> 6) << ", " << (g.y0 >> 6) << ") from above, " << size
          << " pixels per column, north up; blocks in their own colours, water blue; "
          << g.zone->decorations.size() << " decorations dotted (lights orange, underwater "
             "plants pink, reeds and lianas dark green, other plants yellow), "
          << g.zone->objects.size() << " objects magenta (fruit, glows, benches)\n";
    markZonePopulation(c, *g.zone, g.x0, g.y0, size);
}

void drawZoneSection(LayerContext& c)
{
    GeneratedZone g = generateCentreZone(c);
    int32_t y = static_cast<int32_t>(std::clamp<int64_t>(c.view.centreY, g.y0, g.y0 + 63));
    int size = std::max(1, c.view.width / 64);
    int rows = c.view.height / size;
    // The highest block of the row near the top of the picture.
    int32_t low = INT32_MAX, high = INT32_MIN;
    for (int32_t i = 0; i < 64; ++i) {
        const zarn::Field& f = *g.zone->columnAt(g.x0 + i, y);
        low = std::min(low, f.baseHeight);
        high = std::max(high, topOf(f));
    }
    int32_t top = std::max(high + 6, 8);
    (void)low;
    for (int py = 0; py < c.view.height; ++py) {
        for (int px = 0; px < c.view.width; ++px) {
            int32_t i = px / size, z = top - py / size;
            if (i >= 64) {
                c.image.at(px, py) = {0, 0, 0};
                continue;
            }
            zarn::Block b = g.zone->getBlock(g.x0 + i, y, z);
            Rgb colour = blockColour(b);
            if (b == zarn::solidBlock && z < g.zone->columnAt(g.x0 + i, y)->baseHeight)
                colour = {70, 60, 55}; // ground left implicit below the stored blocks
            if (z == 0 && (py % size) == 0)
                colour = mix(colour, {255, 0, 0}, 0.5f); // sea level
            c.image.at(px, py) = colour;
        }
    }
    c.key << "zone (" << (g.x0 >> 6) << ", " << (g.y0 >> 6) << ") cut along y = " << y
          << ", x east, z up from " << (top - rows + 1) << " to " << top << ", " << size
          << " pixels per block; stored blocks in their colours, implicit ground dark brown, "
             "water blue, air pale, sea level tinted red\n";
}

} // namespace landscape_map
