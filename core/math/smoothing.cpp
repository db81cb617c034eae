#include "core/math/smoothing.h"

#include "core/math/float_to_int.h"

#include <cstdint>

namespace zarn {

float smoothingFactor(double elapsed, float rate)
{
    int32_t steps = truncateToInt32(elapsed * 100.0);
    double k = static_cast<double>(rate) * 0.02;
    double s = 0.0;
    for (int32_t i = 1; i <= steps; ++i)
        s = s + (static_cast<double>(i) / static_cast<double>(steps) - s) * k;
    return static_cast<float>(s);
}

float smoothFloat(float& value, float target, double elapsed, float rate)
{
    float f = smoothingFactor(elapsed, rate);
    value = value + f * (target - value);
    return value;
}

} // namespace zarn
