#pragma once
#include <cstdint>

#include "core/math/position_units.h"
#include "core/math/vector.h"
#include "core/math/world_position.h"

namespace zarn {

// b − a in blocks, each axis from its fixed-point difference.
inline Vec3f blocksFromTo(const WorldPosition& a, const WorldPosition& b)
{
    // Differences wrap in 64 bits like all position arithmetic.
    const auto minus = [](int64_t p, int64_t q) {
        return static_cast<int64_t>(static_cast<uint64_t>(p) - static_cast<uint64_t>(q));
    };
    return {fixedToFloat(minus(b.x, a.x)), fixedToFloat(minus(b.y, a.y)), fixedToFloat(minus(b.z, a.z))};
}

inline float squaredBlocksApart(const WorldPosition& a, const WorldPosition& b)
{
    const Vec3f d = blocksFromTo(a, b);
    return d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
}

} // namespace zarn
