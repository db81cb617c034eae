#include "core/random/position_hash.h"

#include <gtest/gtest.h>

namespace {

using namespace zarn;

TEST(PositionHash, XorshiftStatedValues)
{
    EXPECT_EQ(xorshift32(1), 270369u);
    EXPECT_EQ(xorshift32(0), 0u);
}

TEST(PositionHash, QuotientNeverExceeds100003AndTheRareTopIsReachable)
{
    // Search for inputs whose quotient lands on each of the three values
    // above 100,000, and check the signed and unsigned readings of H there.
    bool seen[3] = {false, false, false};
    uint32_t maxQ = 0;
    for (uint64_t n = 0; n < (1ull << 32) && !(seen[0] && seen[1] && seen[2]); n += 1) {
        uint32_t q = hashQuotient(static_cast<uint32_t>(n));
        maxQ = std::max(maxQ, q);
        ASSERT_LE(q, 100003u);
        if (q > 100000u && !seen[q - 100001u]) {
            seen[q - 100001u] = true;
            uint32_t h = hashValue(static_cast<uint32_t>(n));
            EXPECT_EQ(hashSigned(h), 100000 - static_cast<int32_t>(q));
            EXPECT_EQ(hashUnsigned(h), 4294967296ull - (q - 100000u));
        }
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
}

TEST(PositionHash, SeededFormEqualsShiftedPosition)
{
    const int32_t cases[][4] = {{0, 0, 3, 5}, {-17, 40, -1, 2}, {1000000, -999999, 7, -7}};
    for (auto& c : cases) {
        int32_t x = c[0], y = c[1], a = c[2], b = c[3];
        EXPECT_EQ(positionHash(x + a, y + b),
                  hashAt(x, y, static_cast<uint32_t>(a) + 57u * static_cast<uint32_t>(b)));
    }
}

TEST(PositionHash, WrapsAtTheInt32Extremes)
{
    // x + 57·y overflows int32 here; the hash must wrap, not trap.
    EXPECT_EQ(positionHash(INT32_MAX, INT32_MAX),
              hashValue(static_cast<uint32_t>(INT32_MAX) * 58u));
    EXPECT_LE(hashSigned(positionHash(INT32_MIN, INT32_MIN)), 100000);
}

} // namespace
