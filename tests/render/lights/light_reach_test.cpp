#include "render/lights/light_reach.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using quoral::Vector4f;

// A light reaches a box when it lies nearer than its radius, with a block
// to spare; never with a radius of 0, below or not a number; always when
// its place is not a number.
TEST(LightReach, ABoxIsReachedWithinTheRadiusAndABlockToSpare)
{
    const float nan = std::nanf(""), inf = std::numeric_limits<float>::infinity();
    const float lo[3] = {0, 0, 0}, hi[3] = {4, 4, 4};
    struct Case {
        const char* what;
        Vector4f light;
        bool reaches;
    } cases[] = {
        {"inside", {2, 2, 2, 1}, true},
        {"beside a face, within the radius", {10, 2, 2, 7}, true},
        {"beside a face, within the spare block", {12.5f, 2, 2, 7.6f}, true},
        {"beside a face, past it", {13.5f, 2, 2, 8}, false},
        {"off a corner, each axis near enough but not the whole way", {10, 10, 10, 9}, false},
        {"off a corner, within reach", {8, 8, 8, 7}, true},
        {"radius 0", {2, 2, 2, 0}, false},
        {"radius below 0", {2, 2, 2, -3}, false},
        {"radius not a number", {2, 2, 2, nan}, false},
        {"place not a number", {nan, 2, 2, 1}, true},
        {"place infinite", {inf, 2, 2, 1}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gfx::mayLightBox(c.light, lo, hi), c.reaches) << c.what;
}

// Only the lights the vertex program reads count.
TEST(LightReach, AnyOfTheProgramsLightsReachingCounts)
{
    const float lo[3] = {0, 0, 0}, hi[3] = {1, 1, 1};
    Vector4f lights[16] = {};
    EXPECT_FALSE(gfx::mayAnyLightBox(lights, lo, hi));
    lights[gfx::programPointLights] = {0, 0, 0, 5};
    EXPECT_FALSE(gfx::mayAnyLightBox(lights, lo, hi)) << "a slot the program does not read";
    lights[gfx::programPointLights - 1] = {0, 0, 0, 5};
    EXPECT_TRUE(gfx::mayAnyLightBox(lights, lo, hi));
}

} // namespace
