/*
 * Checks 64-bit fixed-point coordinates, in which 65536 units make one block, and their conversion
 * to blocks, coarser grid units, floats and doubles. Negative inputs tell the conversions that
 * round down from those that truncate toward zero. Sums and differences are expected to wrap at 64
 * bits, and the distance functions work on such wrapped differences.
 */
#include "core/math/world_position.h"

#include "core/math/position_units.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

using namespace zarn;
using quoral::Vector3f;
using quoral::Vector3i;

TEST(WorldPosition, BlockConversionsFloorOrTruncate)
{
    struct Case {
        int64_t v;
        int32_t floored, truncated;
    };
    // -1 floors to block -1 but truncates to 0, -65536 is block -1 either way, and -65537 floors
    // to -2 but truncates to -1. For INT64_MIN the block number, -2^47, is past int32, so the
    // expected value is narrowed to 32 bits.
    const Case cases[] = {
        {0, 0, 0},
        {65535, 0, 0},
        {65536, 1, 1},
        {-1, -1, 0},
        {-65536, -1, -1},
        {-65537, -2, -1},
        {-131072, -2, -2},
        {INT64_MIN, static_cast<int32_t>(INT64_MIN / 65536), static_cast<int32_t>(INT64_MIN / 65536)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fixedCoordinateToBlock(c.v), c.floored) << c.v;
        WorldPosition p{c.v, c.v, c.v};
        EXPECT_EQ(positionToBlock(p), Vector3i(c.floored, c.floored, c.floored)) << c.v;
        EXPECT_EQ(fixedToBlock(p), Vector3i(c.truncated, c.truncated, c.truncated)) << c.v;
        EXPECT_EQ(fixedTruncatedToBlock(c.v), c.truncated) << c.v;
    }
}

TEST(WorldPosition, GridUnitsFloor)
{
    struct Case {
        int32_t block, cell, zone, region;
    };
    // Cells, zones and regions are 16, 64 and 1024 blocks wide, and all round down: block -17 lies
    // in cell -2, which spans -32 to -17, but still in zone -1, which spans -64 to -1. INT32_MIN
    // divides evenly by all three, so plain division gives the floor there.
    const Case cases[] = {
        {0, 0, 0, 0},
        {15, 0, 0, 0},
        {16, 1, 0, 0},
        {-1, -1, -1, -1},
        {-16, -1, -1, -1},
        {-17, -2, -1, -1},
        {63, 3, 0, 0},
        {64, 4, 1, 0},
        {-64, -4, -1, -1},
        {-65, -5, -2, -1},
        {1023, 63, 15, 0},
        {1024, 64, 16, 1},
        {-1024, -64, -16, -1},
        {-1025, -65, -17, -2},
        {INT32_MIN, INT32_MIN / 16, INT32_MIN / 64, INT32_MIN / 1024},
        {INT32_MAX, INT32_MAX / 16, INT32_MAX / 64, INT32_MAX / 1024},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(blockToCell(c.block), c.cell) << c.block;
        EXPECT_EQ(blockToZone(c.block), c.zone) << c.block;
        EXPECT_EQ(blockToRegion(c.block), c.region) << c.block;
        // Adding 65535 picks the last unit inside the block, which must fall in the same cell as
        // the block itself.
        EXPECT_EQ(fixedToCell(fixedFromInt(c.block) + 65535), c.cell) << c.block;
        EXPECT_EQ(fixedToZone(fixedFromInt(c.block)), c.zone) << c.block;
        EXPECT_EQ(fixedToRegion(fixedFromInt(c.block) + 65535), c.region) << c.block;
    }
    // A coordinate whose block is past the int32 range still finds its region.
    EXPECT_EQ(fixedToRegion(int64_t{1} << 50), 1 << 24);
    // 2^50 units are 2^34 blocks, or 2^24 regions. One unit below -2^50 already belongs to the
    // next region down.
    EXPECT_EQ(fixedToRegion(-(int64_t{1} << 50) - 1), -(1 << 24) - 1);
    EXPECT_EQ(fixedToZone(-1), -1);
    EXPECT_EQ(fixedToZone(64 * 65536), 1);
    EXPECT_EQ(fixedToZone(64 * 65536 - 1), 0);
    EXPECT_EQ(fixedToCell(-1), -1);
}

