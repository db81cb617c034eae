/*
 * Checks the fixed-point helpers, in which 65536 units make one block, above all that results lose
 * their fraction toward zero.
 */
#include <gtest/gtest.h>

#include <limits>

#include "world/fixed_point.h"

namespace zarn {
namespace {

TEST(FixedPoint, OperationsTruncateTowardZero)
{
    struct Case {
        const char* name;
        int64_t got;
        int64_t expected;
    };
    // 3 × 32768 / 65536 is 1.5 and gives 1, and −1.5 gives −1, where rounding down would give −2.
    // The large row needs a product of 2^70 before the division brings it to 2^54.
    const Case cases[] = {
        {"scale by a half", fixed::scale({3, -3, 100000}, 32768).x, 1},
        {"scale by a half, negative", fixed::scale({3, -3, 100000}, 32768).y, -1},
        {"scale beyond 64 bits before dividing", fixed::scale({1ll << 50, 0, 0}, 1ll << 20).x,
         1ll << 54},
        {"times float", fixed::timesFloat(-7, 0.5f), -3},
        {"times double", fixed::timesDouble(7, 0.5), 3},
        {"divided by float", fixed::dividedByFloat(-10, 4.0f), -2},
        {"divided by zero", fixed::dividedByFloat(10, 0.0f), std::numeric_limits<int64_t>::min()},
        {"blocks to offset", fixed::blocksToOffset(1.5f, 65536), 32768},
        {"blocks to offset, negative blocks", fixed::blocksToOffset(-0.00001f, 0), 0},
        {"add whole blocks", fixed::addWholeBlocks(-2, 65536), -65536},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.name;

    float f = 1.25f;
    // A quarter of 65536 units is 0.25 blocks.
    fixed::addToBlocks(f, 65536 / 4);
    EXPECT_EQ(f, 1.5f);
    double v[3] = {1.0, -2.0, 0.5};
    fixed::scaleTriple(v, 4.0);
    EXPECT_EQ(v[0], 4.0);
    EXPECT_EQ(v[1], -8.0);
    EXPECT_EQ(v[2], 2.0);
}

} // namespace
} // namespace zarn
