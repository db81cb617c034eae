/*
 * Checks that a colour keeps each component modulo 256, whether given as integers or as floats.
 */
#include "core/math/rgb_color.h"

#include <gtest/gtest.h>

namespace {

using zarn::RgbColor;

TEST(RgbColor, KeepsTheLowByteOfEachComponent)
{
    EXPECT_EQ(RgbColor(1, 256 + 2, -1), RgbColor(1, 2, 255));
    // 256.5 truncates to 256 and -1.5 to -1, whose low bytes are 0 and 255.
    EXPECT_EQ(RgbColor::fromVector(quoral::Vector3f(255.9f, 256.5f, -1.5f)), RgbColor(255, 0, 255));

    RgbColor copy;
    copy.copy(RgbColor(10, 20, 30));
    EXPECT_EQ(copy, RgbColor(10, 20, 30));
}

} // namespace