TEST(WorldPosition, FixedFromOtherFormsTruncates)
{
    EXPECT_EQ(fixedFromInt(-3), -3 * 65536);
    EXPECT_EQ(fixedFromInt(INT32_MIN), static_cast<int64_t>(INT32_MIN) * 65536);

    struct Case {
        float x;
        int64_t fixed;
    };
    // -0.5 is exactly -32768 units. 1.99999 is about 131071.34 units and loses its fraction, and
    // 0.00001 is about 0.66 of a unit, so it gives 0 with either sign.
    const Case cases[] = {
        {-0.5f, -32768}, {1.99999f, 131071}, {0.00001f, 0}, {-0.00001f, 0}, {2.5f, 163840},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fixedFromFloat(c.x), c.fixed) << c.x;
        EXPECT_EQ(fixedAddFloat(1000, c.x), 1000 + c.fixed) << c.x;
        // The float is truncated to units before the subtraction. Truncating afterwards would turn
        // 1000 − 0.66 into 999 instead of 1000.
        EXPECT_EQ(fixedSubtractFloat(1000, c.x), 1000 - c.fixed) << c.x;
    }
    EXPECT_EQ(fixedFromDouble(-0.5), -32768);
    // Just under one block must stay at its last unit, 65535, and not round up to 65536.
    EXPECT_EQ(fixedFromDouble(1.0 - 1e-9), 65535);
    // Out of range and NaN give the most negative value rather than undefined behaviour.
    EXPECT_EQ(fixedFromFloat(1e30f), INT64_MIN);
    EXPECT_EQ(fixedFromFloat(std::nanf("")), INT64_MIN);
    EXPECT_EQ(fixedFromVector(Vector3f(1, -0.5f, 2)), (WorldPosition{65536, -32768, 131072}));
}

TEST(WorldPosition, ToFloatsScalesByOneBlock)
{
    WorldPosition p{-32768, 65536 * 3, 65536 / 4};
    EXPECT_EQ(fixedToVector(p), Vector3f(-0.5f, 3, 0.25f));
    EXPECT_EQ(fixedToVector2(p), quoral::Vector2f(-0.5f, 3));
    EXPECT_EQ(doubleVectorFromFixed(p), quoral::Vector3d(-0.5, 3, 0.25));
    // One axis at a time, the same bits as the vector forms, far out too.
    for (int64_t v : {int64_t{-32768}, int64_t{1}, (int64_t{1} << 40) + 1, int64_t{-123456789012345}, INT64_MIN}) {
        EXPECT_EQ(fixedToFloat(v), fixedToVector(WorldPosition{v, 0, 0}).x) << v;
        EXPECT_EQ(fixedToDouble(v), doubleVectorFromFixed(WorldPosition{v, 0, 0}).x) << v;
    }

    // Far from the origin the double form keeps the fraction the float loses.
    WorldPosition far{(int64_t{1} << 40) + 1, 0, 0};
    // 2^40 + 1 units are 2^24 blocks plus one unit. That takes 41 significant bits: a double has
    // 53, while a float has 24 and drops the last unit.
    EXPECT_EQ(doubleVectorFromFixed(far).x, 16777216.0 + 1.0 / 65536);
    EXPECT_EQ(fixedToVector(far).x, 16777216.0f);
    EXPECT_EQ(floatVectorFromDouble(quoral::Vector3d(0.1, -2, 1e300)),
              Vector3f(0.1f, -2, std::numeric_limits<float>::infinity()));
}

