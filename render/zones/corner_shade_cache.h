#pragma once

#include "core/math/vector.h"
#include "render/zones/corner_light.h"

#include <cstdint>
#include <vector>

namespace gfx {

class FieldGrid;
class ZoneNeighbourhood;

// The corner shades one mesh build has worked out. Up to four faces of a
// block surface meet at each corner with the same normal, and each would
// otherwise read the same 36 cells again. Corners are keyed relative to the
// zone's first column (x0, y0); heights and offsets must stay within ±2^23
// and ±2^15 of it.
class CornerShadeCache {
public:
    CornerShadeCache(const ZoneNeighbourhood& neighbourhood, const FieldGrid& G, int32_t x0, int32_t y0);

    // cornerShade(neighbourhood, G, a, b, c, n), computed on the first call.
    CornerShade shadeAt(int32_t a, int32_t b, int32_t c, const quoral::Vector3i& n);

private:
    static constexpr uint64_t emptyKey = ~uint64_t{0};
    struct Slot {
        uint64_t key = emptyKey;
        CornerShade shade;
    };

    size_t find(uint64_t key) const; // the key's slot, or the empty one where it belongs
    void grow();

    const ZoneNeighbourhood& n_;
    const FieldGrid& G_;
    int32_t x0_, y0_;
    std::vector<Slot> slots_; // a power of two long, at most half full
    size_t used_ = 0;
    int shift_ = 0; // 64 − log2(slot count)
};

} // namespace gfx
