/*
 * Checks a two-dimensional noise function that depends on tables filled by initNoiseTables. The
 * fixture fills them before each test, so a test can run alone or in any order.
 */
#include "core/random/simplex_noise.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class SimplexNoise : public ::testing::Test {
protected:
    void SetUp() override { zarn::initNoiseTables(); }
};

TEST_F(SimplexNoise, OriginIsZero) { EXPECT_EQ(zarn::simplexNoise2D(0, 0), 0.0f); }

TEST_F(SimplexNoise, StaysRoughlyWithinUnitRangeAndVaries)
{
    float lo = 0, hi = 0;
    for (int i = -200; i < 200; ++i)
        for (int j = -200; j < 200; ++j) {
            // The fractional steps place samples at many positions between whole coordinates, and
            // the offsets move them far from the origin.
            float v = zarn::simplexNoise2D(i * 0.37 + 8432, j * 0.53 - 9438);
            ASSERT_TRUE(std::isfinite(v));
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    // The outer bounds allow a slight overshoot of 1, while the inner ones reject a field that is
    // flat or too weak.
    EXPECT_GE(lo, -1.01f);
    EXPECT_LE(hi, 1.01f);
    EXPECT_LT(lo, -0.5f);
    EXPECT_GT(hi, 0.5f);
}

TEST_F(SimplexNoise, TablesRewrittenGiveTheSameField)
{
    float before = zarn::simplexNoise2D(123.25, -77.5);
    zarn::initNoiseTables();
    EXPECT_EQ(zarn::simplexNoise2D(123.25, -77.5), before);
}

TEST_F(SimplexNoise, HugeAndNonFiniteArgumentsDoNotTrap)
{
    EXPECT_TRUE(std::isfinite(zarn::simplexNoise2D(1e12, -1e12)));
    (void)zarn::simplexNoise2D(NAN, 0.0);
}

} // namespace
