#include "map_layer.h"

#include "world/zone.h"

#include <algorithm>

// The creatures and ground items of a generated zone, marked on its picture
// from above: a square for each creature, red for the hostile, green for
// characters, blue for animals and grey for the rest; a small cyan square
// for each ground item.
namespace landscape_map {

namespace {

Rgb creatureColour(int32_t kind)
{
    switch (kind) {
    case 1: return {230, 20, 20};
    case 3: return {20, 200, 40};
    case 4: return {40, 60, 230};
    default: return {140, 140, 140};
    }
}

void square(LayerContext& c, const zarn::WorldPosition& p, int32_t x0, int32_t y0, int size,
            int side, Rgb colour)
{
    const int64_t i = (p.x >> 16) - x0, j = (p.y >> 16) - y0;
    if (i < 0 || i >= 64 || j < 0 || j >= 64)
        return;
    const int cx = static_cast<int>(i) * size + size / 2;
    const int cy = (63 - static_cast<int>(j)) * size + size / 2; // north up
    for (int dy = -side / 2; dy <= side / 2; ++dy)
        for (int dx = -side / 2; dx <= side / 2; ++dx)
            if (c.image.contains(cx + dx, cy + dy))
                c.image.at(cx + dx, cy + dy) = colour;
}

} // namespace

void markZonePopulation(LayerContext& c, const zarn::Zone& zone, int32_t x0, int32_t y0, int size)
{
    for (const zarn::GroundItem& g : zone.groundItems)
        square(c, g.position, x0, y0, size, std::max(1, size / 3), {0, 230, 230});
    for (const auto& [id, creature] : zone.creatures)
        square(c, creature->position, x0, y0, size, std::max(1, size - 2),
               creatureColour(creature->kind));
    c.key << zone.creatures.size() << " creatures marked (hostile red, characters green, "
          << "animals blue, others grey), " << zone.groundItems.size()
          << " ground items cyan\n";
}

} // namespace landscape_map
