/*
 * Forces numbers into the ranges the world can hold. Float inputs pass through finiteOr before
 * they are clamped or shortened, because std::clamp hands NaN back unchanged; positions are
 * integers and need the clamp alone.
 */
#include "core/math/held_values.h"

#include <algorithm>
#include <cmath>

namespace zarn {

WorldPosition heldPosition(const WorldPosition& p)
{
    const auto held = [](int64_t v) { return std::clamp(v, lowestHeldCoordinate, highestHeldCoordinate); };
    return {held(p.x), held(p.y), held(p.z)};
}

std::array<float, 3> heldVector(const std::array<float, 3>& v)
{
    constexpr double most = fastestHeldSpeed;
    std::array<float, 3> out{};
    double squared = 0.0;
    for (int i = 0; i < 3; ++i) {
        out[i] = finiteOr(v[i], 0.0f);
        squared += double(out[i]) * double(out[i]);
    }
    // In double: the square of a finite float may overflow a float.
    if (squared > most * most) {
        // For (3000, 4000, 0) squared is 25,000,000 against a limit of 1,000,000, so scale is 1000
        // / 5000 = 0.2 and the result is (600, 800, 0).
        const double scale = most / std::sqrt(squared);
        for (float& c : out)
            c = float(double(c) * scale);
    }
    return out;
}

// An infinite component ends up smallest, not largest, since finiteOr replaces it before the clamp
// sees it.
std::array<float, 3> heldBodySize(const std::array<float, 3>& size)
{
    std::array<float, 3> held{};
    for (size_t i = 0; i < 3; ++i)
        held[i] = std::clamp(finiteOr(size[i], smallestHeldBodySize), smallestHeldBodySize, largestHeldBodySize);
    return held;
}

float heldSpeedFactor(float factor)
{
    return std::clamp(finiteOr(factor, 1.0f), smallestHeldSpeedFactor, largestHeldSpeedFactor);
}

float heldLightRadius(float radius)
{
    return std::clamp(finiteOr(radius, 0.0f), 0.0f, largestHeldLightRadius);
}

float finiteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

// True for an empty list, as std::all_of finds no counterexample.
bool allFinite(std::initializer_list<float> values)
{
    return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

} // namespace zarn
