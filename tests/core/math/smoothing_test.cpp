#include "core/math/smoothing.h"
#include "core/math/vector.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using namespace zarn;

TEST(Smoothing, FactorCountsWholeHundredthsOfAMillisecond)
{
    struct Case {
        double elapsed;
        float rate;
        float expected;
    };
    const Case cases[] = {
        {0.0, 5, 0},
        {0.005, 5, 0},       // less than one step
        {0.01, 5, static_cast<float>(5.0 * 0.02)},
        {0.01, 0.5f, static_cast<float>(0.5 * 0.02)},
        {-3.0, 5, 0},        // time running backwards moves nothing
        {0.02, 10, static_cast<float>((0.5 * 0.2 + (1.0 - 0.5 * 0.2) * 0.2))},
    };
    for (const Case& c : cases)
        EXPECT_EQ(smoothingFactor(c.elapsed, c.rate), c.expected) << c.elapsed << " ms, rate " << c.rate;
}

TEST(Smoothing, LongerFramesMoveFartherButNeverPastTheTarget)
{
    float previous = 0;
    for (double elapsed : {1.0, 8.0, 16.0, 33.0, 100.0}) {
        float f = smoothingFactor(elapsed, 1.0f);
        EXPECT_GT(f, previous) << elapsed;
        EXPECT_LT(f, 1.0f) << elapsed;
        previous = f;
    }
}

TEST(Smoothing, SmoothFloatAndVectorStepByTheFactor)
{
    float f = smoothingFactor(16.0, 2.0f);
    float value = 10;
    EXPECT_EQ(smoothFloat(value, 20, 16.0, 2.0f), 10 + f * 10);
    EXPECT_EQ(value, 10 + f * 10);

    quoral::Vector3f v(0, 10, -4);
    EXPECT_EQ(v.smoothTowards(quoral::Vector3f(10, 10, 4), 16.0, 2.0f), f);
    EXPECT_EQ(v, quoral::Vector3f(f * 10, 10, -4 + f * 8));
}

// The answers a thread remembers are the answers: asked again in any order,
// among many other pairs that share its memory slots, each pair gives the
// same bits as the first time. 16 ms at rate 0.02 is about 0.26.
TEST(Smoothing, RememberedFactorsAreExactlyTheComputedOnes)
{
    std::vector<std::pair<double, float>> pairs;
    for (double elapsed : {0.01, 1.0, 8.0, 15.99, 16.0, 33.0})
        for (float rate : {0.00001f, 0.001f, 0.0025f, 0.005f, 0.01f, 0.02f, 0.05f, 0.1f, 1.0f, 5.0f})
            pairs.push_back({elapsed, rate});
    std::vector<float> first;
    for (const auto& [elapsed, rate] : pairs)
        first.push_back(smoothingFactor(elapsed, rate));
    for (int round = 0; round < 3; ++round) {
        for (size_t i = pairs.size(); i-- > 0;)
            EXPECT_EQ(smoothingFactor(pairs[i].first, pairs[i].second), first[i]) << i;
    }
    EXPECT_NEAR(smoothingFactor(16.0, 0.02f), 0.26f, 0.02f);
    // Neighbouring arguments are told apart.
    EXPECT_NE(smoothingFactor(16.0, 0.02f), smoothingFactor(16.01, 0.02f));
    EXPECT_NE(smoothingFactor(16.0, 0.02f), smoothingFactor(16.0, 0.0200001f));
}

} // namespace
