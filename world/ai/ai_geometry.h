#pragma once
#include "core/math/world_position.h"
#include "core/records/appearance.h"
#include "world/ai/creature_ai.h"

#include <cmath>
#include <cstdint>

// Small conversions the creature AI makes between positions, blocks and
// float vectors.
namespace zarn::ai_geometry {

// From one position to another, in blocks.
inline Vec3f blocksBetween(const WorldPosition& from, const WorldPosition& to)
{
    const quoral::Vector3f d = fixedToVector(fixedPositionDifference(to, from));
    return {d.x, d.y, d.z};
}

inline float lengthSquared(const Vec3f& v) { return v[0] * v[0] + v[1] * v[1] + v[2] * v[2]; }

// The vector at the given length; a zero vector stays zero.
inline Vec3f scaledTo(const Vec3f& d, float length)
{
    const float sq = lengthSquared(d);
    if (sq == 0.0f)
        return d;
    const float k = length / std::sqrt(sq);
    return {d[0] * k, d[1] * k, d[2] * k};
}

// Half of a size in blocks, in whole fixed-point units.
inline int64_t halfUnits(float blocks) { return fixedFromFloat(blocks * 0.5f); }

inline BlockPos blockOf(const WorldPosition& p)
{
    const quoral::Vector3i b = positionToBlock(p);
    return {b.x, b.y, b.z};
}

} // namespace zarn::ai_geometry
