#pragma once
#include "core/math/floor_divide.h"
#include "core/math/world_position.h"

#include <cstdint>

// One coordinate of a fixed-point position in the other units the game
// reckons in: whole blocks, regions and blocks as floats.
namespace zarn {

// Truncated toward zero: where a block was always chosen so (a player just
// west of the origin stands in block 0).
constexpr int32_t fixedTruncatedToBlock(int64_t v) { return static_cast<int32_t>(v / fixedOne); }

// Floored from the whole 64-bit coordinate, not through its int32 block.
constexpr int32_t fixedToRegion(int64_t v) { return static_cast<int32_t>(floorDivide64(v, 1024 * fixedOne)); }

// Blocks as floats. Dividing by the power of two is exact scaling: the same
// bits as multiplying by its inverse, as fixedToVector does.
constexpr float fixedToFloat(int64_t v) { return static_cast<float>(v) / 65536.0f; }
constexpr double fixedToDouble(int64_t v) { return static_cast<double>(v) / 65536.0; }

// The squared distance in blocks, each axis's difference wrapping in 64 bits.
constexpr double fixedDistanceSquared(const WorldPosition& a, const WorldPosition& b)
{
    const auto apart = [](int64_t p, int64_t q) {
        return fixedToDouble(static_cast<int64_t>(static_cast<uint64_t>(p) - static_cast<uint64_t>(q)));
    };
    const double dx = apart(b.x, a.x), dy = apart(b.y, a.y), dz = apart(b.z, a.z);
    return dx * dx + dy * dy + dz * dz;
}

} // namespace zarn
