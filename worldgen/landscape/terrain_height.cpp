/*
 * Builds the height of the ground at a column from biome, place and channel weights. terrainHeight
 * samples the column and hands the weights to composeHeight, which starts from the biome elevation
 * and adds, in this order, the place's lift, hills, terraces, place variants, ridges, the lowering
 * for water and roads, and optionally strata. Several stages scale themselves by the running
 * height, so swapping stages changes the result. The flags let callers leave stages out.
 */
#include "core/math/float_to_int.h"
#include "core/math/position_units.h"
#include "core/random/position_hash.h"
#include "world/world.h"
#include "worldgen/landscape/landscape_math.h"
#include "worldgen/landscape/spiral_mound.h"

#include <algorithm>
#include <cmath>

namespace zarn {
namespace {

using landscape::bits;
using landscape::clamp01;
using landscape::cubed;
using landscape::fourth;
using landscape::noise;
using landscape::smooth;
using landscape::squared;

// Places that take their shape from elsewhere and are not levelled.
bool keepsOwnGround(PlaceKind kind)
{
    return kind == PlaceKind::ManaPump || kind == PlaceKind::Rock || kind == PlaceKind::Canyon ||
           kind == PlaceKind::Beach;
}

// Places levelled flat across their inner half.
bool isLevelledFlat(PlaceKind kind)
{
    return kind == PlaceKind::Castle || kind == PlaceKind::Lake || kind == PlaceKind::LavaLake ||
           kind == PlaceKind::Arena;
}

// What the place itself does to the ground: how much of the hills and
// terraces it keeps, and its own lift.
struct PlaceLift {
    float relief = 1.0f;    // r: how much terraces remain
    float hills = 1.0f;     // U: how much hills remain
    bool lowCentre = false; // the centre lies below height 10
};

// Shifts h and scales base through its references, and returns the factors that composeHeight
// later applies to hills and terraces. At a weight of 0.0001 or less it touches neither and
// returns the neutral factors.
PlaceLift liftForPlace(const World& world, const PlaceSample& p, int32_t flags, float& h,
                       float& base)
{
    PlaceLift lift;
    float pw = p.weight;
    if (p.kind == PlaceKind::None || !(pw > 0.0001f))
        return lift;
    float R = static_cast<float>(p.radius);
    // Doubling the weight makes B reach 1 at weight 0.5, so whatever B scales is fully applied
    // across the place's inner half.
    float w2 = std::min(1.0f, 2.0f * pw);
    float B = smooth(w2);
    // The centre's elevation costs a sample; only the levelled kinds and a
    // pit read it, so only they pay for it.
    bool levelled = p.kind != PlaceKind::Mountain && p.kind != PlaceKind::Crater &&
                    p.kind != PlaceKind::Volcano && !keepsOwnGround(p.kind);
    float u = 10.0f;
    if (levelled || p.subKind == PlaceSubKind::Pit) {
        u = world.placeCentreElevation(p);
        if (u < 10.0f) {
            u = 10.0f;
            lift.lowCentre = true;
        }
    }
    if (p.kind == PlaceKind::Mountain) {
        if ((flags & World::skipPlaceLifts) == 0)
            h += 180.0f * (pw * pw);
    } else if (p.kind == PlaceKind::Crater) {
        // The rim rises to 0.1·R at weight 0.5, then the bowl sinks by up to 0.25·R: with R = 200
        // the rim adds 20 and the centre ends at 20 - 50 = -30.
        h += 0.1f * R * (w2 * w2) -
             0.25f * R * (1.0f - squared(1.0f - std::max(0.0f, 2.0f * (pw - 0.5f))));
        lift.relief = 1.0f - B;
    } else if (p.kind == PlaceKind::Volcano) {
        // The cone tops out at 180 when the weight reaches 0.85; beyond that the mouth sinks by up
        // to 20, leaving 160 at the centre.
        h += 180.0f * cubed(std::min(1.0f, pw / 0.85f)) -
             20.0f * (1.0f - squared(1.0f - std::max(0.0f, (pw - 0.85f) / 0.15f)));
        lift.relief = 1.0f - B;
    } else if (levelled) {
        lift.relief = 1.0f - B;
        if (base > 10.0f)
            base += (10.0f - base) * B;
        if (isLevelledFlat(p.kind)) {
            lift.hills = 1.0f - B;
            h += (u - h) * B;
        } else {
            h += (u - h) * pw;
        }
    }
    return lift;
}

// Up to three 20-block terrace steps over the hills.
float terraces(int32_t x, int32_t y, float v, float T, float ridge, const PlaceSample& p)
{
    struct Step {
        float threshold;
        double offsetX;
        double offsetY;
    };
    static constexpr Step steps[3] = {{0.0f, 7743, 98834}, {0.5f, 6777, 8887}, {0.75f, 2133, 444}};
    float c = p.kind == PlaceKind::Canyon ? std::min(1.0f, 2.0f * p.weight) : 0.0f;
    float E = std::max(0.0f, 1.0f - 2.0f * ridge);
    for (const Step& step : steps) {
        if (!(T > step.threshold))
            continue;
        float D = clamp01(noise(x * 0.005 + step.offsetX, y * 0.005 + step.offsetY) + c);
        // Each step fades in over 0.05 of T past its threshold: T = 0.52 is 0.02 past 0.5, so I =
        // 0.6 and the second step has 0.64 of its 20 blocks before E and D scale it.
        float I = 1.0f - std::min(1.0f, 20.0f * (T - step.threshold));
        v += (1.0f - I * I) * 20.0f * E * (D * D);
    }
    return v;
}

// A plateau 0.15·R high within 0.5·R.
float raisedBase(float v, const PlaceSample& p)
{
    float R = static_cast<float>(p.radius);
    float F = 0.7f * R;
    float G = 0.5f * R;
    if (p.distance < F * F) {
        float t = std::min(1.0f, 1.0f - (std::sqrt(p.distance) - G) / (F - G));
        v += smooth(t) * (F - G) * 0.75f;
    }
    return v;
}

// A ring trench around a central pillar.
float pit(int32_t x, int32_t y, float v, const PlaceSample& p)
{
    float R = static_cast<float>(p.radius);
    int32_t ri = truncateToInt32(0.3f * R);
    int32_t ro = truncateToInt32(0.75f * R);
    float ri2 = static_cast<float>(ri * ri);
    float ro2 = static_cast<float>(ro * ro);
    if (!(p.distance < ro2))
        return v;
    // g is the width of both walls, 5 to 55 blocks for noise in -1 to 1. With R = 200 and g = 30
    // the trench drops from 150 in to 120, lies 100 deep as far as 90, and climbs to the pillar's
    // edge at 60.
    float g = 25.0f * noise(x * 0.02 + 98453466, y * 0.02 + 8743) + 30.0f;
    float d = std::sqrt(p.distance);
    if (p.distance > squared(static_cast<float>(ro) - g))
        v -= 100.0f * squared((static_cast<float>(ro) - d) / g);
    else if (p.distance > ri2)
        v -= 100.0f * squared(std::min(1.0f, (d - static_cast<float>(ri)) / g));
    return v;
}

// A ramp of Np blocks per turn climbing toward the centre.
float spiralMound(const World& world, int32_t x, int32_t y, float v, const PlaceSample& p)
{
    float R = static_cast<float>(p.radius);
    float E = 0.6f * R;
    if (!(p.distance < E * E))
        return v;
    PlaceOffset o = world.placeDisplacement(x, y);
    // The subtraction is done in 64-bit fixed point, so large world coordinates lose no precision
    // before the small difference becomes a float.
    float dx = fixedToFloat((static_cast<int64_t>(x) - p.centreX) * fixedOne +
                            fixedFromFloat(o.x));
    float dy = fixedToFloat((static_cast<int64_t>(y) - p.centreY) * fixedOne +
                            fixedFromFloat(o.y));
    int32_t gx = floorDivide(x, 1024);
    int32_t gy = floorDivide(y, 1024);
    // Snapping to the even region, such as 5 to 4 or -3 to -4, gives all columns of a grouped
    // place the same hashes, and so one unbroken ramp.
    if (p.grouped != 0) {
        gx = 2 * floorDivide(gx, 2);
        gy = 2 * floorDivide(gy, 2);
    }
    return v + spiralMoundRise(dx, dy, E, {gx, gy});
}

float placeVariant(const World& world, int32_t x, int32_t y, float v, const PlaceSample& p,
                   bool lowCentre)
{
    switch (p.subKind) {
    case PlaceSubKind::RaisedBase:
        return raisedBase(v, p);
    case PlaceSubKind::Pit:
        // liftForPlace levels a centre under 10 up to 10; no pit is dug there.
        return lowCentre ? v : pit(x, y, v, p);
    case PlaceSubKind::SpiralMound:
        return spiralMound(world, x, y, v, p);
    default:
        return v;
    }
}

// Tall ridges cut back in whole-block ledges, the last touch of the height.
float cutStrata(const World& world, int32_t x, int32_t y, float v, float C, const PlaceSample& p)
{
    float o = world.outcropWeight(x, y, p.kind, p.weight);
    if (o <= 0.0f || v <= C)
        return v;
    float Lb = 20.0f * (noise(x * 0.01 + 7474, y * 0.01 + 98984) + 1.0f) + C;
    float sc = 0.025f * noise(x * 0.02 + 8744, y * 0.02 + 904) + 0.06f;
    float z = std::floor(v);
    // Walks down from the top until a level survives. The second factor grows by 0.1 a block, so
    // five blocks below v it is 1 and smooth(e) need only pass 0.5. At the latest the walk stops
    // at the first whole height not above C.
    for (;;) {
        float e = std::min(1.0f, std::fabs((z - Lb) * sc));
        e = 1.0f - (1.0f - e * e) * o;
        if (smooth(e) * ((v - z) * 0.1f + 0.5f) > 0.5f)
            return z;
        z -= 1.0f;
        if (z <= C)
            return z;
    }
}

} // namespace

float World::terrainHeight(int32_t x, int32_t y, int32_t flags) const
{
    BiomeSample S;
    PlaceSample P;
    sampleBiomes(x, y, S);
    samplePlace(x, y, P);
    float mountains = S.mountainsWeight();
    float elevation = S.elevation(P.kind, P.weight);
    float road = roadWeight(x, y, P.kind, P.weight);
    float firelands = S.firelandsWeight(P.kind, P.weight);
    float darkLands = S.darkLandsWeight(P.kind, P.weight);
    float wetlands = S.wetlandsWeight();
    float river = riverWeight(x, y, road, firelands, darkLands, wetlands, P);
    float lava = lavaWeight(x, y, road, firelands, mountains, P);
    float darkRiver = darkRiverWeight(x, y, road, darkLands, mountains, P);
    float ridge = ridgeWeight(x, y, elevation, mountains, river, lava, darkRiver, road, P);
    float dry = dryness(x, y, S.humidity(), S.hotWeight());
    return composeHeight(x, y, elevation, ridge, river, lava, darkRiver, dry, road, P, flags);
}

// unlowered, when given, receives the height with ridges but before the water lowering and the
// strata.
float World::composeHeight(int32_t x, int32_t y, float elevation, float ridge, float river,
                           float lava, float darkRiver, float dryness, float road,
                           const PlaceSample& P, int32_t flags, float* unlowered) const
{
    float h = elevation;
    float base = (noise(x * 0.005 + 3363, y * 0.005 + 7874) + 1.0f) * 25.0f - 10.0f;
    PlaceLift lift = liftForPlace(*this, P, flags, h, base);

    // Hills, kept off roads and channels.
    float R2 = std::min(1.0f, 2.0f * road);
    float W = (1.0f - std::min(1.0f, 2.0f * lava)) * (1.0f - std::min(1.0f, 2.0f * river)) *
              (1.0f - std::min(1.0f, 2.0f * darkRiver));
    // A full road still leaves k = 0.5, and the fourth power turns that into 1 - 0.0625 = 0.9375
    // of the hills; a channel weight of 0.5 removes them entirely.
    float k = (1.0f - R2 / 2.0f) * W * lift.hills;
    float v = std::max(h, -256.0f);
    v += (noise(x * 0.015 + 4447657, y * 0.015 + 87878) + 1.0f) * 0.5f * (1.0f - fourth(1.0f - k)) *
         clamp01(0.05f * v) * base;

    float T = (noise(x * 0.015 + 234234, y * 0.015 + 12233) +
               noise(x * 0.01 + 10943, y * 0.01 + 98433)) *
              (1.0f - R2) * W * lift.relief * clamp01(0.1f * v);
    if (T > 0.0f && ridge < 0.5f)
        v = terraces(x, y, v, T, ridge, P);

    // The strata start from here, whatever the flags.
    float C = v;
    if ((flags & (skipPlaceVariant | skipPlaceLifts)) == 0 && P.kind != PlaceKind::None)
        v = placeVariant(*this, x, y, v, P, lift.lowCentre);

    // The square starts from zero at ridge 0.5, so ridges join the ground without a step. Crest
    // noise counts only between 0.75 and 1, strongest at 0.875.
    if ((flags & skipPlaceLifts) == 0 && ridge > 0.5f) {
        float D = clamp01((ridge - 0.75f) * 4.0f);
        float Dm = std::min(1.0f, (1.0f - D) * 4.0f * D);
        v += (0.25f * noise(x * 0.01 + 8757, y * 0.01 + 9087) + 0.75f) * 100.0f *
                 squared(2.0f * (ridge - 0.5f)) +
             16.0f * std::max(0.0f, Dm) * ridgeCrestNoise(x, y);
    }

    if (unlowered)
        *unlowered = v;
    if ((flags & skipWaterLowering) == 0) {
        if (river > 0.5f) {
            // Depth grows from 2 at the bank: at river 0.75, G is 0.5, so with noise 0 and v at 5
            // or more the bed sinks 0.5 * 0.875 * 9.5 + 2, about 6.2. Ground at -5 or lower sinks
            // by just the 2.
            float G = 1.0f - 2.0f * (river - 0.5f);
            v -= (noise(x * 0.025 + 35, y * 0.025 + 8933) + 1.0f) * 0.5f * (1.0f - cubed(G)) *
                     9.5f * clamp01((v + 5.0f) * 0.1f) +
                 2.0f;
        } else if (lava > 0.5f || darkRiver > 0.5f) {
            v -= 2.0f;
        } else if (dryness > 0.5f || road > 0.5f || isShoreHeight(x, y, v)) {
            v -= 1.0f;
            if (ridge > 0.5f)
                v -= 1.0f;
        }
    }

    // C was taken before the lowering, so ground lowered to C or under is left uncut.
    if ((flags & rockStrata) != 0 && ridge > 0.5f)
        return cutStrata(*this, x, y, v, C, P);
    return v;
}

// Pulls a given height toward the place's centre, taken as at least 10. A castle at weight 0.5 is
// already at the centre's height; an arena at 0.5 has gone half way.
float World::levelToPlace(float height, const PlaceSample& place) const
{
    if (place.kind == PlaceKind::None || place.kind == PlaceKind::Mountain ||
        place.kind == PlaceKind::Volcano || keepsOwnGround(place.kind))
        return height;
    float pw = place.weight;
    float b = isLevelledFlat(place.kind) && place.kind != PlaceKind::Arena
                  ? smooth(clamp01(2.0f * pw))
                  : pw;
    if (b <= 0.0001f)
        return height;
    return height + (std::max(10.0f, placeCentreElevation(place)) - height) * b;
}

bool World::isShoreHeight(int32_t x, int32_t y, float height) const
{
    // The noise bound below can reach 20 at most, so higher ground is answered without sampling
    // it.
    if (height >= 20.0f)
        return false;
    if (height <= 0.0f)
        return true;
    return height < (noise(x * 0.02 + 7743, y * 0.02 + 8977) + 1.0f) * 10.0f;
}

float World::baseElevationAt(int32_t x, int32_t y) const
{
    BiomeSample S;
    PlaceSample P;
    sampleBiomes(x, y, S);
    samplePlace(x, y, P);
    return S.elevation(P.kind, P.weight);
}

} // namespace zarn
