// The colour and type of every terrain block: the surface of a column, the
// ground below it, and the colour families the painters borrow.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/math/floor_divide.h"
#include "core/random/simplex_noise.h"
#include "world/world.h"
#include "worldgen/cells/block_sample.h"

namespace zarn {

namespace {

using Colour = quoral::Vector3f;

float N(double u, double v) { return simplexNoise2D(u, v); }

// At t = 0 and t = 1 this form gives a or b exactly, so a full weight replaces the colour without
// a rounding remainder; t is not clamped.
float lerp(float a, float b, float t) { return a * (1.0f - t) + b * t; }

// Each channel c becomes c + (target − c)·a.
Colour toward(const Colour& c, const Colour& target, float a)
{
    return Colour(c.x + (target.x - c.x) * a, c.y + (target.y - c.y) * a,
                  c.z + (target.z - c.z) * a);
}

float fifthPower(float t) { return t * t * t * t * t; }

// The rock's streaks read noise of one horizontal coordinate and the height
// alone, so the columns of a zone share most of them: each thread keeps the
// last values it computed, bit for bit what the noise gives.
class StreakNoise {
public:
    // A hit returns the stored value without looking at u and v, so for one cache they must follow
    // from coordinate and z alone. A caller with another scale or offset needs a cache of its own.
    float operator()(int32_t coordinate, int32_t z, double u, double v)
    {
        // The casts to uint32_t keep a negative z from spreading its sign bits over the coordinate
        // in the upper half.
        const uint64_t key = (uint64_t{static_cast<uint32_t>(coordinate)} << 32) | static_cast<uint32_t>(z);
        // The top 10 bits of the product choose one of 1024 slots. Two keys that share a slot
        // overwrite each other, which costs a new noise call but never gives a wrong value, as the
        // whole key is compared.
        Entry& e = entries_[(key * 0x9E3779B97F4A7C15ull) >> (64 - bits)];
        if (!e.valid || e.key != key) {
            e = {key, N(u, v), true};
        }
        return e.value;
    }

private:
    struct Entry {
        uint64_t key = 0;
        float value = 0.0f;
        // Needed because key 0 is a real key, coordinate 0 at height 0: without the flag an
        // untouched entry would answer it with 0.
        bool valid = false;
    };
    static constexpr int bits = 10;
    Entry entries_[1 << bits];
};

// Two caches, because the same coordinate and height stand for different noise in each: the one
// keyed by y adds 98984 to its first argument. Being per thread, they are written without a lock.
thread_local StreakNoise streakAlongX; // keyed by y
thread_local StreakNoise streakAlongY; // keyed by x

} // namespace

Colour World::grassColour(int32_t x, int32_t y) const
{
    // Squaring t keeps c low over much of the land. d, from a noise four times finer, mixes two
    // greens: d = 1 with c = 0 gives (220, 260, 30), d = 0 with c = 1 gives (20, 150, 120).
    // Channels may pass 255 and are not clamped here.
    float t = (N(x * 0.005 + 343, y * 0.005 + 9233) + 1.0f) * 0.5f;
    float c = t * t;
    float d = (N(x * 0.02 + 6654, y * 0.02 + 778) + 1.0f) * 0.5f;
    float red = (220.0f - 100.0f * c) * d + (80.0f - 60.0f * c) * (1.0f - d);
    float green = 260.0f * d + (200.0f - 50.0f * c) * (1.0f - d);
    float blue = 30.0f * d + (40.0f + 80.0f * c) * (1.0f - d);
    return Colour(red, green, blue);
}

Colour World::rockColour(int32_t x, int32_t y, int32_t z, float temperature, float firelands,
                         float darkLands) const
{
    Colour base(210.0f, 210.0f, 210.0f);
    // Hot rock turns orange from 0.6 up and is fully so at 0.9, (320, 220, 80). At 0.6 the shift
    // is 0, so no edge shows.
    if (temperature > 0.6f) {
        float a = std::min(1.0f, (temperature - 0.6f) / 0.3f);
        base = Colour(210.0f + 110.0f * a, 210.0f + 10.0f * a, 210.0f - 130.0f * a);
    }
    // Streaks run horizontally through the rock.
    float m = 0.3f * 0.5f
        * ((streakAlongX(y, z, y * 0.1 + 98984, z * 0.4) + streakAlongY(x, z, x * 0.1, z * 0.4)) * 0.5f + 1.0f);
    // With both noises in −1 … 1, m lies in 0 … 0.3 and only brightens: at noise 0 it is 0.15, and
    // 210 becomes 241.5. Height is scaled by 0.4 against 0.1 along the ground, which is what
    // flattens the streaks.
    Colour c(base.x * (1.0f + m), base.y * (1.0f + m), base.z * (1.0f + m));
    // Green is darkened most and blue least: at full weight the factors are 0.6375, 0.5625 and
    // 0.75, which leaves a violet cast.
    if (darkLands > 0.001f) {
        float a = 1.0f - 0.25f * darkLands;
        c.x *= a * (1.0f - 0.15f * darkLands);
        c.y *= a * a;
        c.z *= a;
    }
    if (firelands > 0.001f) {
        // Glowing veins.
        float v = fifthPower(1.0f - std::fabs(std::min(1.0f, 0.5f * N(x * 0.04 + 8773, y * 0.04 + 99808) +
                                                                 N(x * 0.02, y * 0.02))));
        // The fifth power keeps the veins thin. They are brightest where the noise sum is 0, with
        // v = 1 and red 330; at a sum of 0.5, v is about 0.03 and red about 39. No noise here
        // reads z, so a vein goes straight down through the rock.
        c.x = lerp(c.x, 300.0f * v + 30.0f, firelands);
        c.y = lerp(c.y, 50.0f * v * (N(x * 0.1, y * 0.1) + 1.0f) + 30.0f, firelands);
        c.z = lerp(c.z, 30.0f, firelands);
    }
    return c;
}

Colour World::sandColour(int32_t x, int32_t y) const
{
    // s runs from 0 to 70 and is added to all three channels alike, so patches differ in
    // brightness.
    float s = 35.0f * (N(x * 0.03 + sandOffsetX(), y * 0.03 + sandOffsetY()) + 1.0f);
    return Colour(340.0f + s, 250.0f + s, 100.0f + s);
}

// The lava branch of terrainBlock computes this same formula by itself; change both together or
// borrowed colours stop matching the lava.
Colour World::lavaColour(int32_t x, int32_t y) const
{
    return Colour(255.0f, 50.0f * (N(x * 0.1, y * 0.1) + N(x * 0.05, y * 0.05)) + 50.0f, 20.0f);
}

// Matches the dark river branch of terrainBlock, which has its own copy of the formula.
Colour World::slimeColour(int32_t x, int32_t y) const
{
    return Colour(30.0f, 20.0f * N(x * 0.06, y * 0.06) + 120.0f, 40.0f);
}

Colour World::iceColour() const { return Colour(200.0f, 280.0f, 400.0f); }

// Returns a weight that is exactly 0 or 1. Each pair of heights may differ by less than 2 blocks.
float World::isIce(int32_t x, int32_t y, float temperature, float h1, float h2, float h3,
                   float h4) const
{
    // Only calm, level water freezes.
    if (!(temperature < 0.3f && std::fabs(h1 - h2) < 2.0f && std::fabs(h3 - h4) < 2.0f))
        return 0.0f;
    // The noise moves the freezing point between 0.15 and 0.25, which makes the ice edge ragged.
    // Below 0.1 the answer is yes either way, so the first test saves the noise call.
    if (temperature < 0.1f ||
        temperature < 0.05f * N(x * 0.05 + 8411122, y * 0.05 + 884646) + 0.2f)
        return 1.0f;
    return 0.0f;
}

// Stays within amplitude of base: 10 and 4 give 6 … 14.
float World::noiseOffset(int32_t x, int32_t y, int32_t base, int32_t amplitude) const
{
    return static_cast<float>(base) +
           static_cast<float>(amplitude) * N(x * 0.05 + 9076, y * 0.05 + 8998);
}

// The tints are laid one over another, so their order matters: sand, frost, dark lands, enchanted,
// and firelands last, which at weight 1 hides all the others.
Colour World::soilColour(int32_t x, int32_t y, int32_t z, float temperature, float humidity,
                         float firelands, float darkLands, float enchanted) const
{
    float o = (N(x * 0.015 + 1883, y * 0.015 + 98984) + 1.0f) * 0.5f;
    float lift = 30.0f * N(x * 0.01 + 431, y * 0.01 + 873);
    Colour c(260.0f + 150.0f * o + lift + 30.0f, 160.0f + 150.0f * o + lift + 30.0f,
             10.0f + lift + 30.0f);

    Colour sand = sandColour(x, y);
    // Sand fades out with the square of the height: all sand at z = 0 and below, three quarters at
    // 50, none at 100, where the test ends without a seam.
    if (z < 100) {
        float h = std::max(0.0f, static_cast<float>(z) / 100.0f);
        c = toward(c, sand, 1.0f - h * h);
    }
    // Either heat or drought makes the soil sandy. Temperature 0.9 with humidity 0.8 gives q =
    // 0.1, so two thirds sand.
    float q = std::min(1.0f - temperature, humidity);
    if (q < 0.3f)
        c = toward(c, sand, 1.0f - std::min(q / 0.3f, 1.0f));

    // The frost share grows from 0 at temperature 0.2 to 1 at 0. At 0.1 half the soil remains and
    // the other half is the mean of rock and ice.
    if (temperature < 0.2f) {
        float h = std::max(1.0f - 5.0f * temperature, 0.0f);
        Colour r = rockColour(x, y, z, temperature, firelands, darkLands);
        Colour ice = iceColour();
        c = Colour(c.x * (1.0f - h) + (r.x + ice.x) * h / 2.0f,
                   c.y * (1.0f - h) + (r.y + ice.y) * h / 2.0f,
                   c.z * (1.0f - h) + (r.z + ice.z) * h / 2.0f);
    }
    if (darkLands > 0.001f) {
        // Both tints read the noises surfaceBlock uses for the same lands, so soil and surface
        // change hue in the same places, though by different amounts.
        float a = 20.0f * (N(x * 0.01, y * 0.01) + 1.0f);
        float b = 20.0f * (N(x * 0.006 + 4343, y * 0.006 + 983) + 1.0f);
        c = toward(c, Colour(0.5f * a + 128.0f - 0.5f * b, 128.0f - 0.5f * b, a + 128.0f + b),
                   darkLands);
    }
    if (enchanted > 0.001f) {
        float a = 100.0f * (N(x * 0.01, y * 0.01) + 1.0f);
        float b = 50.0f * (N(x * 0.006 + 4343, y * 0.006 + 983) + 1.0f);
        c = toward(c, Colour(a + 128.0f - 0.5f * b, 128.0f, 0.5f * a + 128.0f + b), enchanted);
    }
    // The weight acts twice, inside rockColour and in this blend: at 0.5 the veins make up only a
    // quarter of the result.
    if (firelands > 0.001f)
        c = toward(c, rockColour(x, y, z, temperature, firelands, darkLands), firelands);
    return c;
}

// Each channel has its own noise and stays within 100 of 127, so 27 … 227.
Colour World::groundTint(int32_t x, int32_t y) const
{
    float s1 = N(x * 0.01 + 6577, y * 0.01 + 74765);
    float s2 = N(x * 0.01 + 7658, y * 0.01 + 3256);
    float s3 = N(x * 0.01 + 9434, y * 0.01 + 123123);
    return Colour(127.0f + 100.0f * s3, 127.0f + 100.0f * s2, 127.0f + 100.0f * s1);
}

BlockSample World::surfaceBlockAt(int32_t x, int32_t y, int32_t z) const
{
    BiomeSample S;
    PlaceSample P;
    sampleBiomes(x, y, S);
    samplePlace(x, y, P);
    return surfaceBlock(x, y, z, S.temperature(P.kind, P.weight), S.humidity(),
                        S.firelandsWeight(P.kind, P.weight), S.darkLandsWeight(P.kind, P.weight),
                        enchantedWeight(S, P.kind, P.weight));
}

// The weights of the height chain, run again here for the ridge.
BlockSample World::subsurfaceBlockAt(int32_t x, int32_t y, int32_t z) const
{
    BiomeSample S;
    PlaceSample P;
    sampleBiomes(x, y, S);
    samplePlace(x, y, P);
    const float firelands = S.firelandsWeight(P.kind, P.weight);
    // The order follows what each weight needs: the road goes into river, dark river and lava, and
    // those go into the ridge, which decides between rock and soil.
    const float road = roadWeight(x, y, P.kind, P.weight);
    const float darkLands = S.darkLandsWeight(P.kind, P.weight);
    const float mountains = S.mountainsWeight();
    const float wetlands = S.wetlandsWeight();
    const float river = riverWeight(x, y, road, firelands, darkLands, wetlands, P);
    const float enchanted = enchantedWeight(S, P.kind, P.weight);
    const float humidity = S.humidity();
    const float temperature = S.temperature(P.kind, P.weight);
    const float darkRiver = darkRiverWeight(x, y, road, darkLands, mountains, P);
    const float lava = lavaWeight(x, y, road, firelands, mountains, P);
    const float elevation = S.elevation(P.kind, P.weight);
    const float ridge = ridgeWeight(x, y, elevation, mountains, river, lava, darkRiver, road, P);
    return subsurfaceBlock(x, y, z, ridge, temperature, humidity, firelands, darkLands, enchanted);
}

// The place of the block's own region, weighed by distance alone: unlike a
// place sample there is no reach test.
Colour World::soilColourAt(int32_t x, int32_t y, int32_t z) const
{
    BiomeSample S;
    sampleBiomes(x, y, S);
    PlaceSample P;
    // Floor division keeps the regions even across zero: x = −1 falls in region −1, where
    // truncation would put it in region 0.
    regionPlace(floorDivide(x, 1024), floorDivide(y, 1024), P);
    placeWeightAt(x, y, P);
    return soilColour(x, y, z, S.temperature(P.kind, P.weight), S.humidity(),
                      S.firelandsWeight(P.kind, P.weight), S.darkLandsWeight(P.kind, P.weight),
                      enchantedWeight(S, P.kind, P.weight));
}

BlockSample World::surfaceBlock(int32_t x, int32_t y, int32_t z, float temperature,
                                float humidity, float firelands, float darkLands,
                                float enchanted) const
{
    Colour g = grassColour(x, y);
    float r = g.x, gr = g.y, b = g.z;
    uint8_t type = BlockType::surface;

    // Red moves by +40 at humidity 0 to −40 at 1; blue rises only above 0.5, by up to 40.
    r += (0.5f - humidity) * 80.0f;
    if (humidity > 0.5f)
        b += (humidity - 0.5f) * 80.0f;
    if (darkLands > 0.001f) {
        float a = 30.0f * (N(x * 0.01, y * 0.01) + 1.0f);
        float bb = 30.0f * (N(x * 0.006 + 4343, y * 0.006 + 983) + 1.0f);
        b = lerp(b, std::max(a, bb) + 128.0f, darkLands);
        r = lerp(r, a + 128.0f - bb, darkLands);
        gr = lerp(gr, 128.0f, darkLands);
    }
    if (enchanted > 0.001f) {
        float a = 20.0f * (N(x * 0.01, y * 0.01) + 1.0f);
        float bb = 100.0f * (N(x * 0.006 + 4343, y * 0.006 + 983) + 1.0f);
        b = lerp(b, 0.5f * a + 128.0f + bb, enchanted);
        r = lerp(r, a + 128.0f - 0.5f * bb, enchanted);
        gr = lerp(gr, 60.0f, enchanted);
    }
    if (firelands > 0.001f) {
        Colour rock = rockColour(x, y, z, temperature, firelands, darkLands);
        r = lerp(r, rock.x, firelands);
        gr = lerp(gr, rock.y, firelands);
        b = lerp(b, rock.z, firelands);
        // The colour blends gradually, but the type has to switch at one point, past half weight.
        if (firelands > 0.5f)
            type = BlockType::fireSurface;
    }
    return BlockSample(Colour(r, gr, b), type, 0, 0);
}

BlockSample World::subsurfaceBlock(int32_t x, int32_t y, int32_t z, float ridge,
                                   float temperature, float humidity, float firelands,
                                   float darkLands, float enchanted) const
{
    // A hard switch with no blend; a ridge of exactly 0.5 is still soil.
    if (ridge > 0.5f)
        return BlockSample(rockColour(x, y, z, temperature, firelands, darkLands), BlockType::rock,
                           0, 0);
    return BlockSample(soilColour(x, y, z, temperature, humidity, firelands, darkLands, enchanted),
                       BlockType::soil, 0, 0);
}

} // namespace zarn
