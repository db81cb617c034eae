/*
 * Checks the wind-sway shears and the direction-to-direction turn numerically, without a renderer.
 * The sway matrices are compared with a reference composed from quarter turns and plain shears,
 * then with where two sample points land. The turn is judged by its effect on directions, and by
 * leaving the caller's matrix alone when a direction is too short to use.
 */
#include "render/scene/rotation_between.h"
#include "render/scene/wind_sway.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using quoral::Matrix;
using quoral::Vector3f;

void expectClose(const Vector3f& a, const Vector3f& b, float tolerance = 1e-4f)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// The shear built the long way, from turns and single-element shears.
Matrix composedShear(float s1, float s2)
{
    // The quarter turns put z in the place of the axis that a single-element shear reads, so y
    // gains s1 times z and x loses s2 times z. Neither half changes z, so their order does not
    // affect the result.
    Matrix m;
    m.rotateY(-90);
    Matrix a;
    a.m[1] = s1; // row 1, column 0
    m.multiply(a);
    m.rotateY(90);
    m.rotateX(-90);
    Matrix b;
    b.m[4] = s2; // row 0, column 1
    m.multiply(b);
    m.rotateX(90);
    return m;
}

TEST(WindSway, EachMatrixIsTheShearOfItsPhase)
{
    for (const float t : {0.0f, 1234.5f, 86400.0f}) {
        const gfx::SwayMatrices sway = gfx::swayMatrices(t);
        for (int j = 0; j < 12; ++j) {
            SCOPED_TRACE(testing::Message() << "t " << t << ", j " << j);
            const double p = 30.0 * j;
            const float s1 = float(std::cos(0.004 * t + p + 84) + std::cos(0.0027 * t + 93));
            // The cosines take radians, so j steps the phase by 30 radians. At t = 0 and j = 0
            // this is 0.8 * (1 + 1) = 1.6, which carries the point at height 2 from x = 1 to 1 -
            // 3.2 = -2.2.
            const float s2 = float(0.8 * (std::cos(0.005 * t + p) + std::cos(0.003 * t)));
            const Matrix& m = sway[size_t(j)];
            const Matrix composed = composedShear(s1, s2);
            for (int i = 0; i < 16; ++i)
                EXPECT_NEAR(m.m[i], composed.m[i], 2e-3f) << "element " << i;
            // A point at height 2 moves by twice the shear; one on the ground stays.
            expectClose(m.transformPoint({1, 1, 2}), {1 - 2 * s2, 1 + 2 * s1, 2}, 2e-3f);
            expectClose(m.transformPoint({3, -1, 0}), {3, -1, 0});
        }
    }
}

TEST(WindSway, MatricesDifferByPhaseAndFollowTime)
{
    const gfx::SwayMatrices a = gfx::swayMatrices(500), b = gfx::swayMatrices(600);
    EXPECT_NE(a[0], a[1]);
    EXPECT_NE(a[0], b[0]);
}

// Where (0, 1, 0) goes under the turn from `from` to `to`, scaled to `to`'s
// length.
TEST(RotationBetween, CarriesOneDirectionOntoTheOther)
{
    // Opposite directions have a zero cross product, so it cannot supply an axis, and any
    // perpendicular one is valid. The checks therefore look at where `from` lands and at one kept
    // length, not at the matrix elements.
    const struct {
        const char* name;
        Vector3f from, to;
    } cases[] = {
        {"to +x", {0, 1, 0}, {1, 0, 0}},
        {"to +z, not unit", {0, 2, 0}, {0, 0, 5}},
        {"oblique", {0, 1, 0}, {1, 1, 1}},
        {"opposite: along -y", {0, 1, 0}, {0, -1, 0}},
        {"opposite: along -y, long", {0, 1, 0}, {0, -40, 0}},
        {"opposite, from an oblique axis", {1, 2, 3}, {-1, -2, -3}},
        {"opposite, from +x", {1, 0, 0}, {-1, 0, 0}},
        {"parallel", {0, 1, 0}, {0, 3, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Matrix m;
        gfx::rotationBetween(m, c.from, c.to);
        expectClose(m.transformDirection(c.from.normalized()), c.to.normalized());
        // A rotation: lengths kept.
        EXPECT_NEAR(m.transformDirection({0.3f, -0.4f, 1.2f}).length(), Vector3f(0.3f, -0.4f, 1.2f).length(),
                    1e-4f);
    }
}

TEST(RotationBetween, TooShortADirectionLeavesTheMatrix)
{
    // The translation makes a reset to identity show up as a difference; a default matrix would
    // hide it.
    Matrix base;
    base.translate(1, 2, 3);
    for (const auto& [from, to] : {std::pair{Vector3f(0, 0, 0), Vector3f(1, 0, 0)},
                                   std::pair{Vector3f(0, 1, 0), Vector3f(0, 0.00005f, 0)}}) {
        Matrix m = base;
        gfx::rotationBetween(m, from, to);
        EXPECT_EQ(m, base);
    }
}

} // namespace
