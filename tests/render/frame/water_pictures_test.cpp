#include "render/device/d3d11_renderer.h"
#include "render/frame/offscreen_world_view.h"
#include "render/zones/chunk.h"
#include "tests/render/frame/picture_poses.h"
#include "world/world.h"
#include "world/zone.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace water_pictures {

using picture_poses::noon;
using picture_poses::one;

// The water triangles of the meshed zones within two of the centre's zone,
// as a frame without point lights draws them.
int64_t waterTriangles(zarn::World& world, const zarn::GridPoint& centre)
{
    std::lock_guard lock(world.mainMutex());
    int64_t n = 0;
    const int32_t zx = zarn::fixedToZone(centre.x * one), zy = zarn::fixedToZone(centre.y * one);
    for (int32_t x = zx - 2; x <= zx + 2; ++x)
        for (int32_t y = zy - 2; y <= zy + 2; ++y)
            if (const zarn::Zone* zone = world.findZone(x, y); zone && zone->chunk)
                for (const gfx::ChunkBuffer* slab : zone->chunk->buffers)
                    n += slab->triangleCounts[slab->indexBuffers[gfx::mergedWaterList] ? gfx::mergedWaterList : 1];
    return n;
}

// Sea a few blocks deep with land 48 blocks off, nearest the village along
// a widening square walk of the landscape.
std::optional<zarn::GridPoint> coastNear(zarn::World& world, const zarn::GridPoint& v)
{
    world.initialise(123, "");
    for (int32_t r = 0; r < 4000; r += 64)
        for (int32_t dx = -r; dx <= r; dx += 64)
            for (int32_t dy = -r; dy <= r; dy += (std::abs(dx) == r ? 64 : 2 * r)) {
                const int32_t x = v.x + dx, y = v.y + dy;
                if (world.terrainHeight(x, y, 0) < -3 && world.terrainHeight(x + 48, y, 0) > 2)
                    return zarn::GridPoint{x, y};
            }
    return std::nullopt;
}

// A column of water near the place with water round it too, and the height
// of its water's top; lowest heights first.
struct OpenWater {
    int32_t x, y, top;
};
std::optional<OpenWater> openWaterNear(zarn::World& world, const zarn::GridPoint& v)
{
    std::lock_guard lock(world.mainMutex());
    auto water = [&](int32_t x, int32_t y, int32_t z) {
        return world.getBlock(x, y, z).type == zarn::BlockType::water &&
               world.getBlock(x, y, z + 1).type == zarn::BlockType::empty;
    };
    for (int32_t z = -4; z < 80; ++z)
        for (int32_t x = v.x - 110; x < v.x + 110; x += 3)
            for (int32_t y = v.y - 110; y < v.y + 110; y += 3)
                if (water(x, y, z) && water(x - 5, y, z) && water(x + 5, y, z) && water(x, y - 5, z) &&
                    water(x, y + 5, z))
                    return OpenWater{x, y, z + 1};
    return std::nullopt;
}

int32_t differingPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    int32_t n = 0;
    for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4)
        n += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
    return n;
}

// Water tops of one look laid as larger quads draw the picture of the
// separate quads: over the water, at its surface and under it; and they
// take fewer triangles. Drawing plain tops once, without their depth
// first, changes no pixel either.
TEST(WaterPictures, MergedWaterTopsKeepThePicture)
{
    constexpr int32_t width = 320, height = 180;
    auto view = gfx::OffscreenWorldView::open(width, height);
    ASSERT_TRUE(view) << "no offscreen OpenGL 4.5 context (EGL on Mesa)";
    zarn::World& world = view->world();
    world.replica = 1;
    const std::optional<zarn::GridPoint> coast = coastNear(world, picture_poses::village123());
    ASSERT_TRUE(coast) << "no sea beside land near the village";
    const zarn::WorldPosition centre{coast->x * one, coast->y * one, 0};
    view->prepare(123, centre, 2, "pictures");
    const std::optional<OpenWater> sea = openWaterNear(world, *coast);
    ASSERT_TRUE(sea) << "no open water at the coast";

    struct Pose {
        const char* name;
        double above; // the water's top
        float pitch;
    };
    const Pose poses[] = {
        {"over the water", 30.0, -40},
        {"at the surface", 0.4, -4},
        {"under water, looking up", -0.5, 25},
    };
    auto frames = [&] {
        std::vector<std::vector<uint8_t>> out;
        for (const Pose& pose : poses) {
            gfx::ViewCamera camera;
            camera.position = {sea->x * one + one / 2, sea->y * one + one / 2, int64_t((sea->top + pose.above) * double(one))};
            camera.yaw = 35;
            camera.pitch = pose.pitch;
            camera.zoneRadius = 3;
            out.push_back(view->draw(camera, noon));
        }
        return out;
    };
    view->meshAround(centre, 2, gfx::MeshOptions{.mergeFlatWater = false});
    const int64_t separate = waterTriangles(world, *coast);
    const auto whole = frames();
    view->meshAround(centre, 2);
    const int64_t merged = waterTriangles(world, *coast);
    const auto drawn = frames();

    EXPECT_LT(merged * 2, separate) << merged << " water triangles merged, " << separate << " separate";
    for (size_t i = 0; i < std::size(poses); ++i) {
        SCOPED_TRACE(poses[i].name);
        EXPECT_EQ(differingPixels(drawn[i], whole[i]), 0);
    }
    // Drawn whole, the water's depth always first: the same pictures, where
    // the sea's plain tops seen from above were drawn once.
    view->renderer().leaveOutHidden = false;
    const auto twice = frames();
    view->renderer().leaveOutHidden = true;
    for (size_t i = 0; i < std::size(poses); ++i) {
        SCOPED_TRACE(std::string(poses[i].name) + ", the depth first");
        EXPECT_EQ(differingPixels(drawn[i], twice[i]), 0);
    }
    std::printf("water triangles: %lld separate, %lld merged\n", (long long)separate, (long long)merged);
}

} // namespace water_pictures
