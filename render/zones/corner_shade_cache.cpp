#include "render/zones/corner_shade_cache.h"

#include "world/zone.h"

#include <vector>

namespace gfx {

namespace {

// Open addressing. The faces of a block column light the corners of two
// pairs of neighbouring corner columns, so each corner column owns a run of
// slots of its own, probed first: the sweep then walks the table nearly in
// order instead of missing the cache at every corner. A corner column with
// more corners than its run (beside a tower or a cliff) goes on at a place
// the whole key picks, so it never piles into its neighbours' runs. Each
// key carries the build it belongs to in its top bits, so starting a build
// forgets every entry without touching the table.
class ShadeTable {
public:
    void beginBuild()
    {
        if (slots_.empty() || build_ == buildMask) {
            columnBits_ = initialColumnBits;
            slots_.assign(slotCount(), Slot{});
            build_ = 0;
        }
        ++build_;
        used_ = 0;
    }

    static uint64_t keyOf(int32_t lx, int32_t ly, int32_t z, const quoral::Vector3i& n)
    {
        const uint64_t normal = uint64_t((n.x + 1) + 3 * (n.y + 1) + 9 * (n.z + 1)); // 0 … 26
        return (uint64_t(uint32_t(lx)) & 0xFF) | (uint64_t(uint32_t(ly)) & 0xFF) << 8
            | (uint64_t(uint32_t(z)) & 0xFFFFFF) << 16 | normal << 40;
    }

    // The entry of the key (from keyOf), or null with `slot` set to the free
    // one where it belongs.
    const CornerShade* find(uint64_t key, size_t& slot) const
    {
        key |= build_ << buildShift;
        const uint32_t lx = uint32_t(key & 0xFF), ly = uint32_t(key >> 8 & 0xFF);
        const size_t run = size_t(1) << columnBits_;
        const size_t home = (size_t(lx * cornerRow + ly) % cornerColumns) * run;
        const size_t first = size_t(uint32_t(key >> 16 & 0xFFFFFF) * 27u + uint32_t(key >> 40 & 0x1F));
        for (size_t t = 0; t < run; ++t) {
            const size_t i = home + ((first + t) & (run - 1));
            if (slotAnswers(i, key, slot))
                return slots_[i].key == key ? &slots_[i].shade : nullptr;
        }
        for (size_t i = size_t((key * 0x9E3779B97F4A7C15ull) >> 32) % slots_.size();;
             i = i + 1 == slots_.size() ? 0 : i + 1)
            if (slotAnswers(i, key, slot))
                return slots_[i].key == key ? &slots_[i].shade : nullptr;
    }

    void insert(uint64_t key, size_t slot, const CornerShade& shade)
    {
        if (2 * (used_ + 1) > slots_.size()) {
            grow();
            find(key, slot);
        }
        slots_[slot] = {key | build_ << buildShift, shade};
        ++used_;
    }

private:
    static constexpr uint32_t cornerRow = 65; // corners along a zone's side
    static constexpr size_t cornerColumns = size_t{cornerRow} * cornerRow;
    static constexpr int initialColumnBits = 4;
    static constexpr int buildShift = 45;
    static constexpr uint64_t buildMask = (uint64_t{1} << (64 - buildShift)) - 1;

    struct Slot {
        uint64_t key = 0; // build 0 is never current
        CornerShade shade;
    };

    size_t slotCount() const { return cornerColumns << columnBits_; }

    // Whether the probe ends at slot i: it holds the key, or is free.
    bool slotAnswers(size_t i, uint64_t key, size_t& slot) const
    {
        if (slots_[i].key != key && slots_[i].key >> buildShift == build_)
            return false;
        slot = i;
        return true;
    }

    void grow()
    {
        ++columnBits_;
        std::vector<Slot> old(slotCount());
        old.swap(slots_);
        const uint64_t keyMask = (uint64_t{1} << buildShift) - 1;
        for (const Slot& s : old) {
            size_t slot = 0;
            if (s.key >> buildShift == build_ && !find(s.key & keyMask, slot))
                slots_[slot] = s;
        }
    }

    std::vector<Slot> slots_;
    int columnBits_ = 0; // log2 of the slots each corner column owns
    uint64_t build_ = 0;
    size_t used_ = 0;
};

thread_local ShadeTable table;

} // namespace

CornerShadeCache::CornerShadeCache(const ZoneNeighbourhood& neighbourhood, const FieldGrid& G, int32_t x0,
                                   int32_t y0)
    : columns_(neighbourhood, G, x0, y0, x0 + zarn::Zone::size, y0 + zarn::Zone::size), x0_(x0), y0_(y0)
{
    table.beginBuild();
}

CornerShade CornerShadeCache::shadeAt(int32_t a, int32_t b, int32_t c, const quoral::Vector3i& n)
{
    const uint64_t key = table.keyOf(a - x0_, b - y0_, c, n);
    size_t slot = 0;
    if (const CornerShade* known = table.find(key, slot))
        return *known;
    const CornerShade shade = columns_.shadeAt(a, b, c, n);
    table.insert(key, slot, shade);
    return shade;
}

} // namespace gfx
