/*
 * Checks that viewRayOf accepts only projections it can undo, and that its ray does undo them.
 * Each accepted matrix takes points to clip space, and the test rebuilds them from the divided x
 * and y and the clip w.
 */
#include "render/device/view_ray.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A projection's rows, the point it draws at a view point, and the point
// the ray gives back from the drawn position alone.
struct Projection {
    const char* what;
    float rows[16];
    bool perspective;
};

TEST(ViewRay, GivesBackTheViewPointOfEveryPerspectiveProjection)
{
    // The refused ones break the rebuilding: w without depth, x mixed with y, w that depends on x,
    // or an x row of zeros.
    const Projection cases[] = {
        {"left-handed, as the frame's (x mirrored)", {-1.2f, 0, 0, 0, 0, 2.1f, 0, 0, 0, 0, 1.0f, -0.05f, 0, 0, 1, 0}, true},
        {"off centre, as a model placed on the screen", {0.9f, 0, 0.3f, 0, 0, 1.6f, -0.2f, 0, 0, 0, 1.0f, -0.1f, 0, 0, 1, 0}, true},
        {"right-handed", {1.5f, 0, 0, 0, 0, 1.5f, 0, 0, 0, 0, -1.0f, -0.2f, 0, 0, -1, 0}, true},
        {"orthographic", {0.5f, 0, 0, -1, 0, 0.5f, 0, -1, 0, 0, 0, 0.5f, 0, 0, 0, 1}, false},
        {"x leaning on y", {1, 0.2f, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0}, false},
        {"w from x as well", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.1f, 0, 1, 0}, false},
        {"flat", {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0}, false},
    };
    const float points[][3] = {{0, 0, 5}, {3, -2, 40}, {-17, 9, 300}, {0.25f, 0.5f, 0.2f}};
    for (const Projection& p : cases) {
        SCOPED_TRACE(p.what);
        gfx::ViewRay ray;
        ASSERT_EQ(gfx::viewRayOf(p.rows, ray), p.perspective);
        if (!p.perspective)
            continue;
        // w must be positive, so a right-handed projection, with −1 here, needs points at negative
        // z.
        const float sign = p.rows[14] > 0 ? 1.0f : -1.0f; // in front of the eye
        for (const auto& point : points) {
            const float v[4] = {point[0], point[1], sign * point[2], 1};
            float clip[4];
            for (int r = 0; r < 4; ++r)
                clip[r] = p.rows[4 * r] * v[0] + p.rows[4 * r + 1] * v[1] + p.rows[4 * r + 2] * v[2] + p.rows[4 * r + 3];
            const float ndc[2] = {clip[0] / clip[3], clip[1] / clip[3]};
            const float z = clip[3] * ray.depthScale;
            // Off centre, x on screen is 0.9 · x / z + 0.3, so undoing it takes slope 1 / 0.9 and
            // offset −1 / 3.
            const float back[3] = {z * (ndc[0] * ray.slope[0] + ray.offset[0]), z * (ndc[1] * ray.slope[1] + ray.offset[1]), z};
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(back[k], v[k], 1e-4f * (1.0f + std::abs(v[k]))) << k << " of " << point[0] << ", " << point[1];
        }
    }
}

} // namespace
