/*
 * Computes how strongly a rock ridge rises at a block and, separately, a noise value for ridge
 * crests. The ridge weight multiplies a line pattern, a regional mask, an elevation limit and the
 * room left by water, lava, roads and places, then reshapes what exceeds 0.5.
 */
#include "world/world.h"
#include "worldgen/landscape/landscape_math.h"

#include <algorithm>
#include <cmath>

namespace zarn {
namespace {

using landscape::clamp01;
using landscape::noise;
using landscape::smooth;
using landscape::squared;

// Places whose ground keeps its rock ridges.
bool keepsRidges(PlaceKind kind)
{
    return kind == PlaceKind::ManaPump || kind == PlaceKind::Rock || kind == PlaceKind::Canyon ||
           kind == PlaceKind::Beach;
}

} // namespace

float World::ridgeWeight(int32_t x, int32_t y, float elevation, float mountains, float river,
                         float lava, float darkRiver, float road, const PlaceSample& place) const
{
    // Thin ridges along the zero lines of the noise.
    float v = std::max(0.0f, 1.0f - std::fabs(0.2f * noise(x * 0.006 + 55545, y * 0.006 + 6566) +
                                              2.0f * noise(x * 0.001 + 34234, y * 0.001 + 3245) *
                                                  noise(x * 0.0015 + 545, y * 0.0015 + 654665)));
    // Where ridges may occur.
    float m = std::max(0.0f, 2.0f * noise(x * 0.0015 + 565, y * 0.0015 + 8877) + mountains + 1.0f);

    float f = 1.0f;
    float pw = place.weight;
    if (place.kind != PlaceKind::None && pw > 0.0f) {
        if (place.kind == PlaceKind::Mountain || place.kind == PlaceKind::Volcano) {
            v += (noise(x * 0.025 + 84333, y * 0.025 + 98111) + 1.0f) * 0.5f * pw * (1.0f - v);
            m += 2.0f * pw;
        } else if (!keepsRidges(place.kind)) {
            // The ridge fades out toward the centre and is gone from place weight 0.5 inward.
            f = 1.0f - smooth(clamp01(2.0f * pw));
        }
    }
    if (m <= 0.0f)
        return 0.0f;

    // Ridges are absent at elevation -80 and below, and unrestricted from -60 up.
    float a = clamp01((elevation + 80.0f) * 0.05f);
    // A single river, lava, dark river or road weight of 0.5 makes the product 0, hence k = 1 and
    // no ridge.
    float k = 1.0f - (1.0f - std::min(1.0f, 2.0f * lava)) * (1.0f - std::min(1.0f, 2.0f * river)) *
                         (1.0f - std::min(1.0f, 2.0f * darkRiver)) *
                         (1.0f - std::min(1.0f, 2.0f * road)) * f;
    float r = (1.0f - smooth(k)) * smooth(std::min(1.0f, m)) * a * v;
    if (r > 0.5f) {
        // Tall ridges keep their height only along the outcrop lines.
        float F = clamp01((r - 0.5f) * 4.0f);
        float o = smooth(outcropWeight(x, y, place.kind, pw));
        // Where o is 0 the excess over 0.5 is unchanged; where o is 1 it is scaled by F * F. So r
        // = 0.625 gives F = 0.5 and ends at 0.53125, while from r = 0.75 up F is 1 and nothing is
        // lowered.
        r = 0.5f + (r - 0.5f) * (1.0f - (1.0f - squared(1.0f - o)) * (1.0f - F * F));
    }
    return r;
}

float World::ridgeCrestNoise(int32_t x, int32_t y) const
{
    double t = 1.0 - std::fabs(0.05 * noise(x * 0.08 + 432, y * 0.08 + 432) +
                               static_cast<double>(noise(x * 0.04 + 432, y * 0.04 + 432)));
    // This amounts to the square of the summed noise, so it is 0 along its zero lines.
    return static_cast<float>((1.0 - t) * (1.0 - t));
}

} // namespace zarn
