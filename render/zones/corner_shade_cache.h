#pragma once

#include "core/math/vector.h"
#include "render/zones/corner_light.h"
#include "render/zones/shade_columns.h"

#include <cstdint>

namespace gfx {

class FieldGrid;
class ZoneNeighbourhood;

// The corner shades one mesh build has worked out, for the zone at (x0, y0).
// Up to four faces of a block surface meet at each corner with the same
// normal, and each would otherwise work the same layer out again; the shades
// themselves come from running sums of the columns.
//
// The build meshes the zone's columns x outer, so the corners a face asks
// for lie on its own x row of corner columns or the next: the table keeps
// two such rows, each corner column with a direct-mapped run of heights per
// normal. An entry that loses its slot is only worked out again. The table
// belongs to the calling thread and outlives the build, as clearing a fresh
// one per zone would cost more than it saves: each entry carries the build
// it belongs to, so starting a build forgets them all. So one cache at a
// time per thread.
class CornerShadeCache {
public:
    CornerShadeCache(const ZoneNeighbourhood& neighbourhood, const FieldGrid& G, int32_t x0, int32_t y0);
    CornerShadeCache(const CornerShadeCache&) = delete;
    CornerShadeCache& operator=(const CornerShadeCache&) = delete;

    // cornerShade(neighbourhood, G, a, b, c, n), kept after the first call.
    CornerShade shadeAt(int32_t a, int32_t b, int32_t c, const quoral::Vector3i& n);

private:
    ShadeColumns columns_;
    int32_t y0_;
};

} // namespace gfx
