/*
 * Checks the sky, fog, sun and light colours computed for a world position and a set of
 * conditions. Each test finds a spot in a generated world by its biome, place and height, builds
 * conditions for a time of day, and compares the colours with fixed values or with a plain noon at
 * the same spot. Noon is 43200000, so times of day count milliseconds from midnight.
 */
#include "render/frame/sky_colours.h"

#include "world/world.h"
#include "worldgen/landscape/biome_sample.h"
#include "worldgen/places/place_sample.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using quoral::Vector4f;

// The checks don't stop at the first mismatch, so one failing colour reports each component that
// is off.
void expectNear(const Vector4f& a, const Vector4f& b, float tolerance = 1e-5f)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
    EXPECT_NEAR(a.w, b.w, tolerance);
}

// The test framework builds a new fixture for each test, and the fixed seed makes the search below
// end at the same spot every run.
struct SkyWorld : ::testing::Test {
    zarn::World world;
    void SetUp() override { world.initialise(123, ""); }

    // A block of plain land (or, with `sea`, of sea floor) that no
    // firelands, dark lands or enchanted forest reach.
    zarn::WorldPosition plainSpot(bool sea)
    {
        // Walks a grid 63 columns wide in steps of 517 blocks: i = 64 gives x = 517, y = 517.
        for (int32_t i = 0; i < 4000; ++i) {
            const int32_t x = (i % 63) * 517, y = (i / 63) * 517;
            zarn::BiomeSample b;
            zarn::PlaceSample p;
            world.sampleBiomes(x, y, b);
            world.samplePlace(x, y, p);
            const float h = world.terrainHeight(x, y, 0);
            if (b.firelandsWeight(p.kind, p.weight) > 0 || b.darkLandsWeight(p.kind, p.weight) > 0
                || p.kind == zarn::PlaceKind::EnchantedForest)
                continue;
            // Land must be well above sea level and within a narrow humidity band; a sea spot is
            // chosen by height alone, whatever its humidity.
            if (sea ? h <= -2.0f : (h > 30.0f && b.humidity() > 0.35f && b.humidity() < 0.45f))
                return {int64_t{x} * 65536, int64_t{y} * 65536, 0};
        }
        // This fails the test but doesn't end it: the caller goes on with a default position.
        ADD_FAILURE() << "no such spot";
        return {};
    }
};

gfx::SkyConditions at(double timeOfDay)
{
    gfx::SkyConditions c;
    c.timeOfDay = timeOfDay;
    return c;
}

double timeOfDayFor(float D)
{
    // D rises from midnight to noon: bisect the morning.
    double lo = 0, hi = 43200000;
    // Each pass keeps dayFactor(lo) <= D and halves the interval; 80 passes exhaust a double's
    // precision, so lo ends at the last time not past D.
    for (int i = 0; i < 80; ++i) {
        const double mid = (lo + hi) / 2;
        (gfx::dayFactor(mid) <= D ? lo : hi) = mid;
    }
    return lo;
}

TEST_F(SkyWorld, MidnightAndNoonGiveTheNightAndDayEntries)
{
    const zarn::WorldPosition p = plainSpot(false);
    gfx::SkyColours night = gfx::skyColours(world, p, at(0));
    expectNear(night.skyColour1, {0, 0.03f, 0.15f, 1});
    expectNear(night.skyColour2, {0, 0, 0, 1});
    expectNear(night.fogColour, {0, 0.1f, 0.1f, 1});
    expectNear(night.sunColour, {0, 0, 0, 0});
    expectNear(night.lightFrontColour, {0.04f, 0.05f, 0.1f, 1});
    expectNear(night.lightBackColour, {0.05f, 0.05f, 0.3f, 1});
    EXPECT_EQ(night.ambientColour.w, 0.0f);

    gfx::SkyColours noon = gfx::skyColours(world, p, at(43200000));
    expectNear(noon.sunColour, {1.5f, 1.3f, 0.4f, 1});
    expectNear(noon.lightBackColour, {0.5f, 0.5f, 0.5f, 1});
    EXPECT_EQ(noon.ambientColour.w, 1.0f);
    EXPECT_EQ(gfx::dayFactor(43200000 - 1000), gfx::dayFactor(43200000 + 1000));
}

TEST_F(SkyWorld, ColoursRunOnWithoutJumpsAtTheKeyframes)
{
    const zarn::WorldPosition p = plainSpot(false);
    for (float D : {0.2f, 0.6f, 0.75f}) {
        const double t = timeOfDayFor(D);
        const gfx::SkyColours a = gfx::skyColours(world, p, at(t));
        // The time found is the last one not past D, so two milliseconds later lies just beyond it
        // and the pair straddles the keyframe.
        const gfx::SkyColours b = gfx::skyColours(world, p, at(t + 2.0));
        for (auto member : {&gfx::SkyColours::skyColour1, &gfx::SkyColours::skyColour2, &gfx::SkyColours::fogColour,
                            &gfx::SkyColours::sunColour, &gfx::SkyColours::lightFrontColour})
            expectNear(a.*member, b.*member, 1e-4f);
    }
}

TEST_F(SkyWorld, GroundAtOrBelowSeaLevelCountsAsDry)
{
    const gfx::SkyColours noon = gfx::skyColours(world, plainSpot(true), at(43200000));
    expectNear(noon.lightFrontColour, {0.7f, 0.7f, 0.8f, 0});
    expectNear(noon.ambientColour, {0.3f, 0.3f, 0.2f, 1});
}

TEST_F(SkyWorld, WaterLongFlightsAndTheEffectNineteenChangeTheSky)
{
    const zarn::WorldPosition p = plainSpot(false);
    const gfx::SkyColours day = gfx::skyColours(world, p, at(43200000));

    // Under water, the upper sky colour and the fog both take the dry day's second sky colour.
    gfx::SkyConditions underWater = at(43200000);
    underWater.blockAtPosition.type = zarn::BlockType::water;
    const gfx::SkyColours wet = gfx::skyColours(world, p, underWater);
    expectNear(wet.skyColour1, day.skyColour2);
    expectNear(wet.fogColour, day.skyColour2);

    gfx::SkyConditions flight = at(43200000);
    flight.onLongFlight = true;
    const gfx::SkyColours high = gfx::skyColours(world, p, flight);
    expectNear(high.skyColour1, {0, 0, 0, 1});
    expectNear(high.skyColour2, {0, 0, 0, 1});
    expectNear(high.fogColour, day.skyColour1);

    struct Case {
        int32_t remaining;
        // The expected weight climbs as the remaining time falls from 60000 to 57000: at 58500 it
        // is (60000 - 58500) / 3000 = 0.5. It then stays at 1, and above 60000 it is 0.
        float weight;
    } cases[] = {{60000, 0}, {58500, 0.5f}, {57000, 1}, {1000, 1}, {120000, 0}};
    for (const Case& c : cases) {
        gfx::SkyConditions effect = at(43200000);
        effect.hasStatusEffect19 = true;
        effect.statusEffect19RemainingMs = c.remaining;
        const gfx::SkyColours out = gfx::skyColours(world, p, effect);
        const Vector4f& s = day.skyColour1;
        // The first sky colour moves from its plain noon value towards (0.9, 1, 1) by the weight,
        // so 0.5 lands halfway.
        expectNear(out.skyColour1, {s.x + (0.9f - s.x) * c.weight, s.y + (1 - s.y) * c.weight,
                                    s.z + (1 - s.z) * c.weight, 1});
        expectNear(out.sunColour, day.sunColour);
    }
}

} // namespace
