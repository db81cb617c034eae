/*
 * Checks float, double and integer vectors: the static and const operations return new values,
 * while the assigning, setting and normalising ones change the vector they are given. Equality is
 * tested exactly, which works because the inputs are simple numbers or the expected value repeats
 * the same arithmetic. Edge cases cover NaN, signed zero and results that do not fit in 32 bits.
 */
#include "core/math/vector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

using quoral::Vector2f;
using quoral::Vector2i;
using quoral::Vector3d;
using quoral::Vector3f;
using quoral::Vector4f;

TEST(Vector, ArithmeticReturnsNewVectors)
{
    Vector3f a(1, 2, 3), b(4, -5, 6);
    EXPECT_EQ(Vector3f::sum(a, b), Vector3f(5, -3, 9));
    EXPECT_EQ(Vector3f::difference(a, b), Vector3f(-3, 7, -3));
    EXPECT_EQ(Vector3f::scaled(2, a), Vector3f(2, 4, 6));
    EXPECT_EQ(Vector3f::scaleVector(a, 2), Vector3f::scaled(2, a));
    EXPECT_EQ(a.negated(), Vector3f(-1, -2, -3));
    EXPECT_EQ(Vector3f::dot(a, b), 4 - 10 + 18);
    EXPECT_EQ(Vector3f::cross(Vector3f(1, 0, 0), Vector3f(0, 1, 0)), Vector3f(0, 0, 1));
    // The terms are a.y·b.z − a.z·b.y and its cyclic neighbours, which come to (27, 6, -13).
    EXPECT_EQ(Vector3f::cross(a, b), Vector3f(2 * 6 - 3 * -5, 3 * 4 - 1 * 6, 1 * -5 - 2 * 4));
    EXPECT_EQ(a, Vector3f(1, 2, 3)); // operands untouched

    EXPECT_EQ(Vector2f::sum2(Vector2f(1, 2), Vector2f(3, 4)), Vector2f(4, 6));
    EXPECT_EQ(Vector2f::difference2(Vector2f(1, 2), Vector2f(3, 4)), Vector2f(-2, -2));
    EXPECT_EQ(Vector2f::scaled2(3, Vector2f(1, 2)), Vector2f(3, 6));
    EXPECT_EQ(Vector4f::scaled4(2, Vector4f(1, 2, 3, 4)), Vector4f(2, 4, 6, 8));
    EXPECT_EQ(Vector4f::scaleVector4(Vector4f(1, 2, 3, 4), 2), Vector4f(2, 4, 6, 8));
    EXPECT_EQ(Vector4f::multiply4(Vector4f(1, 0.5f, 2, 1), Vector4f(0.5f, 0.5f, 0.25f, 0)),
              Vector4f(0.5f, 0.25f, 0.5f, 0));
    EXPECT_EQ(Vector4f::divided4(Vector4f(1, 2, 3, 4), 2), Vector4f(0.5f, 1, 1.5f, 2));
}

TEST(Vector, InPlaceOperationsChangeOnlyThisVector)
{
    Vector3f v(1, 2, 3);
    Vector3f b(1, 1, 1);
    // addAssign returns the vector itself, so the chained call doubles v: (1 + 1) × 2 = 4. A
    // returned copy would leave v at (2, 3, 4).
    v.addAssign(b).multiplyAssign(2);
    EXPECT_EQ(v, Vector3f(4, 6, 8));
    EXPECT_EQ(b, Vector3f(1, 1, 1));
    v.set(7, 8, 9);
    EXPECT_EQ(v, Vector3f(7, 8, 9));
    Vector4f c;
    c.set4(1, 2, 3, 4);
    Vector4f d;
    d.copy4(c);
    EXPECT_EQ(d, Vector4f(1, 2, 3, 4));
}

TEST(Vector, CopyKeepsBitPatterns)
{
    Vector3f nan(std::nanf("7"), -0.0f, 1);
    Vector3f copy;
    copy.copy(nan);
    // Bytes are compared because NaN equals nothing, not even itself, and because == would miss a
    // lost sign on -0.
    EXPECT_EQ(std::memcmp(&copy, &nan, sizeof copy), 0);
}

TEST(Vector, Lengths)
{
    EXPECT_EQ(Vector3f(2, 3, 6).lengthSquared(), 49.0f);
    EXPECT_EQ(Vector3f(2, 3, 6).length(), 7.0f);
    // The z of 100 must not enter the length; only 3 and 4 count.
    EXPECT_EQ(Vector3f(3, 4, 100).lengthXY(), 5.0f);
    EXPECT_EQ(Vector2f(3, 4).lengthSquared2(), 25.0f);
    EXPECT_EQ(quoral::lengthSquared2i(Vector2i(-3, 4)), 25);
    // Wraps in 32 bits instead of overflowing.
    EXPECT_EQ(quoral::lengthSquared2i(Vector2i(65536, 0)), 0);
}

TEST(Vector, NormalisationsMultiplyByTheReciprocal)
{
    Vector3f v(3, 0, 4);
    v.normalize();
    // 3 * (1 / 5) and 3 / 5 can differ in the last bit, so the expected values have to use the
    // reciprocal too.
    float inverse = 1.0f / 5.0f;
    EXPECT_EQ(v, Vector3f(3 * inverse, 0, 4 * inverse));
    EXPECT_EQ(Vector3f(3, 0, 4).normalized(), v);

    Vector3f xy(3, 4, 9);
    xy.normalizeXY();
    // Only x and y are divided by their joint length 5; z neither adds to that length nor changes.
    EXPECT_EQ(xy, Vector3f(3 * inverse, 4 * inverse, 9));

    Vector3d d(0, 3, 4);
    quoral::normalizeDoubleVector(d);
    EXPECT_EQ(d, Vector3d(0, 3 * (1.0 / 5.0), 4 * (1.0 / 5.0)));

    Vector3f zero;
    zero.normalize(); // no test for zero: non-numbers, not a crash
    EXPECT_TRUE(std::isnan(zero.x));
}

TEST(Vector, TruncateToInt2TowardZero)
{
    struct Case {
        float x, y;
        int32_t ix, iy;
    };
    // The fraction is dropped, not floored, so -1.9 gives -1 and -0.5 gives 0. 3e9 is past int32
    // and NaN has no integer value; both give INT32_MIN.
    const Case cases[] = {
        {1.9f, -1.9f, 1, -1},
        {-0.5f, 0.5f, 0, 0},
        {3e9f, std::nanf(""), INT32_MIN, INT32_MIN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Vector2f(c.x, c.y).truncateToInt2(), Vector2i(c.ix, c.iy)) << c.x << ", " << c.y;
}

TEST(Vector, IntegerComponentsWrap)
{
    Vector2i big(INT32_MAX, INT32_MIN);
    EXPECT_EQ(Vector2i::sum(big, Vector2i(1, -1)), Vector2i(INT32_MIN, INT32_MAX));
    // The negative of INT32_MIN is one more than INT32_MAX, so it wraps back to INT32_MIN.
    EXPECT_EQ(big.negated(), Vector2i(-INT32_MAX, INT32_MIN));
}

} // namespace
