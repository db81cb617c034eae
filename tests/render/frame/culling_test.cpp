#include "render/frame/culling.h"
#include "tests/render/zones/zone_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr int64_t one = 65536;

// A camera whose frustum lets everything through.
gfx::CameraView openCamera(zarn::WorldPosition at)
{
    gfx::CameraView c;
    c.position = at;
    c.planes.fill(quoral::Vector4f(0, 0, 0, 1));
    return c;
}

TEST(Culling, SphereAndBoxDistanceTests)
{
    const gfx::CameraView c = openCamera({0, 0, 0});
    EXPECT_TRUE(gfx::isSphereVisible(c, {3 * one, 4 * one, 0}, 0, 5.0f)); // exactly at the distance
    EXPECT_FALSE(gfx::isSphereVisible(c, {3 * one, 4 * one, one / 4}, 0, 5.0f));
    EXPECT_FALSE(gfx::isSphereVisible(c, {0, 0, 6 * one}, 0, 5.0f));
    // The box test counts only the horizontal distance to the box's centre.
    EXPECT_TRUE(gfx::isBoxVisible(c, {-one, -one, 1000 * one}, {one, one, 2000 * one}, 1.0f));
    EXPECT_FALSE(gfx::isBoxVisible(c, {2 * one, 2 * one, 0}, {4 * one, 4 * one, 0}, 4.0f));
}

TEST(Culling, BoxTestSkipsThePlaneAboveTheCamera)
{
    gfx::CameraView c = openCamera({0, 0, 0});
    c.planes[3] = quoral::Vector4f(0, 0, 1, -1000); // rejects everything below 1,000
    EXPECT_TRUE(gfx::isBoxVisible(c, {0, 0, -10 * one}, {one, one, -9 * one}, 100.0f));
    EXPECT_FALSE(gfx::isSphereVisible(c, {0, 0, -10 * one}, 1.0f, 100.0f));
    c.planes[2] = quoral::Vector4f(0, 0, 1, -1000);
    EXPECT_FALSE(gfx::isBoxVisible(c, {0, 0, -10 * one}, {one, one, -9 * one}, 100.0f));
}

TEST(Culling, PlanesOfAnOrdinaryProjectionHoldThePointsInFront)
{
    quoral::Matrix projection;
    projection.m[14] = -1; // a plain orthographic box: −1 … 1 on x and y, z from −1 to 1
    const gfx::FrustumPlanes planes = gfx::frustumPlanes(projection, quoral::Matrix());
    gfx::CameraView c = openCamera({0, 0, 0});
    c.planes = planes;
    EXPECT_TRUE(gfx::isSphereVisible(c, {one / 2, 0, one}, 0, 10.0f));
    EXPECT_FALSE(gfx::isSphereVisible(c, {2 * one, 0, one}, 0, 10.0f));
    EXPECT_TRUE(gfx::isSphereVisible(c, {2 * one, 0, one}, 1.5f, 10.0f));
}

TEST(Culling, DistanceFadeEndsAtTheRange)
{
    const zarn::WorldPosition camera{0, 0, 0};
    struct Case {
        int64_t x;
        float range, fade;
    } cases[] = {{9 * one, 10, 1}, {95 * one / 10, 10, 0.5f}, {10 * one, 10, 0}, {20 * one, 10, 0}, {0, 0, 1},
                 {1, 0, 0}};
    for (const Case& c : cases)
        EXPECT_NEAR(gfx::distanceFade(camera, {c.x, 0, 0}, c.range), c.fade, 1e-5f) << c.x << " " << c.range;
}

// Zones ±r around (0, 0) whose chunks hold one slab of the given weight,
// all but the hole; the world deletes the slabs with its zones.
struct MeshedSquare : HandWorld {
    MeshedSquare(int r, int32_t triangles, zarn::GridPoint hole = {1000, 1000})
    {
        for (int x = -r; x <= r; ++x)
            for (int y = -r; y <= r; ++y) {
                gfx::Chunk& c = *addZone(x, y, 10).chunk;
                if (x == hole.x && y == hole.y)
                    continue;
                c.buffers.push_back(new gfx::ChunkBuffer);
                c.boundsMin = {x * 64 * one, y * 64 * one, 0};
                c.boundsMax = {(x * 64 + 65) * one, (y * 64 + 65) * one, 10 * one};
                c.centre = {(c.boundsMin.x + c.boundsMax.x) / 2, (c.boundsMin.y + c.boundsMax.y) / 2, 5 * one};
                c.triangleCount = triangles;
            }
    }
};

float target(MeshedSquare&& square, int32_t radius)
{
    return gfx::viewDistanceTarget(square.world, openCamera({32 * one, 32 * one, 20 * one}), radius);
}

TEST(ViewDistance, TargetFollowsTheNearestHoleAndTheBudget)
{
    EXPECT_NEAR(target(MeshedSquare(3, 10), 3), 147.2f, 1e-3f);
    // A hole whose centre is 64 blocks away.
    EXPECT_NEAR(target(MeshedSquare(3, 10, {1, 0}), 3), 19.2f, 1e-3f);
    // The camera's own zone missing: the floor.
    EXPECT_NEAR(target(MeshedSquare(3, 10, {0, 0}), 3), 0.001f, 1e-6f);
    // The camera half a block off the zone centres; the farthest of its
    // zone's neighbours is the corner 64.5 blocks away on both axes.
    const float ring = std::sqrt(64.5f * 64.5f * 2);
    // R = 3 allows 110,592 triangles: the nearest zone alone passes them,
    // yet the camera's zone and its neighbours stay in view.
    EXPECT_NEAR(target(MeshedSquare(3, 200000), 3), ring, 1e-3f);
    // R = 2 allows 49,152; 8,000 each: the own zone, the four sides and the
    // nearest corner fit; the next corner ends the walk, the neighbours
    // kept in view as far as the zone radius lets the view reach.
    EXPECT_NEAR(target(MeshedSquare(2, 8000), 2), 128.0f - 44.8f, 1e-3f);
    // 5,000 each fit 22 zones, the walk ending beyond the neighbours at the
    // distance of the last that fitted.
    const float walked = target(MeshedSquare(3, 5000), 3);
    EXPECT_GT(walked, ring);
    EXPECT_LT(walked, 147.2f);
    // A hole among the neighbours still limits the view.
    EXPECT_NEAR(target(MeshedSquare(3, 200000, {1, 0}), 3), 19.2f, 1e-3f);
}

TEST(ViewDistance, GrowsSlowlyWithoutOvershootAndDropsAtOnce)
{
    float v = 0;
    for (int frame = 0; frame < 20000; ++frame) {
        const float next = gfx::nextViewDistance(v, 147.2f, 16.0, false, false);
        ASSERT_GE(next, v);
        ASSERT_LE(next, 147.2f);
        v = next;
    }
    EXPECT_GT(v, 140.0f);
    EXPECT_EQ(gfx::nextViewDistance(v, 19.2f, 16.0, false, false), 19.2f);
    EXPECT_LE(gfx::nextViewDistance(300.0f, 900.0f, 16.0, false, true), 300.0f); // held toward 256
    EXPECT_GT(gfx::nextViewDistance(10.0f, 20.0f, 16.0, true, false), 10.0f);   // toward at least 64
}

} // namespace
