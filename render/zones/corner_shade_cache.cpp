#include "render/zones/corner_shade_cache.h"

#include "world/zone.h"

#include <cstdint>
#include <vector>

namespace gfx {

namespace {

constexpr int32_t cornerRow = zarn::Zone::size + 1; // corner columns along a zone's side
// Heights kept per corner column and normal: a wall's side faces ask for
// the corners of a column's whole height before the next column shares them.
constexpr uint32_t heightRun = 32;

struct Slot {
    uint32_t build = 0; // build 0 is never current
    int32_t a = 0;
    int32_t c = 0;
    CornerShade shade;
};

struct ShadeTable {
    std::vector<Slot> slots;
    uint32_t build = 0;

    void beginBuild()
    {
        if (slots.empty() || build == UINT32_MAX) {
            slots.assign(size_t(2 * cornerRow * 6) * heightRun, Slot{});
            build = 0;
        }
        ++build;
    }
};

thread_local ShadeTable table;

// 0 … 5 for −x, +x, −y, +y, −z, +z; −1 for anything else.
int normalIndex(const quoral::Vector3i& n)
{
    const int axes = (n.x != 0) + (n.y != 0) + (n.z != 0);
    const int32_t value = n.x + n.y + n.z;
    if (axes != 1 || (value != 1 && value != -1))
        return -1;
    const int axis = n.x != 0 ? 0 : n.y != 0 ? 1 : 2;
    return 2 * axis + (value > 0);
}

} // namespace

CornerShadeCache::CornerShadeCache(const ZoneNeighbourhood& neighbourhood, const FieldGrid& G, int32_t x0,
                                   int32_t y0)
    : columns_(neighbourhood, G, x0, y0, x0 + zarn::Zone::size, y0 + zarn::Zone::size), y0_(y0)
{
    table.beginBuild();
}

CornerShade CornerShadeCache::shadeAt(int32_t a, int32_t b, int32_t c, const quoral::Vector3i& n)
{
    const int64_t column = int64_t{b} - y0_;
    const int normal = normalIndex(n);
    if (normal < 0 || column < 0 || column >= cornerRow)
        return columns_.shadeAt(a, b, c, n);
    const size_t row = uint32_t(a) & 1;
    Slot& slot = table.slots[((row * cornerRow + size_t(column)) * 6 + size_t(normal)) * heightRun
                             + (uint32_t(c) & (heightRun - 1))];
    if (slot.build == table.build && slot.a == a && slot.c == c)
        return slot.shade;
    const CornerShade shade = columns_.shadeAt(a, b, c, n);
    slot = {table.build, a, c, shade};
    return shade;
}

} // namespace gfx
