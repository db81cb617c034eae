/*
 * Computes how strongly rivers, lava and dark rivers cut into a block's land. Each weight follows
 * one path: a noise sum becomes a channel profile, is squared and scaled by the surrounding land,
 * is adjusted for the place there and finally gives way to roads. Road, land and place values must
 * be sampled first, as the caller passes them in. With the road factor last, roads also cut
 * through lakes and moats.
 */
#include "world/world.h"
#include "worldgen/landscape/landscape_math.h"
#include "worldgen/landscape/region_cache.h"

#include <algorithm>
#include <cmath>

// Rivers, lava streams and dark rivers: one ridged noise pattern each, high
// along the zero lines of a sum of three noises.
namespace zarn {
namespace {

using landscape::clamp01;
using landscape::cubed;
using landscape::noise;
using landscape::squared;

struct ChannelNoise {
    double scaleA, offsetAX, offsetAY;
    double scaleB, offsetBX, offsetBY;
    double offsetCX, offsetCY; // C has scale 0.01
};

constexpr ChannelNoise riverNoise = {0.0025, 23123, 42432, 0.0005, 23123, 42432, 23123, 42432};
constexpr ChannelNoise wetlandRiverNoise = {0.0025, 53455,  6547,    0.0005,
                                            5553445, 123321, 6455445, 33223};
constexpr ChannelNoise lavaNoise = {0.0023, 330003, 323322, 0.00045, 88989, 1001, 558587, 198743};
constexpr ChannelNoise darkRiverNoise = {0.0025, 5253, 809834, 0.0005, 6664, 7567567, 80084, 5664};

// |0.5·A + B + 0.1·C|
float channelSum(const ChannelNoise& n, int32_t x, int32_t y)
{
    float a = noise(x * n.scaleA + n.offsetAX, y * n.scaleA + n.offsetAY);
    float b = noise(x * n.scaleB + n.offsetBX, y * n.scaleB + n.offsetBY);
    float c = noise(x * 0.01 + n.offsetCX, y * 0.01 + n.offsetCY);
    return std::fabs(0.5f * a + b + 0.1f * c);
}

// The profile is 1 at w = 0 and falls straight to 0.5 at w = 0.1, then flattens before dropping
// off. At w = 0.3, p is 1.5 and c is 1 - (0.125 + 0.5) = 0.375.
float channelFromSum(float w)
{
    float p = 5.0f * w;
    float c = 1.0f - (p > 0.5f ? cubed((p - 0.5f) * 0.5f) + 0.5f : p);
    return std::max(0.0f, c);
}

// Channels give way to roads.
float roadFactor(float road) { return 1.0f - clamp01((road - 0.4f) * 10.0f); }

// Channels fade out inside places.
float placeFade(float placeWeight) { return 1.0f - clamp01((placeWeight - 0.1f) * 10.0f); }

// A ring of water (or lava) three quarters of the radius out.
float moat(const PlaceSample& place)
{
    float r = static_cast<float>(place.radius);
    // distance is squared, hence r * r. A radius of 0 also leaves here, before the division below.
    if (!(place.distance < r * r))
        return 0.0f;
    float d = std::sqrt(place.distance);
    // With r = 100 the ring peaks at 75 blocks, is 0.5625 at 62.5 and 87.5, and ends at 50 and
    // 100.
    float t = std::min(1.0f, std::fabs((d - 0.75f * r) / (0.25f * r)));
    return squared(1.0f - t * t);
}

bool moatIsLava(const World& world, const PlaceSample& place)
{
    // The place's centre decides, not the block, so a ring is water or lava along its whole
    // length.
    GridPoint cell = placeCentreBiomeCell(world, {place.centreX, place.centreY});
    return world.biomeKindOfCell(cell) == BiomeKind::Firelands;
}

} // namespace

float World::riverWeight(int32_t x, int32_t y, float road, float firelands, float darkLands,
                         float wetlands, const PlaceSample& place) const
{
    float h = 0.0f;
    if (firelands < 0.5f && darkLands < 0.5f) {
        float w = channelSum(riverNoise, x, y);
        // At wetlands = 1 this multiplies the two sums, giving 0 on the lines of either net.
        if (wetlands > 0.00001f) // a second river net in the wetlands
            w *= 1.0f - (1.0f - channelSum(wetlandRiverNoise, x, y)) * wetlands;
        float c = channelFromSum(w);
        // Both factors reach 0 at a weight of 0.5, so the guard above leaves no step.
        h = (1.0f - std::min(1.0f, 2.0f * firelands)) * (c * c) *
            (1.0f - std::min(1.0f, 2.0f * darkLands));
    }
    if (place.kind == PlaceKind::Lake) {
        h += (1.0f - h) * std::max(0.0f, (place.weight - 0.4f) / 0.6f);
    } else {
        h *= squared(placeFade(place.weight));
        // Added after the fade, which would otherwise erase the moat inside its place.
        if (place.kind != PlaceKind::None && place.subKind == PlaceSubKind::Moat &&
            !moatIsLava(*this, place))
            h += moat(place) * (1.0f - h);
    }
    return roadFactor(road) * h;
}

float World::lavaWeight(int32_t x, int32_t y, float road, float firelands, float mountains,
                        const PlaceSample& place) const
{
    float e = 0.0f;
    if (firelands > 0.5f) {
        float c = channelFromSum(channelSum(lavaNoise, x, y));
        e = (c * c) * (firelands - 0.5f) * 2.0f * (1.0f - mountains);
    }
    if (place.kind == PlaceKind::LavaLake) {
        e += (1.0f - e) * std::max(0.0f, (place.weight - 0.4f) / 0.6f);
    } else if (place.kind == PlaceKind::Volcano) {
        // Not clamped: the crater's lava exceeds 1 at the core.
        float k = 0.3f * static_cast<float>(place.radius);
        // With radius 100, k is 30, and 15 blocks from the centre this adds 1 - 225 / 900 = 0.75.
        if (place.distance < k * k)
            e += 1.0f - place.distance / (k * k);
    } else {
        e *= squared(placeFade(place.weight));
        if (place.kind != PlaceKind::None && place.subKind == PlaceSubKind::Moat &&
            moatIsLava(*this, place))
            e += moat(place) * (1.0f - e);
    }
    return roadFactor(road) * e;
}

float World::darkRiverWeight(int32_t x, int32_t y, float road, float darkLands, float mountains,
                             const PlaceSample& place) const
{
    float e = 0.0f;
    if (darkLands > 0.5f) {
        float c = channelFromSum(channelSum(darkRiverNoise, x, y));
        e = (c * c) * (darkLands - 0.5f) * 2.0f * (1.0f - mountains);
    }
    // Places add no dark river of their own; from weight 0.2 the fade removes it entirely.
    if (place.kind != PlaceKind::None)
        e *= squared(placeFade(place.weight));
    return roadFactor(road) * e;
}

} // namespace zarn
