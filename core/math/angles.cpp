/*
 * Turns one angle toward another using the sine and cosine of their difference, so whole turns
 * between them drop out.
 */
#include "core/math/angles.h"

#include <algorithm>
#include <cmath>

namespace zarn {
namespace {

constexpr float pi = 3.14159265358979f;

float radians(float degrees) { return degrees / 180.0f * pi; }

} // namespace

float approachAngle(float a, float b, float c)
{
    float ra = radians(a);
    float rb = radians(b);
    float cosA = std::cos(ra), sinA = std::sin(ra);
    float cosB = std::cos(rb), sinB = std::sin(rb);
    if (cosA * cosB + sinA * sinB < -0.9f)
        return b;
    // Rounding can carry the sine slightly past ±1, where asin would return NaN.
    float d = std::clamp(sinB * cosA - cosB * sinA, -1.0f, 1.0f);
    return a + std::asin(d) * c * 180.0f / pi;
}

} // namespace zarn
