/*
 * Checks three scalar helpers: turning one angle toward another by a fraction, rounding to one
 * decimal, and taking an absolute value. The first two run tables of inputs and expected results;
 * the values the tables cannot express, such as NaN and out-of-range input, get their own test.
 */
#include "core/math/absolute_value.h"
#include "core/math/angles.h"
#include "core/math/round_to_tenth.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace zarn;

TEST(ApproachAngle, TurnsTheShortWayByTheFraction)
{
    struct Case {
        float a, b, c, expected;
    };
    // The angles are degrees and the result continues from a: from 350 to 10 the short way is +20,
    // so a full step gives 370, and from 720 to 45 it is +45, giving 765.
    const Case cases[] = {
        {0, 180, 0.5f, 180},  // opposite: jumps to the target
        {10, 185, 0.1f, 185}, // nearly opposite: jumps too
        {0, 90, 0.5f, 45},
        {350, 10, 1, 370},    // not wrapped
        {10, 350, 1, -10},
        {90, 0, 0.25f, 67.5f},
        {720, 45, 1, 765},
        {30, 30, 0.5f, 30},
        {0, 90, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(approachAngle(c.a, c.b, c.c), c.expected, 1e-3f) << c.a << " → " << c.b << " by " << c.c;
}

TEST(RoundToTenth, RoundsHalfAwayFromZeroWithoutNegativeZero)
{
    struct Case {
        float x, expected;
    };
    const Case cases[] = {
        {0.25f, 0.3f}, {-0.25f, -0.3f}, {0.04f, 0.0f}, {-0.04f, 0.0f}, {0.0f, 0.0f},
        {-0.0f, 0.0f}, {1.23f, 1.2f},   {-7.77f, -7.8f}, {12.0f, 12.0f},
    };
    for (const Case& c : cases) {
        float r = roundToTenth(c.x);
        EXPECT_EQ(r, c.expected) << c.x;
        // EXPECT_EQ treats 0 and -0 as equal, so the sign bit is compared as well: -0.04 must give
        // +0.
        EXPECT_EQ(std::signbit(r), std::signbit(c.expected)) << c.x;
    }
}

TEST(RoundToTenth, OutOfRangeFollowsTheIntegerIndefiniteValue)
{
    // x × 10 beyond int32 (and NaN) convert to the most negative int, as on x86.
    EXPECT_EQ(roundToTenth(1e9f), static_cast<float>(INT32_MIN) * 0.1f);
    EXPECT_EQ(roundToTenth(std::nanf("")), static_cast<float>(INT32_MIN) * 0.1f);
}

TEST(AbsoluteValue, DropsTheSign)
{
    EXPECT_EQ(absoluteValue(-2.5f), 2.5f);
    EXPECT_EQ(absoluteValue(2.5f), 2.5f);
    EXPECT_FALSE(std::signbit(absoluteValue(-0.0f)));
}

} // namespace
