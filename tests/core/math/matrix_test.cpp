/*
 * Checks a 4×4 float matrix that is stored column by column and changed in place. Each transform
 * call multiplies on the right, so the last call acts first on a point. A default-constructed
 * matrix serves as the identity, and tests build on it with transform calls, then probe the result
 * with points and directions or compare its sixteen elements. Comparisons allow a small tolerance
 * where rounding enters and are exact where nothing may change.
 */
#include "core/math/matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

using quoral::Matrix;
using quoral::Vector3f;

void expectNear(const Vector3f& actual, const Vector3f& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// multiply overwrites its object, so the product is formed in a copy and both operands stay
// usable.
Matrix product(const Matrix& a, const Matrix& b)
{
    Matrix r = a;
    r.multiply(b);
    return r;
}

TEST(Matrix, LaterTransformsActFirst)
{
    Matrix m;
    m.setIdentity();
    m.translate(1, 2, 3);
    m.rotateZ(90);
    // The rotation acts first and turns (1, 0, 0) into (0, 1, 0); the translation then adds (1, 2,
    // 3), giving (1, 3, 3).
    expectNear(m.transformPoint(Vector3f(1, 0, 0)), Vector3f(1, 3, 3));
    // Directions ignore the translation.
    expectNear(m.transformDirection(Vector3f(1, 0, 0)), Vector3f(0, 1, 0));
}

TEST(Matrix, AxisRotationsTurnCounterclockwiseAboutTheirAxis)
{
    struct Case {
        void (Matrix::*rotation)(float);
        Vector3f in, out;
    };
    // A quarter turn takes one axis to the next in cyclic order: y to z about x, z to x about y, x
    // to y about z.
    const Case cases[] = {
        {&Matrix::rotateX, {0, 1, 0}, {0, 0, 1}},
        {&Matrix::rotateY, {0, 0, 1}, {1, 0, 0}},
        {&Matrix::rotateZ, {1, 0, 0}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        Matrix m;
        (m.*c.rotation)(90);
        expectNear(m.transformPoint(c.in), c.out);
    }
}

TEST(Matrix, RotateAboutCoordinateAxesMatchesAxisRotations)
{
    Matrix base;
    // Translation and unequal scales make the base differ from the identity, so the rotations must
    // combine correctly with what the matrix already holds.
    base.translate(5, -2, 1);
    base.scale(2, 3, 4);
    for (float angle : {30.0f, -75.0f, 180.0f}) {
        Matrix general = base, special = base;
        general.rotate(angle, 0, 0, 2); // not unit length: normalised first
        special.rotateZ(angle);
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(general.m[i], special.m[i], 1e-5f) << angle << " element " << i;

        Matrix aroundX = base;
        aroundX.rotateAroundAxis(angle, Vector3f(3, 0, 0));
        Matrix x = base;
        x.rotateX(angle);
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(aroundX.m[i], x.m[i], 1e-5f) << angle << " element " << i;
    }
}

TEST(Matrix, RotateAboutZeroAxisChangesNothing)
{
    Matrix m;
    m.translate(1, 2, 3);
    m.rotateY(20);
    Matrix before = m;
    // A zero axis has no direction, and dividing it by its zero length would give NaN, so the call
    // must leave the matrix as it was.
    m.rotate(45, 0, 0, 0);
    EXPECT_EQ(m, before);
}

TEST(Matrix, ScaleTouchesOnlyColumnsWhoseFactorIsNotOne)
{
    Matrix m;
    // Distinct nonzero elements make a change to a wrong column visible. Elements 4 to 7 are the
    // second column, the one the y factor scales.
    for (int i = 0; i < 16; ++i)
        m.m[i] = static_cast<float>(i + 1);
    Matrix before = m;
    m.scale(1, 2, 1);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(m.m[i], (i >= 4 && i < 8) ? before.m[i] * 2 : before.m[i]) << i;

    m = before;
    m.scaleXY(3, 1);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(m.m[i], i < 4 ? before.m[i] * 3 : before.m[i]) << i;
}

TEST(Matrix, MultiplyAppliesTheArgumentFirst)
{
    Matrix translation;
    translation.translate(10, 0, 0);
    Matrix scaling;
    scaling.scale(2, 2, 2);
    // translation × scaling: scale, then translate.
    expectNear(product(translation, scaling).transformPoint(Vector3f(1, 1, 1)), Vector3f(12, 2, 2));
    // Here the translation goes first: (1 + 10) × 2 = 22, against 1 × 2 + 10 = 12 above.
    expectNear(product(scaling, translation).transformPoint(Vector3f(1, 1, 1)), Vector3f(22, 2, 2));
}

TEST(Matrix, InverseOfTranslationIsTheOppositeTranslation)
{
    Matrix m;
    m.translate(1, 2, 3);
    ASSERT_TRUE(m.invert());
    Matrix expected;
    expected.translate(-1, -2, -3);
    EXPECT_EQ(m, expected);
}

TEST(Matrix, InverseTimesMatrixIsIdentity)
{
    Matrix m;
    m.translate(4, -7, 2.5f);
    m.rotate(33, 1, 2, 3);
    m.scale(0.5f, 3, 1.25f);
    m.rotateX(-20);
    Matrix inverse = m;
    ASSERT_TRUE(inverse.invert());
    Matrix identity;
    for (const Matrix& p : {product(m, inverse), product(inverse, m)})
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(p.m[i], identity.m[i], 1e-5f) << i;
}

TEST(Matrix, InverseNeedsPivotingWhenTheDiagonalStartsAtZero)
{
    // Swaps x and y: a zero in the first pivot position.
    Matrix m;
    m.m[0] = 0;
    m.m[1] = 1;
    m.m[4] = 1;
    m.m[5] = 0;
    // Element 12 adds 5 to x after the swap, so m takes (1, 2, 3) to (2 + 5, 1, 3) = (7, 1, 3),
    // and the inverse has to undo both.
    m.m[12] = 5;
    Matrix inverse = m;
    ASSERT_TRUE(inverse.invert());
    expectNear(inverse.transformPoint(m.transformPoint(Vector3f(1, 2, 3))), Vector3f(1, 2, 3));
}

TEST(Matrix, SingularMatrixIsLeftUnchanged)
{
    struct Case {
        const char* name;
        int zeroColumn; // −1: two equal columns instead
    };
    // The zero column sits at the start, in the middle and at the end, so a singular matrix must
    // be recognised early and late in the computation. Equal columns are singular without holding
    // a zero column.
    const Case cases[] = {{"zero first column", 0}, {"zero third column", 2},
                          {"zero last column", 3}, {"equal columns", -1}};
    for (const Case& c : cases) {
        Matrix m;
        m.rotate(30, 1, 1, 0);
        m.translate(1, 2, 3);
        if (c.zeroColumn >= 0)
            for (int r = 0; r < 4; ++r)
                m.m[4 * c.zeroColumn + r] = 0;
        else
            for (int r = 0; r < 4; ++r)
                m.m[4 + r] = m.m[r];
        Matrix before = m;
        EXPECT_FALSE(m.invert()) << c.name;
        // Comparing bytes is stricter than comparing floats: a failed invert may not leave a
        // half-reduced matrix, nor even -0 where 0 stood.
        EXPECT_EQ(std::memcmp(m.m, before.m, sizeof m.m), 0) << c.name;
    }
}

TEST(Matrix, PerspectiveMapsNearAndFarToDepthZeroAndOne)
{
    Matrix m;
    // The first argument is the full vertical viewing angle in radians, which is why half of it,
    // 0.5, appears in the tangent below. Then come width over height and the near and far
    // distances.
    m.setPerspective(1.0f, 16.0f / 9.0f, 0.05f, 1920.0f);
    EXPECT_NEAR(m.transformPoint(Vector3f(0, 0, 0.05f)).z, 0.0f, 1e-5f);
    EXPECT_NEAR(m.transformPoint(Vector3f(0, 0, 1920.0f)).z, 1.0f, 1e-5f);
    // w = z: a point on the top edge of the view lands at y = 1.
    float halfHeight = std::tan(0.5f) * 10;
    // The projection divides y by tan(0.5), giving 10, and the division by w = 10 then gives 1.
    EXPECT_NEAR(m.transformPoint(Vector3f(0, halfHeight, 10)).y, 1.0f, 1e-5f);
    EXPECT_NEAR(m.transformPoint(Vector3f(halfHeight * 16 / 9, 0, 10)).x, 1.0f, 1e-5f);
}

} // namespace
