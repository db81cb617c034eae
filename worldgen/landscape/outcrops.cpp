/*
 * Gives the strength of rock outcrops at a block, from noise and the surrounding place, and the
 * enchanted weight, which follows from the place alone. Outcrops are strongest where the combined
 * noise crosses zero.
 */
#include "world/world.h"
#include "worldgen/landscape/landscape_math.h"

#include <algorithm>
#include <cmath>

namespace zarn {
namespace {

using landscape::clamp01;
using landscape::cubed;
using landscape::noise;

bool isPeakPlace(PlaceKind kind) { return kind == PlaceKind::Mountain || kind == PlaceKind::Volcano; }

} // namespace

float World::outcropWeight(int32_t x, int32_t y, PlaceKind placeKind, float placeWeight) const
{
    // Mountains and volcanoes have rock of their own in their inner half.
    if (isPeakPlace(placeKind) && placeWeight > 0.5f)
        return 0.0f;
    float s1 = noise(x * 0.1 + 7007, y * 0.1 + 6000);
    float s2 = noise(x * 0.01 + 1838, y * 0.01 + 88233);
    float s3 = noise(x * 0.01 + 43255, y * 0.01 + 6678);
    float d = 4.0f * std::fabs(0.1f * s1 + s2);
    float r = clamp01(0.25f * s3 + 1.0f - std::min(d, 1.0f));
    // The cube lifts middling values: r = 0.5 becomes 0.875.
    float result = 1.0f - cubed(1.0f - r);
    // The fade reaches 0 at place weight 0.5, so it meets the early return above without a step.
    if (isPeakPlace(placeKind) && placeWeight > 0.0001f)
        result *= std::max(1.0f - 2.0f * placeWeight, 0.0f);
    return result;
}

float World::enchantedWeight(const BiomeSample&, PlaceKind placeKind, float placeWeight) const
{
    return placeKind == PlaceKind::EnchantedForest ? placeWeight : 0.0f;
}

} // namespace zarn
