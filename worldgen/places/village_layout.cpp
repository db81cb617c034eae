// The plot grid of villages: 3 × 3-cell plots, the central 4 × 4 following
// one of the world's 64 layouts, the rest houses or fields by chance.
#include "core/random/position_hash.h"
#include "world/world.h"

namespace zarn {

namespace {

int64_t floorDivide(int64_t a, int64_t b)
{
    int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

int32_t floorDiv32(int32_t a, int32_t b) { return static_cast<int32_t>(floorDivide(a, b)); }

// The rotation of a plot's building area: which of its four cells is main.
int32_t plotOrientation(int32_t px, int32_t py)
{
    return static_cast<int32_t>(hashAt(px, py, 369738u) & 3u);
}

} // namespace

int32_t World::villagePlotKind(int32_t cx, int32_t cy, PlaceKind place) const
{
    if (place != PlaceKind::Village)
        return 0;
    const int32_t px = floorDiv32(cx, 3), py = floorDiv32(cy, 3);
    const int32_t rx = static_cast<int32_t>(floorDivide(int64_t{cx} * 16, 1024));
    const int32_t ry = static_cast<int32_t>(floorDivide(int64_t{cy} * 16, 1024));
    const int32_t ox = 2 * floorDiv32(rx, 2), oy = 2 * floorDiv32(ry, 2);
    const bool grouped = isRegionGrouped(ox, oy);
    const GridPoint centre = placeCentre(ox, oy, grouped);

    const int32_t qx = floorDiv32(floorDiv32(centre.x, 16), 3);
    const int32_t qy = floorDiv32(floorDiv32(centre.y, 16), 3);
    if (px >= qx - 2 && px <= qx + 1 && py >= qy - 2 && py <= qy + 1) {
        // H mod 64 taken non-negative: the rare negative H must still name
        // a layout.
        int32_t h = hashSigned(hashAt(ox, oy));
        const VillageLayout& layout = villageLayout(((h % 64) + 64) % 64);
        int32_t entry = layout[static_cast<size_t>((py - qy + 2) * 4 + (px - qx + 2))];
        if (entry != 0)
            return entry;
    }

    const float r = grouped ? 500.0f : 250.0f;
    const int32_t bx = static_cast<int32_t>(48u * static_cast<uint32_t>(px) + 16u);
    const int32_t by = static_cast<int32_t>(48u * static_cast<uint32_t>(py) + 16u);
    const float d2 = placeDistanceSquared(centre, bx, by);
    if (d2 >= r * r)
        return 0;
    const float t = 1.0f - d2 / (r * r);
    const float w = t * t;
    if (w < 0.5f || roadWeight(bx, by, PlaceKind::Village, w) > 0.4f)
        return 0;
    // Houses are dense near the centre and give way to fields and gaps.
    const int32_t b = hashSigned(hashAt(px, py, 1161615u)) % 1000;
    if (static_cast<float>(b) <= 800.0f * w)
        return 1;
    return b % 2 == 0 ? 13 : 0;
}

GridPoint World::plotMainCell(int32_t px, int32_t py) const
{
    switch (plotOrientation(px, py)) {
    case 0: return GridPoint{3 * px, 3 * py};
    case 1: return GridPoint{3 * px + 1, 3 * py};
    case 2: return GridPoint{3 * px + 1, 3 * py + 1};
    default: return GridPoint{3 * px, 3 * py + 1};
    }
}

int32_t World::plotCellIndex(int32_t cx, int32_t cy) const
{
    const int32_t px = floorDiv32(cx, 3), py = floorDiv32(cy, 3);
    const int32_t lx = cx - 3 * px, ly = cy - 3 * py;
    if (lx == 2 || ly == 2)
        return -1; // the street row and column
    // The building area's cells in their cycle.
    const int32_t k = ly == 0 ? lx : 3 - lx;
    return ((k - plotOrientation(px, py)) % 4 + 4) % 4;
}

} // namespace zarn
