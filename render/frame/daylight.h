#pragma once

#include "core/math/vector.h"

namespace gfx {

// How much of the day's light there is at a time of day (milliseconds):
// 0.05 through the night, 1 from about 07:13 to 16:47, about 0.5 at 05:30
// and 18:30.
float daylightAt(float timeOfDay);

// The direction the world's light comes along at a time of day, a unit
// vector, and the inverse length it had before it was made one.
struct SunDirection {
    quoral::Vector3f direction;
    float inverseLength = 1;
};
SunDirection sunDirectionAt(float timeOfDay);

} // namespace gfx
