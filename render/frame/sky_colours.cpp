/*
 * Works out the sky, fog, sun and light colours for one position and moment. The landscape at the
 * position is sampled once, then bends a fresh set of keyframes, four for the sky and three for
 * the lights. The day factor afterwards picks two neighbouring keyframes and mixes them. Water and
 * the status effect act last, on the mixed result. Nothing is kept between calls, so changes to
 * the keyframes never pile up.
 */
#include "render/frame/sky_colours.h"

#include "core/math/floor_divide.h"
#include "core/math/position_units.h"
#include "world/world.h"
#include "worldgen/landscape/biome_sample.h"
#include "worldgen/places/place_sample.h"

#include <algorithm>
#include <cmath>

namespace gfx {

namespace {

using quoral::Vector4f;

// The weight is not clamped: one outside 0 to 1 overshoots the two colours, so callers must keep
// it in range. At 1 the result is b alone.
Vector4f lerp(const Vector4f& a, const Vector4f& b, float k)
{
    return Vector4f(a.x * (1.0f - k) + b.x * k, a.y * (1.0f - k) + b.y * k, a.z * (1.0f - k) + b.z * k,
                    a.w * (1.0f - k) + b.w * k);
}

void blend(Vector4f& c, const Vector4f& target, float w)
{
    c = lerp(c, target, w);
}

// Ambient keyframes are blended on red, green and blue alone.
void blendRgb(Vector4f& c, float r, float g, float b, float w)
{
    // The target borrows the colour's own fourth component, so mixing leaves that one as it was.
    c = lerp(c, Vector4f(r, g, b, c.w), w);
}

// The fourth component is scaled too, so a factor of 0 gives zero in all four.
Vector4f scaled(const Vector4f& c, float k)
{
    return Vector4f(c.x * k, c.y * k, c.z * k, c.w * k);
}

// One keyframe of the sky; sky 2 at night and every sun are never modified.
struct SkyKey {
    Vector4f sky1, sky2, fog;
};

struct LightKey {
    // The ambient's fourth component never reaches the result, where chooseLights puts the day
    // factor instead. It still matters in modifyLights, which derives a front light from it.
    Vector4f front, ambient;
};

const Vector4f twilightSun(1.5f, 0.85f, 0.25f, 1.0f);
const Vector4f daySun(1.5f, 1.3f, 0.4f, 1.0f);

struct Landscape {
    float temperature = 0, humidity = 0, firelands = 0, darkLands = 0, enchanted = 0;
    zarn::PlaceSample place;
    int32_t bx = 0, by = 0;
};

// The place has to be sampled before the temperature and the land weights are asked for, since
// those take its kind and weight.
Landscape sampleLandscape(const zarn::World& world, const zarn::WorldPosition& p)
{
    Landscape l;
    l.bx = zarn::fixedTruncatedToBlock(p.x);
    l.by = zarn::fixedTruncatedToBlock(p.y);
    zarn::BiomeSample biomes;
    world.sampleBiomes(l.bx, l.by, biomes);
    world.samplePlace(l.bx, l.by, l.place);
    l.temperature = biomes.temperature(l.place.kind, l.place.weight);
    l.humidity = biomes.humidity();
    const float h = world.terrainHeight(l.bx, l.by, 0);
    // Below height 20 the climate fades toward dry and cold: at height 10 a humidity of 0.8
    // becomes 0.4 and a temperature of 0.9 becomes 0.45, and at 0 or less both are 0. Scaling
    // humidity alone would push hot, low ground into the hot and dry sky of modifySkies.
    if (h < 20.0f) {
        const float f = std::max(h / 20.0f, 0.0f);
        l.humidity = l.humidity * f;
        l.temperature = l.temperature * f;
    }
    l.firelands = biomes.firelandsWeight(l.place.kind, l.place.weight);
    l.darkLands = biomes.darkLandsWeight(l.place.kind, l.place.weight);
    l.enchanted = l.place.kind == zarn::PlaceKind::EnchantedForest ? l.place.weight : 0.0f;
    return l;
}

// Night, low twilight, high twilight, day.
void modifySkies(SkyKey k[4], const Landscape& l, bool longFlight)
{
    const float H = l.humidity, T = l.temperature;
    if (H > 0.5f) {
        // Humidity 0.75 gives s = 0.5. These lines assign instead of blending, and their first
        // colours repeat the day keyframe set in skyColours; change both together, or the sky
        // jumps as humidity crosses 0.5.
        const float s = (H - 0.5f) * 2.0f;
        k[3].sky1 = lerp({0, 0.6f, 1, 1}, {0, 0.6f, 0.8f, 1}, s);
        k[3].sky2 = lerp({0, 0, 0.8f, 1}, {0, 0.5f, 0.5f, 1}, s);
        k[3].fog = lerp({0, 0.1f, 1, 1}, {0, 0.6f, 0.65f, 1}, s);
    }
    if (T > 0.8f && H < 0.4f) {
        // The factor 4 brings full strength early: humidity 0.2 and temperature 0.85 give 0.5 *
        // 0.25 * 4 = 0.5, and at temperature 0.9 the weight is already 1.
        const float w = std::min(1.0f, (1.0f - H / 0.4f) * ((T - 0.8f) / 0.2f) * 4.0f);
        blend(k[3].sky1, {0.6f, 0.8f, 1, 1}, w);
        blend(k[3].sky2, {0.1f, 0.4f, 1, 1}, w);
        blend(k[3].fog, {0.8f, 0.5f, 0.7f, 1}, w);
    }
    if (const float w = l.firelands; w > 0.001f) {
        blend(k[0].sky1, {0.06f, 0, 0.03f, 1}, w);
        blend(k[1].sky1, {0.8f, 0.1f, 0, 1}, w);
        blend(k[2].sky1, {0.8f, 0.1f, 0, 1}, w);
        blend(k[3].sky1, {1, 0, 0, 1}, w);
        blend(k[1].sky2, {0.2f, 0.2f, 0.2f, 1}, w);
        blend(k[2].sky2, {0.2f, 0.2f, 0.2f, 1}, w);
        blend(k[3].sky2, {0.4f, 0.2f, 0.2f, 1}, w);
        blend(k[0].fog, {0.1f, 0, 0, 1}, w);
        blend(k[1].fog, {0.3f, 0.1f, 0, 1}, w);
        blend(k[2].fog, {0.3f, 0, 0, 1}, w);
        blend(k[3].fog, {0.3f, 0, 0, 1}, w);
    }
    if (const float w = l.darkLands; w > 0.001f) {
        blend(k[1].sky1, {0.3f, 0.1f, 0.4f, 1}, w);
        blend(k[2].sky1, {0.1f, 0.6f, 0.3f, 1}, w);
        blend(k[3].sky1, {0.2f, 0.6f, 0.4f, 1}, w);
        blend(k[1].sky2, {0.2f, 0.2f, 0.2f, 1}, w);
        blend(k[2].sky2, {0, 0.05f, 0.1f, 1}, w);
        blend(k[3].sky2, {0, 0.1f, 0.2f, 1}, w);
        blend(k[0].fog, {0.1f, 0.15f, 0.2f, 1}, w);
        blend(k[1].fog, {0.4f, 0.2f, 0.5f, 1}, w);
        blend(k[2].fog, {0.4f, 0.1f, 0.8f, 1}, w);
        blend(k[3].fog, {0.4f, 0.1f, 0.8f, 1}, w);
    }
    if (const float p = l.enchanted; p > 0.001f) {
        blend(k[2].sky1, {0.8f, 0.2f, 1, p}, p);
        blend(k[3].sky1, {1, 0.6f, 1, 1}, p);
        blend(k[1].sky2, {0.1f, 0.5f, 0.8f, 1}, p);
        blend(k[2].sky2, {0, 0.5f, 1, 1}, p);
        blend(k[3].sky2, {0, 0.6f, 1, 1}, p);
        blend(k[2].fog, {0.6f, 0.3f, 1, 1}, p);
        blend(k[3].fog, {0.6f, 0.3f, 1, 1}, p);
    }
    if (longFlight) {
        // The fog takes the first sky colour before that colour is blackened below; the other way
        // round the fog would be black as well.
        k[0].fog = k[0].sky1;
        k[2].fog = k[2].sky1;
        k[3].fog = k[3].sky1;
        const Vector4f black(0, 0, 0, 1);
        k[0].sky1 = k[2].sky1 = k[2].sky2 = k[3].sky1 = k[3].sky2 = black;
    }
}

void chooseSky(const SkyKey k[4], float D, SkyColours& out)
{
    auto take = [&](const SkyKey& a, const SkyKey& b, float f) {
        out.skyColour1 = lerp(a.sky1, b.sky1, f);
        out.skyColour2 = lerp(a.sky2, b.sky2, f);
        out.fogColour = lerp(a.fog, b.fog, f);
    };
    if (D <= 0.2f) {
        // The night keyframe holds alone until D = 0.15, then gives way over the last quarter of
        // the range: D = 0.175 gives f = 0.5 and D = 0.2 gives 1, where the next branch starts.
        // The sun is scaled by the same f, so it is zero for as long as the night holds.
        const float f = std::max(0.0f, 1.0f - (1.0f - D / 0.2f) * 4.0f);
        take(k[0], k[1], f);
        out.sunColour = scaled(twilightSun, f);
    } else if (D <= 0.6f) {
        take(k[1], k[2], (D - 0.2f) / 0.4f);
        out.sunColour = twilightSun;
    } else if (D <= 0.75f) {
        // D = 0.675 is halfway, f = 0.5. At 0.75 f reaches 1, which meets the plain day keyframe
        // of the last branch without a step.
        const float f = (D - 0.6f) / 0.15f;
        take(k[2], k[3], f);
        out.sunColour = lerp(twilightSun, daySun, f);
    } else {
        take(k[3], k[3], 0.0f);
        out.sunColour = daySun;
    }
}

// Night, middle, day.
void modifyLights(const zarn::World& world, LightKey k[3], const Landscape& l, const zarn::Block& here)
{
    if (here.hasFlag(0x20)) {
        const int32_t rx = zarn::floorDivide(l.bx, 1024), ry = zarn::floorDivide(l.by, 1024);
        const zarn::PlaceKind dungeon = world.dungeonKind(rx, ry, l.place.kind, l.place.grouped != 0);
        const bool cave = dungeon == zarn::PlaceKind::Shrine || dungeon == zarn::PlaceKind::Grotto;
        const float a[3] = {cave ? 0.1f : 0.25f, cave ? 0.3f : 0.1f, cave ? 0.4f : 0.5f};
        k[2].ambient = Vector4f(a[0], a[1], a[2], 1.0f);
        // By day ambient and front add up to 1.5 in each channel, so an ambient of 0.25 leaves a
        // front of 1.25. The middle keyframe below takes nine tenths of the ambient and adds up to
        // 1. The night keyframe is left alone.
        k[2].front = Vector4f(1.5f - a[0], 1.5f - a[1], 1.5f - a[2], 0.0f);
        k[1].ambient = Vector4f(0.9f * a[0], 0.9f * a[1], 0.9f * a[2], k[1].ambient.w);
        k[1].front = Vector4f(1.0f - 0.9f * a[0], 1.0f - 0.9f * a[1], 1.0f - 0.9f * a[2], 0.1f);
    }
    if (l.humidity < 0.3f) {
        // Humidity 0.15 gives s = 0.5, and 0 gives the full dry colour.
        const float s = 1.0f - l.humidity / 0.3f;
        k[2].ambient.w = 1.0f;
        blend(k[2].ambient, {0.3f, 0.3f, 0.2f, 1}, s);
        // Refers to the ambient already blended, so the front is its complement to 1. This also
        // replaces the front set for a flagged block above, whose sum was 1.5.
        const Vector4f& a = k[2].ambient;
        k[2].front = Vector4f(1.0f - a.x, 1.0f - a.y, 1.0f - a.z, 1.0f - a.w);
    }
    if (const float w = l.firelands; w > 0.001f) {
        blend(k[0].front, {1, 0.8f, 0.1f, 1}, w);
        blend(k[1].front, {1, 1, 0, 1}, w);
        blend(k[2].front, {1.1f, 1, 0.1f, 1}, w);
        blendRgb(k[0].ambient, 0.1f, 0.05f, 0, w);
        blendRgb(k[1].ambient, 0.3f, 0.2f, 0.1f, w);
        blendRgb(k[2].ambient, 0.4f, 0.3f, 0.2f, w);
    }
    if (const float w = l.darkLands; w > 0.001f) {
        blend(k[1].front, {0.2f, 0.4f, 0.4f, 1}, w);
        blend(k[2].front, {0.2f, 0.2f, 0.9f, 1}, w);
        blendRgb(k[0].ambient, 0.1f, 0.1f, 0.2f, w);
        blendRgb(k[0].ambient, 0, 0.01f, 0.01f, w);
        blendRgb(k[1].ambient, 0.2f, 0.2f, 0.3f, w);
        blendRgb(k[2].ambient, 0.2f, 0.2f, 0.3f, w);
    }
    if (const float p = l.enchanted; p > 0.001f) {
        blend(k[1].front, {0.9f, 0.7f, 0.6f, 1}, p);
        blend(k[2].front, {0.9f, 0.7f, 0.6f, 1}, p);
        blendRgb(k[1].ambient, 0.3f, 0.5f, 0.5f, p);
        blendRgb(k[2].ambient, 0.3f, 0.5f, 0.5f, p);
    }
}

void chooseLights(const LightKey k[3], float D, SkyColours& out)
{
    // The back light has fixed keyframes: landscape and climate do not change it.
    const Vector4f backs[3] = {{0.05f, 0.05f, 0.3f, 1}, {0.25f, 0.25f, 0.25f, 1}, {0.5f, 0.5f, 0.5f, 1}};
    if (D <= 0.5f) {
        const float u = 2.0f * D;
        out.lightFrontColour = lerp(k[0].front, k[1].front, u);
        out.lightBackColour = lerp(backs[0], backs[1], u);
        out.ambientColour = lerp(k[0].ambient, k[1].ambient, u);
    } else {
        // The fourth power moves quickly away from the middle keyframe and settles slowly into the
        // day: D = 0.625 already gives 1 - 0.75^4, about 0.68.
        const float w = 1.0f - std::pow(1.0f - 2.0f * (D - 0.5f), 4.0f);
        out.lightFrontColour = lerp(k[1].front, k[2].front, w);
        out.lightBackColour = lerp(backs[1], backs[2], w);
        out.ambientColour = lerp(k[1].ambient, k[2].ambient, w);
    }
    // Overwrites the mixed fourth component, so it has to follow both branches.
    out.ambientColour.w = D;
}

// With 60000 ms or more remaining the weight is 0, at 58500 it is 0.5, and from 57000 down it
// stays 1 until the effect ends, with no fading out here. The sun colour is not touched.
void applyStatusEffect19(SkyColours& out, int32_t remainingMs)
{
    // The weight grows over the effect's first three seconds; held to 0 … 1
    // so a longer effect never pushes the colours away from its targets.
    const float f = std::clamp((60000.0f - float(remainingMs)) / 3000.0f, 0.0f, 1.0f);
    blend(out.skyColour1, {0.9f, 1, 1, 1}, f);
    blend(out.fogColour, {0.9f, 1, 1, 1}, f);
    blend(out.skyColour2, {0, 0, 0, 1}, f);
    blend(out.lightFrontColour, {0.05f, 0.1f, 1, 1}, f);
    blend(out.lightBackColour, {0.05f, 0.1f, 1, 1}, f);
    // The target's fourth component is 1, so at full weight the ambient no longer carries the time
    // of day there.
    blend(out.ambientColour, {0.01f, 0.05f, 0.2f, 1}, f);
}

} // namespace

float dayFactor(double timeOfDay)
{
    // Distance from noon, 0 at noon and 1 at midnight. Six in the morning gives a = 0.5 and a
    // factor of 0.875^4, about 0.59. The time must stay within one day: beyond it a passes 1, and
    // the even power makes the factor rise again.
    const double a = std::fabs(2.0 * timeOfDay / 86400000.0 - 1.0);
    return std::pow(1.0f - std::pow(float(a), 3.0f), 4.0f);
}

SkyColours skyColours(const zarn::World& world, const zarn::WorldPosition& p, const SkyConditions& c)
{
    const float D = dayFactor(c.timeOfDay);
    const Landscape l = sampleLandscape(world, p);

    // Night, low twilight, high twilight and day, each as first sky colour, second sky colour and
    // fog; modifySkies and chooseSky rely on this order.
    SkyKey sky[4] = {
        {{0, 0.03f, 0.15f, 1}, {0, 0, 0, 1}, {0, 0.1f, 0.1f, 1}},
        {{1, 0.5f, 0.1f, 1}, {0.5f, 0.2f, 0.8f, 1}, {1, 0.5f, 0.2f, 1}},
        {{1, 0.95f, 0.5f, 1}, {0.3f, 0.5f, 1, 1}, {0.7f, 0.6f, 0.3f, 1}},
        {{0, 0.6f, 1, 1}, {0, 0, 0.8f, 1}, {0, 0.1f, 1, 1}},
    };
    modifySkies(sky, l, c.onLongFlight);
    SkyColours out;
    chooseSky(sky, D, out);

    LightKey light[3] = {
        {{0.04f, 0.05f, 0.1f, 1}, {0.05f, 0.075f, 0.1f, 0}},
        {{0.65f, 0.6f, 0.15f, 1}, {0.15f, 0.2f, 0.75f, 0}},
        {{0.75f, 0.7f, 0.3f, 1}, {0.25f, 0.3f, 0.7f, 0}},
    };
    modifyLights(world, light, l, c.blockAtPosition);
    chooseLights(light, D, out);

    // In water both sky colours and the fog become the second sky colour. This comes before the
    // status effect, which then blends over the result instead of being overwritten.
    if (c.blockAtPosition.type == zarn::BlockType::water)
        out.fogColour = out.skyColour1 = out.skyColour2;
    if (c.hasStatusEffect19)
        applyStatusEffect19(out, c.statusEffect19RemainingMs);
    return out;
}

} // namespace gfx
