#pragma once
#include <cstdint>

#include "core/math/world_position.h"
#include "core/records/appearance.h"

namespace zarn {

// The blocks a box of the given size (in blocks) centred at a fixed-point
// position touches, bounds included on every axis.
struct BlockRange {
    int32_t lo[3];
    int32_t hi[3];
};

inline BlockRange boxBlocks(const WorldPosition& centre, const Vec3f& size)
{
    const int64_t c[3] = {centre.x, centre.y, centre.z};
    BlockRange r{};
    for (int a = 0; a < 3; ++a) {
        // Subtracted unsigned: a half width that reads as INT64_MIN must not
        // be negated.
        const int64_t half = fixedFromFloat(size[a] / 2.0f);
        r.lo[a] = fixedCoordinateToBlock(static_cast<int64_t>(static_cast<uint64_t>(c[a]) - static_cast<uint64_t>(half)));
        r.hi[a] = fixedCoordinateToBlock(fixedAdd(c[a], half));
    }
    return r;
}

} // namespace zarn
