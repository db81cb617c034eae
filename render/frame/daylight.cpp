/*
 * Gives the strength and direction of daylight as pure functions of the time of day.
 */
#include "render/frame/daylight.h"

#include <algorithm>
#include <cmath>

namespace gfx {

namespace {
constexpr float dayMs = 86400000.0f;
}

float daylightAt(float timeOfDay)
{
    // Runs from −1 at midnight through 0 at noon to 1; 06:00 gives −0.5, so k = 0.75 and the
    // result is about 0.63.
    const float x = 2.0f * timeOfDay / dayMs - 1.0f;
    const float k = 1.0f - x * x;
    return std::min(std::max(2.0f * (k * k) * (k * k), 0.05f), 1.0f);
}

SunDirection sunDirectionAt(float timeOfDay)
{
    const float a = 2.0f * 3.14159265358979f * timeOfDay / dayMs;
    const quoral::Vector3f l(std::sin(a), -0.4f * std::sin(a / 2.0f), -std::cos(a));
    // The x and z parts alone have length 1, so this is never below 1 and the division holds.
    const float length = std::sqrt(l.x * l.x + l.y * l.y + l.z * l.z);
    return {quoral::Vector3f(l.x / length, l.y / length, l.z / length), 1.0f / length};
}

} // namespace gfx
