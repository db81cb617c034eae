/*
 * Gives the magnitude of a float; negative zero comes back as positive zero.
 */
#pragma once
#include <cmath>

namespace zarn {

inline float absoluteValue(float x) { return std::fabs(x); }

} // namespace zarn
