#pragma once
#include <algorithm>
#include <cstdint>

// Block coordinates near the ends of the int32 range: the last zones of the
// world lie within a few blocks of them, so a shape's extent added to its
// centre can leave the range. Column bounds are formed wide and clamped
// (whatever lies beyond is outside every zone); a point moved past the end
// wraps, as 32-bit coordinates do.
namespace zarn {

inline int32_t clampToInt32(int64_t v)
{
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// a + b, clamped to the int32 range.
inline int32_t boundAdd(int32_t a, int64_t b) { return clampToInt32(int64_t{a} + b); }

// a + b, wrapping.
inline int32_t wrapAdd(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

} // namespace zarn
