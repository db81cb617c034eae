#include "render/device/view_ray.h"

#include <cmath>

namespace gfx {

bool viewRayOf(const float rows[16], ViewRay& ray)
{
    auto p = [&](int r, int c) { return rows[4 * r + c]; };
    // clip x = P00 x + P02 z, clip y = P11 y + P12 z, clip w = P32 z.
    const bool perspective = p(0, 1) == 0 && p(0, 3) == 0 && p(1, 0) == 0 && p(1, 3) == 0 && p(3, 0) == 0 &&
                             p(3, 1) == 0 && p(3, 3) == 0 && p(0, 0) != 0 && p(1, 1) != 0 && p(3, 2) != 0;
    ray = {};
    if (!perspective)
        return false;
    // z = w / P32; x = z (ndc.x P32 − P02) / P00, and y alike.
    ray.slope[0] = p(3, 2) / p(0, 0);
    ray.slope[1] = p(3, 2) / p(1, 1);
    ray.offset[0] = -p(0, 2) / p(0, 0);
    ray.offset[1] = -p(1, 2) / p(1, 1);
    ray.depthScale = 1.0f / p(3, 2);
    return std::isfinite(ray.slope[0]) && std::isfinite(ray.slope[1]) && std::isfinite(ray.offset[0]) &&
           std::isfinite(ray.offset[1]) && std::isfinite(ray.depthScale);
}

} // namespace gfx
