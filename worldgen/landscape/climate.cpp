/*
 * Turns one biome sample, nine cells with their kinds and distances, into climate values and a
 * base elevation for its position. The family weights all go through weightOfFamily, which
 * compares the closest cell of a family with nearestDistance: the weight is 1 when the two are
 * equal and falls linearly as the gap grows. Temperature, humidity and elevation combine such gaps
 * with slow noise, and some results are then shifted by the kind and weight of a place. The sample
 * must be filled beforehand, and nothing here changes it.
 */
#include "world/world.h"
#include "worldgen/landscape/biome_sample.h"
#include "worldgen/landscape/landscape_math.h"

#include <algorithm>
#include <cmath>

namespace zarn {
namespace {

using landscape::clamp01;
using landscape::noise;
using landscape::smooth;

constexpr float familyFalloff = 0.0004f;
// The smaller factor reaches farther: a weight lasts until the distance gap is about 11.1 million
// here, but only 6.25 million with familyFalloff.
constexpr float hotFalloff = 0.0003f;

// A kind as one bit of a family mask.
constexpr uint32_t kindBit(BiomeKind kind)
{
    auto k = static_cast<uint32_t>(kind);
    // Shifting a uint32_t by 32 or more is undefined, so such a kind gets no bit and matches no
    // mask.
    return k < 32u ? 1u << k : 0u;
}

// The families, as masks of kind bits.
constexpr uint32_t snowKinds = kindBit(BiomeKind::Snowlands) | kindBit(BiomeKind::SnowForest);
constexpr uint32_t dryHotKinds = kindBit(BiomeKind::Desert) | kindBit(BiomeKind::Firelands);
// SnowForest is in the snow family too, so one cell can raise both weights.
constexpr uint32_t forestKinds = kindBit(BiomeKind::Woodlands) | kindBit(BiomeKind::Jungle)
    | kindBit(BiomeKind::DarkWoods) | kindBit(BiomeKind::SnowForest);
constexpr uint32_t darkKinds = kindBit(BiomeKind::Deadlands) | kindBit(BiomeKind::DarkWoods);
constexpr uint32_t warmKinds = kindBit(BiomeKind::Jungle) | kindBit(BiomeKind::Desert)
    | kindBit(BiomeKind::Savannah) | kindBit(BiomeKind::Firelands);
constexpr uint32_t wetKinds = kindBit(BiomeKind::Jungle) | kindBit(BiomeKind::Wetlands);

// The family weight with the family as a mask of kind bits.
inline float weightOfFamily(const BiomeSample& s, uint32_t members, float k)
{
    bool found = false;
    float d = 0.0f;
    for (int i = 0; i < 9; ++i) {
        if ((members & kindBit(s.kinds[i])) == 0)
            continue;
        if (!found || s.distances[i] < d) {
            d = s.distances[i];
            found = true;
        }
    }
    // The negated comparison also turns away a NaN distance, which a plain d < nearestDistance
    // would let through.
    if (!found || !(d >= s.nearestDistance))
        return 0.0f;
    // With k = 0.0004, a gap of 3125000 gives 1 - 3125000 * 0.00000016 = 0.5.
    return std::max(0.0f, 1.0f - (d - s.nearestDistance) * k * k);
}

} // namespace

// The distance is written only when a cell of the kind is found; otherwise it keeps the caller's
// value, so test the result before using it.
bool BiomeSample::nearestOfKind(BiomeKind kind, float& distance) const
{
    bool found = false;
    for (int i = 0; i < 9; ++i) {
        if (kinds[i] == kind && (!found || distances[i] < distance)) {
            distance = distances[i];
            found = true;
        }
    }
    return found;
}

// An empty list gives an empty mask and so a weight of 0; repeated kinds change nothing.
float BiomeSample::familyWeight(std::initializer_list<BiomeKind> family, float k) const
{
    uint32_t members = 0;
    for (BiomeKind kind : family)
        members |= kindBit(kind);
    return weightOfFamily(*this, members, k);
}

float BiomeSample::mountainsWeight() const
{
    return weightOfFamily(*this, kindBit(BiomeKind::Mountains), familyFalloff);
}

float BiomeSample::wetlandsWeight() const
{
    return weightOfFamily(*this, kindBit(BiomeKind::Wetlands), familyFalloff);
}

float BiomeSample::snowWeight() const
{
    return weightOfFamily(*this, snowKinds, familyFalloff);
}

float BiomeSample::hotWeight() const
{
    return weightOfFamily(*this, dryHotKinds, hotFalloff);
}

float BiomeSample::forestWeight() const
{
    return weightOfFamily(*this, forestKinds, familyFalloff);
}

float BiomeSample::firelandsWeight(PlaceKind placeKind, float placeWeight) const
{
    float w = weightOfFamily(*this, kindBit(BiomeKind::Firelands), familyFalloff);
    // The doubled weight makes a crater count fully as firelands from place weight 0.5 inward.
    if (placeKind == PlaceKind::Crater)
        return std::min(1.0f, w + 2.0f * placeWeight);
    if (placeKind == PlaceKind::Volcano)
        return std::min(1.0f, w + placeWeight);
    return w;
}

float BiomeSample::darkLandsWeight(PlaceKind placeKind, float placeWeight) const
{
    float w = weightOfFamily(*this, darkKinds, familyFalloff);
    if (placeKind == PlaceKind::DarkForest)
        return std::min(1.0f, w + placeWeight);
    return w;
}

// The neutral value is 0.5. A full warm weight adds 2 and a full cold weight takes 1 away, so
// where both are full, warmth wins. Heat from a place also fades the cold, which is gone at place
// weight 1.
float BiomeSample::temperature(PlaceKind placeKind, float placeWeight) const
{
    float hot = weightOfFamily(*this, warmKinds, familyFalloff);
    float cold = weightOfFamily(*this, snowKinds, familyFalloff);
    if (placeKind == PlaceKind::Volcano) {
        hot += placeWeight;
        cold *= 1.0f - placeWeight;
    } else if (placeKind == PlaceKind::LavaLake || placeKind == PlaceKind::Crater) {
        hot += 0.25f * placeWeight;
        cold *= 1.0f - placeWeight;
    }
    float t = 0.35f * noise(x * 0.0002 + 4234234, y * 0.0002 + 55543) + (2.0f * hot + 0.5f) -
              cold;
    return clamp01(t);
}

float BiomeSample::humidity() const
{
    // The dry family uses familyFalloff here, so it fades sooner than the same family does in
    // hotWeight.
    float dry = weightOfFamily(*this, dryHotKinds, familyFalloff);
    float savannah = weightOfFamily(*this, kindBit(BiomeKind::Savannah), familyFalloff);
    float wet = weightOfFamily(*this, wetKinds, familyFalloff);
    float h = 0.35f * noise(x * 0.0002 + 6654, y * 0.0002 + 98883) + (1.5f * wet + 0.5f) -
              0.4f * savannah - 2.0f * dry;
    return clamp01(h);
}

float BiomeSample::elevation(PlaceKind placeKind, float placeWeight) const
{
    float e = 100.0f;
    float ocean = 0.0f;
    // Without an Ocean cell among the nine, the base stays at 100.
    if (nearestOfKind(BiomeKind::Ocean, ocean)) {
        // −1 where the nearest cell is Ocean, 1 once the ocean is far enough.
        float t = std::min(
            1.0f, 3.0f - 4.0f * std::max(0.0f, 1.0f - (ocean - nearestDistance) *
                                                         (1.0f / 67108864.0f)));
        float sign = t > 0.0f ? 1.0f : (t < 0.0f ? -1.0f : 0.0f);
        // The curve is applied to the size of t and the sign put back, so the coast is symmetric
        // about 0: a gap of 0 gives -100, 16777216 gives 0, and 33554432 or more gives 100.
        e = 100.0f * sign * smooth(std::fabs(t));
    }
    float mountains = 0.0f;
    if (nearestOfKind(BiomeKind::Mountains, mountains)) {
        // The factor 0.0003 lets this uplift begin farther out than mountainsWeight, which uses
        // 0.0004.
        float m = std::max(0.0f, 1.0f - (mountains - nearestDistance) * 0.0003f * 0.0003f);
        e += (noise(x * 0.0015 + 6667, y * 0.0015 + 33322) + 1.0f) * smooth(m) * 100.0f;
    }
    e += 20.0f * noise(x * 0.001 + 247412, y * 0.001 + 8128321);

    if (placeKind != PlaceKind::None && placeKind != PlaceKind::Canyon &&
        placeKind != PlaceKind::Hill && placeWeight > 0.0f) {
        // The inner half of a place is lifted to at least height 1.
        float s = std::min(1.0f, 2.0f * placeWeight);
        // For e = -40 and place weight 0.25, s and smooth(s) are both 0.5, so e becomes -40 + 0.5
        // * 41 = -19.5. Ground already at 1 or above is left alone.
        if (e < 1.0f)
            e += smooth(s) * (1.0f - e);
    } else if (placeKind == PlaceKind::Canyon) {
        e -= 50.0f * placeWeight;
    } else if (placeKind == PlaceKind::Hill) {
        e += 50.0f * placeWeight;
    }
    return e;
}

float World::dryness(int32_t x, int32_t y, float humidity, float hotWeight) const
{
    // The sum is formed in double and is not clamped. Widening 0.3f keeps its float rounding;
    // writing 0.3 instead would change the result slightly.
    double d = static_cast<double>(0.3f) *
                   (noise(x * 0.01 + 647646, y * 0.01 + 84373) + (1.5 - humidity)) +
               hotWeight + 0.2 * noise(x * 0.02 + 43234, y * 0.02 + 5345345) +
               0.1 * noise(x * 0.05 + 77878, y * 0.05 + 9888);
    return static_cast<float>(d);
}

} // namespace zarn
