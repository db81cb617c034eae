#include "render/device/d3d11_renderer.h"
#include "render/frame/offscreen_world_view.h"
#include "render/map/world_map.h"
#include "tests/render/frame/picture_poses.h"
#include "world/world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace occlusion_pictures {

using picture_poses::cameraAt;
using picture_poses::groundBelow;
using picture_poses::noon;
using picture_poses::one;

struct Frame {
    std::vector<uint8_t> pixels;
    uint64_t triangles = 0;
};

Frame drawn(gfx::OffscreenWorldView& view, const gfx::ViewCamera& camera, bool leaveOutHidden)
{
    view.renderer().leaveOutHidden = leaveOutHidden;
    const uint64_t before = view.trianglesAsked();
    Frame f;
    f.pixels = view.draw(camera, noon);
    f.triangles = view.trianglesAsked() - before;
    view.renderer().leaveOutHidden = true;
    return f;
}

// A room of 5 × 5 × 3 open cells dug 20 blocks under the ground at the
// column, its zones meshed again: a cave. Returns its middle, at eye level.
zarn::WorldPosition digCave(gfx::OffscreenWorldView& view, int32_t x, int32_t y)
{
    zarn::World& world = view.world();
    int32_t floor = 0;
    {
        std::lock_guard lock(world.mainMutex());
        floor = groundBelow(world, x, y, 300).value_or(0) - 20;
        for (int32_t dx = -2; dx <= 2; ++dx)
            for (int32_t dy = -2; dy <= 2; ++dy)
                for (int32_t z = floor + 1; z <= floor + 3; ++z)
                    world.setBlockAt(x + dx, y + dy, z, zarn::airBlock);
    }
    view.meshAround({x * one, y * one, 0}, 2);
    return {x * one + one / 2, y * one + one / 2, int64_t((floor + 2.7) * double(one))};
}

// Leaving out the terrain and water that the solid ground in front hides
// changes no pixel: in a village at eye level and over it, in a cave, under
// water, looking at the hills round, and with the world map over it all;
// and at eye level it leaves out triangles.
TEST(OcclusionPictures, LeavingOutWhatTheGroundHidesKeepsThePicture)
{
    auto view = gfx::OffscreenWorldView::open(320, 180);
    ASSERT_TRUE(view) << "no offscreen OpenGL 4.5 context (EGL on Mesa)";
    zarn::World& world = view->world();
    world.replica = 1;
    const zarn::GridPoint village = picture_poses::village123();
    view->prepare(123, {village.x * one, village.y * one, 0}, 2, "pictures");
    const int32_t vx = village.x, vy = village.y;

    struct Pose {
        const char* name;
        gfx::ViewCamera camera;
    };
    std::vector<Pose> poses = {
        {"village at eye level", cameraAt(world, vx, vy, 1.7, 30, -2)},
        {"village street, looking down", cameraAt(world, vx + 5, vy - 7, 1.7, 200, -20)},
        {"over the village", cameraAt(world, vx, vy, 40, 120, -45)},
        {"hills round, looking up", cameraAt(world, vx - 20, vy + 10, 1.7, 290, 12)},
    };
    {
        std::lock_guard lock(world.mainMutex());
        for (int32_t x = vx - 120; x < vx + 120 && poses.size() < 5; x += 8)
            for (int32_t y = vy - 120; y < vy + 120; y += 8)
                if (world.getBlock(x, y, -2).type == zarn::BlockType::water) {
                    gfx::ViewCamera camera;
                    camera.position = {x * one, y * one, -2 * one + one / 2};
                    camera.yaw = 10;
                    camera.pitch = 5;
                    camera.zoneRadius = 3;
                    poses.push_back({"under water", camera});
                    break;
                }
    }
    // Looking along the cave from inside it, and up: the rock all round
    // hides the land round about.
    gfx::ViewCamera cave;
    cave.position = digCave(*view, vx + 30, vy + 30);
    cave.yaw = 45;
    cave.zoneRadius = 3;
    poses.push_back({"cave", cave});
    cave.pitch = 60;
    poses.push_back({"cave, looking up", cave});
    uint64_t leftOut = 0;
    for (const Pose& pose : poses) {
        SCOPED_TRACE(pose.name);
        const Frame culled = drawn(*view, pose.camera, true);
        const Frame whole = drawn(*view, pose.camera, false);
        EXPECT_TRUE(culled.pixels == whole.pixels) << "the pictures differ";
        EXPECT_LE(culled.triangles, whole.triangles);
        leftOut += whole.triangles - culled.triangles;
        if (std::string(pose.name).starts_with("cave")) {
            EXPECT_LT(culled.triangles * 4, whole.triangles * 3)
                << "the rock leaves out a quarter at least: " << culled.triangles << " of " << whole.triangles;
        }
    }
    EXPECT_GT(leftOut, 0u);

    // The world map over it.
    zarn::WorldMap map(&world, nullptr);
    uint32_t now = 0;
    map.clock = [&now] { return now; };
    while (map.updateTiles({vx * one, vy * one, 0}, 2)) {
    }
    now = 1000;
    view->renderer().worldMap = &map;
    view->adjustFrame = [&](gfx::FrameArguments& a) {
        a.mapCentre = {vx * one, vy * one, 0};
        a.mapZoomPower = 2;
        a.mapAnchor = {0.5f, 0.6f};
        a.mapScale = 1.8f;
        a.flags |= gfx::frameMapFullSize;
    };
    const Frame culled = drawn(*view, poses[0].camera, true);
    const Frame whole = drawn(*view, poses[0].camera, false);
    view->renderer().worldMap = nullptr;
    view->adjustFrame = nullptr;
    EXPECT_TRUE(culled.pixels == whole.pixels) << "the pictures under the map differ";
}

// A camera turning on the spot in the village, a frame every 15 degrees:
// every frame is the one drawn without leaving anything out, so nothing
// pops into view as the camera turns.
TEST(OcclusionPictures, NothingPopsInAsTheCameraTurns)
{
    auto view = gfx::OffscreenWorldView::open(160, 90);
    ASSERT_TRUE(view) << "no offscreen OpenGL 4.5 context (EGL on Mesa)";
    zarn::World& world = view->world();
    const zarn::GridPoint village = picture_poses::village123();
    view->prepare(123, {village.x * one, village.y * one, 0}, 2);
    gfx::ViewCamera camera = cameraAt(world, village.x + 3, village.y + 2, 1.7, 0, -3);
    int32_t differing = 0;
    for (int32_t step = 0; step < 24; ++step) {
        camera.yaw = float(step * 15);
        const Frame culled = drawn(*view, camera, true);
        const Frame whole = drawn(*view, camera, false);
        if (culled.pixels != whole.pixels)
            ADD_FAILURE() << "yaw " << camera.yaw << ": " << ++differing << " frames differ";
    }
}

} // namespace occlusion_pictures