TEST(WorldPosition, ArithmeticWrapsInSixtyFourBits)
{
    WorldPosition a{INT64_MAX, 5, -7};
    WorldPosition b{1, -10, 7};
    EXPECT_EQ(fixedPositionSum(a, b), (WorldPosition{INT64_MIN, -5, 0}));
    EXPECT_EQ(fixedPositionDifference(WorldPosition{INT64_MIN, 0, 0}, b),
              (WorldPosition{INT64_MAX, 10, -7}));
    EXPECT_EQ(fixedAdd(INT64_MAX, 1), INT64_MIN);
    // 1.0 is 65536 units; the first step below INT64_MIN lands on INT64_MAX, and the remaining
    // 65535 are taken from there.
    EXPECT_EQ(fixedSubtractFloat(INT64_MIN, 1.0f), INT64_MAX - 65535);

    WorldPosition& result = fixedPositionAddAssign(a, b);
    // The sum is written into the first argument and that same object is returned, not a copy.
    EXPECT_EQ(&result, &a);
    EXPECT_EQ(a, (WorldPosition{INT64_MIN, -5, 0}));
}

TEST(WorldPosition, DistanceTests)
{
    const int64_t one = 65536;
    struct Case {
        const char* name;
        WorldPosition a, b;
        float d;
        bool farther3D, farther2D;
    };
    // Farther is strict: exactly d is false, one unit more is true. (4, 4, 0) is √32 ≈ 5.66 long,
    // beyond 5 although each axis is within it. (3, 3, 3) is √27 ≈ 5.20 long in space but √18 ≈
    // 4.24 in the plane. Any distance exceeds a negative d, so comparing with d squared alone
    // would fail the last row: 0 is not greater than 1.
    const Case cases[] = {
        {"equal positions, d = 0", {5, 6, 7}, {5, 6, 7}, 0, false, false},
        {"exactly d along x", {3 * one, 0, 0}, {0, 0, 0}, 3, false, false},
        {"exactly d along a diagonal", {3 * one, 4 * one, 0}, {0, 0, 0}, 5, false, false},
        {"one unit past d", {3 * one + 1, 0, 0}, {0, 0, 0}, 3, true, true},
        {"far only in y", {0, -10 * one, 0}, {0, 0, 0}, 9.5f, true, true},
        {"diagonal beyond d within each axis", {4 * one, 4 * one, 0}, {0, 0, 0}, 5, true, true},
        {"only height apart", {0, 0, 10 * one}, {0, 0, 0}, 5, true, false},
        {"height pushes the sum over", {3 * one, 3 * one, 3 * one}, {0, 0, 0}, 5, true, false},
        {"negative d", {0, 0, 0}, {0, 0, 0}, -1, true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fixedIsFartherThan(c.a, c.b, c.d), c.farther3D) << c.name;
        // Swapping the positions flips the sign of each difference and must not change the answer.
        EXPECT_EQ(fixedIsFartherThan(c.b, c.a, c.d), c.farther3D) << c.name;
        EXPECT_EQ(fixedIsFartherThan2D(c.a, c.b, c.d), c.farther2D) << c.name;
    }
    // The differences are 3, -4 and -1 blocks, so the result is 9 + 16 + 1 = 26 in square blocks,
    // not square units.
    EXPECT_EQ(fixedDistanceSquared({3 * one, 0, -one / 2}, {0, 4 * one, one / 2}), 26.0);
}

TEST(WorldPosition, DistanceOfPositionsAcrossTheWrapDoesNotOverflow)
{
    WorldPosition a{INT64_MAX, 0, 0};
    WorldPosition b{INT64_MIN, 0, 0};
    // The difference wraps to −1 unit: close together.
    EXPECT_FALSE(fixedIsFartherThan(a, b, 1.0f));
    EXPECT_FALSE(fixedIsFartherThan2D(a, b, 1.0f));
    // One unit is 1/65536 of a block. Its square is a power of two, which a double holds exactly.
    EXPECT_EQ(fixedDistanceSquared(a, b), 1.0 / 65536 / 65536);
}

} // namespace
