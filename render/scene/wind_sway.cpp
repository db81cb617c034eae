#include "render/scene/wind_sway.h"

#include <cmath>

namespace gfx {

SwayMatrices swayMatrices(float t)
{
    SwayMatrices out;
    for (int j = 0; j < 12; ++j) {
        const float phase = 30.0f * float(j);
        const float s1 = std::cos(0.004f * t + phase + 84.0f) + std::cos(0.0027f * t + 93.0f);
        const float s2 = 0.8f * (std::cos(0.005f * t + phase) + std::cos(0.003f * t));
        quoral::Matrix& m = out[size_t(j)];
        // Column 2 (elements 8 to 10) is what z contributes to x, y and z.
        m.m[8] = -s2;
        m.m[9] = s1;
    }
    return out;
}

} // namespace gfx
