#pragma once

#include "core/math/world_position.h"

#include "core/math/position_units.h"

#include <cstdint>

// Small sums of fixed-point positions that the scene collection makes over
// and over, all in wrapping 64-bit arithmetic.
namespace gfx {

inline constexpr float scenePi = 3.14159265358979f;

// The position moved up by `blocks`, truncated to fixed point.
inline zarn::WorldPosition raisedBy(const zarn::WorldPosition& p, float blocks)
{
    return {p.x, p.y, zarn::fixedAddFloat(p.z, blocks)};
}

// Squared distance in blocks, each difference converted before squaring so
// that far-apart positions lose only precision, never range.
inline float squaredBlocks(const zarn::WorldPosition& a, const zarn::WorldPosition& b)
{
    auto axis = [](int64_t from, int64_t to) {
        return zarn::fixedToFloat(int64_t(uint64_t(from) - uint64_t(to)));
    };
    const float dx = axis(a.x, b.x), dy = axis(a.y, b.y), dz = axis(a.z, b.z);
    return dx * dx + dy * dy + dz * dz;
}

} // namespace gfx
