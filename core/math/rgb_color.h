#pragma once
#include "core/math/float_to_int.h"
#include "core/math/vector.h"

#include <cstdint>

namespace zarn {

// Three unsigned bytes: red, green, blue.
struct RgbColor {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;

    constexpr RgbColor() = default;
    // Each stored as its low byte.
    constexpr RgbColor(int r, int g, int b)
        : red(static_cast<uint8_t>(r)), green(static_cast<uint8_t>(g)), blue(static_cast<uint8_t>(b))
    {
    }

    // Each component truncated toward zero, then its low byte.
    static RgbColor fromVector(const quoral::Vector3f& v)
    {
        return RgbColor(truncateToInt32(v.x), truncateToInt32(v.y), truncateToInt32(v.z));
    }

    constexpr void copy(const RgbColor& from) { *this = from; }

    friend constexpr bool operator==(const RgbColor&, const RgbColor&) = default;
};
static_assert(sizeof(RgbColor) == 3);

} // namespace zarn
