#include "render/zones/corner_shade_cache.h"

namespace gfx {

namespace {

constexpr int initialBits = 15; // room for the corners of a rugged zone

uint64_t cornerKey(int32_t lx, int32_t ly, int32_t z, const quoral::Vector3i& n)
{
    const uint64_t normal = uint64_t((n.x + 1) + 3 * (n.y + 1) + 9 * (n.z + 1)); // 0 … 26
    return (uint64_t(uint32_t(lx)) & 0xFFFF) | (uint64_t(uint32_t(ly)) & 0xFFFF) << 16
        | (uint64_t(uint32_t(z)) & 0xFFFFFF) << 32 | normal << 56;
}

} // namespace

CornerShadeCache::CornerShadeCache(const ZoneNeighbourhood& neighbourhood, const FieldGrid& G, int32_t x0,
                                   int32_t y0)
    : n_(neighbourhood), G_(G), x0_(x0), y0_(y0), slots_(size_t{1} << initialBits), shift_(64 - initialBits)
{
}

size_t CornerShadeCache::find(uint64_t key) const
{
    const size_t mask = slots_.size() - 1;
    size_t i = size_t((key * 0x9E3779B97F4A7C15ull) >> shift_);
    while (slots_[i].key != key && slots_[i].key != emptyKey)
        i = (i + 1) & mask;
    return i;
}

void CornerShadeCache::grow()
{
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    --shift_;
    for (const Slot& s : old)
        if (s.key != emptyKey)
            slots_[find(s.key)] = s;
}

CornerShade CornerShadeCache::shadeAt(int32_t a, int32_t b, int32_t c, const quoral::Vector3i& n)
{
    const uint64_t key = cornerKey(a - x0_, b - y0_, c, n);
    size_t i = find(key);
    if (slots_[i].key == key)
        return slots_[i].shade;
    if (2 * (used_ + 1) > slots_.size()) {
        grow();
        i = find(key);
    }
    slots_[i] = {key, cornerShade(n_, G_, a, b, c, n)};
    ++used_;
    return slots_[i].shade;
}

} // namespace gfx
