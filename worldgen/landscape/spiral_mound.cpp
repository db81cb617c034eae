#include "worldgen/landscape/spiral_mound.h"

#include "core/random/position_hash.h"
#include "worldgen/landscape/landscape_math.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zarn {
namespace {

using landscape::smooth;

constexpr float twoPi = 2.0f * std::numbers::pi_v<float>;

} // namespace

float spiralMoundRise(float dx, float dy, float E, GridPoint region)
{
    float dist = std::sqrt(dx * dx + dy * dy);
    // At the very centre the angle is undefined, but there the ramp has
    // already reached its cap from every direction (min(15·E/Np, 150) lies
    // below (E/6)·√L for every pitch and turn), so any angle gives the limit.
    float theta = 0.0f;
    if (dist > 0.0f) {
        theta = std::acos(std::clamp(dx / dist, -1.0f, 1.0f));
        if (dy / dist < 0.0f)
            theta = twoPi - theta;
    }

    float turn = static_cast<float>(hashUnsigned(hashAt(region.x, region.y, 426158892u)) % 1000000u);
    float L = theta + twoPi * turn / 1e6f;
    if (L > twoPi)
        L -= twoPi;
    if ((hashUnsigned(hashAt(region.x, region.y, 1897655455u)) & 1u) != 0)
        L = twoPi - L; // the sense the ramp turns in
    float Np = static_cast<float>(hashUnsigned(hashAt(region.x, region.y, 5127708u)) % 20u + 25u);

    float g = (E - (L / twoPi) * Np - dist) / Np;
    if (g < -0.25f)
        return 0.0f;
    float k = std::floor(g);
    float a = g - k - 0.75f;
    float s = k + (a > 0.0f ? smooth(std::min(1.0f, 4.0f * a)) : 0.0f);
    if (s > 0.0f)
        L += twoPi * s;
    if (g < 0.0f)
        L *= 4.0f * g + 1.0f;
    if (L < 1.0f)
        L = L * L;
    return std::min(std::min(15.0f * E / Np, 150.0f), (E / 6.0f) * std::sqrt(L));
}

} // namespace zarn
