/*
 * Tells whether point lights can touch an axis-aligned box, by comparing the squared distance from
 * the light to the box's nearest point with its widened radius.
 */
#include "render/lights/light_reach.h"

#include <algorithm>
#include <cmath>

namespace gfx {

bool mayLightBox(const quoral::Vector4f& light, const float lo[3], const float hi[3])
{
    if (!(light.w > 0.0f))
        return false;
    const float centre[3] = {light.x, light.y, light.z};
    float d2 = 0.0f;
    for (int axis = 0; axis < 3; ++axis) {
        if (!std::isfinite(centre[axis]))
            return true;
        // Zero while the centre lies between the two sides; for a box from 0 to 16, a centre at 20
        // gives 4.
        const float d = std::max({lo[axis] - centre[axis], centre[axis] - hi[axis], 0.0f});
        d2 += d * d;
    }
    // A block's margin for rounding in the program's own distances.
    const float reach = light.w + 1.0f;
    return d2 < reach * reach;
}

bool mayAnyLightBox(const quoral::Vector4f lights[], const float lo[3], const float hi[3])
{
    for (int i = 0; i < programPointLights; ++i)
        if (mayLightBox(lights[i], lo, hi))
            return true;
    return false;
}

} // namespace gfx
