#pragma once

#include "core/math/vector.h"
#include "render/zones/corner_light.h"
#include "render/zones/shade_columns.h"

#include <cstdint>

namespace gfx {

class FieldGrid;
class ZoneNeighbourhood;

// The corner shades one mesh build has worked out. Up to four faces of a
// block surface meet at each corner with the same normal, and each would
// otherwise read the same 36 cells again.
//
// The table behind it belongs to the calling thread and outlives the build:
// a fresh table of a megabyte per zone costs more to touch than the shades
// it saves. So one cache at a time per thread. Corners are keyed relative
// to (x0, y0), 0 … 255 blocks from it, at heights within ±2^23; those of
// the zone at (x0, y0), 0 … 64 blocks from it, are worked out from running
// sums of its columns.
class CornerShadeCache {
public:
    CornerShadeCache(const ZoneNeighbourhood& neighbourhood, const FieldGrid& G, int32_t x0, int32_t y0);
    CornerShadeCache(const CornerShadeCache&) = delete;
    CornerShadeCache& operator=(const CornerShadeCache&) = delete;

    // cornerShade(neighbourhood, G, a, b, c, n), computed on the first call.
    CornerShade shadeAt(int32_t a, int32_t b, int32_t c, const quoral::Vector3i& n);

private:
    ShadeColumns columns_;
    int32_t x0_, y0_;
};

} // namespace gfx
