/*
 * Computes new colours from given ones in float arithmetic, limiting and rounding each channel
 * through channel().
 */
#include "image.h"

#include <algorithm>

namespace landscape_map {
namespace {

// Limiting comes first: 255.0 becomes 255.5, which truncates to 255.
uint8_t channel(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f) + 0.5f); }

} // namespace

Rgb mix(Rgb a, Rgb b, float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    return {channel(a.r + (b.r - a.r) * t), channel(a.g + (b.g - a.g) * t),
            channel(a.b + (b.b - a.b) * t)};
}

Rgb scaled(Rgb c, float factor)
{
    return {channel(c.r * factor), channel(c.g * factor), channel(c.b * factor)};
}

} // namespace landscape_map
