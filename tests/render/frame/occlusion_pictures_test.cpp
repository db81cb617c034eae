#include "render/device/d3d11_renderer.h"
#include "render/frame/offscreen_world_view.h"
#include "render/map/world_map.h"
#include "render/zones/chunk.h"
#include "tests/render/frame/picture_poses.h"
#include "world/world.h"
#include "world/zone.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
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

Frame drawn(gfx::OffscreenWorldView& view, const gfx::ViewCamera& camera, bool leaveOutHidden,
            double timeOfDay = noon)
{
    view.renderer().leaveOutHidden = leaveOutHidden;
    const uint64_t before = view.trianglesAsked();
    Frame f;
    f.pixels = view.draw(camera, timeOfDay);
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

// The eye of a person standing under a roof near the village centre: an
// open floor cell and two more above it, a filled cell within a few above
// those, filled cells round about on the same level.
std::optional<gfx::ViewCamera> underARoof(zarn::World& world, int32_t vx, int32_t vy)
{
    std::lock_guard lock(world.mainMutex());
    auto filled = [&](int32_t x, int32_t y, int32_t z) { return world.getBlock(x, y, z).isFilled(); };
    for (int32_t r = 0; r < 80; ++r)
        for (int32_t x = vx - r; x <= vx + r; ++x)
            for (int32_t y = vy - r; y <= vy + r; ++y) {
                if (std::max(std::abs(x - vx), std::abs(y - vy)) != r)
                    continue;
                const std::optional<int32_t> top = groundBelow(world, x, y, 300);
                if (!top)
                    continue;
                for (int32_t floor = *top - 4; floor > *top - 10; --floor) {
                    if (!filled(x, y, floor) || filled(x, y, floor + 1) || filled(x, y, floor + 2) ||
                        filled(x, y, floor + 3))
                        continue;
                    int32_t walls = 0;
                    for (const auto& d : {std::array{1, 0}, std::array{-1, 0}, std::array{0, 1}, std::array{0, -1}})
                        for (int32_t k = 1; k <= 6; ++k)
                            if (filled(x + d[0] * k, y + d[1] * k, floor + 2)) {
                                ++walls;
                                break;
                            }
                    if (walls < 4)
                        continue;
                    gfx::ViewCamera camera;
                    camera.position = {x * one + one / 2, y * one + one / 2, int64_t((floor + 2.7) * double(one))};
                    camera.yaw = 20;
                    camera.zoneRadius = 3;
                    return camera;
                }
            }
    return std::nullopt;
}

// Leaving out the terrain, water and models that the solid ground, walls
// and roofs in front hide, and drawing plain water tops once, changes no
// pixel: in a village at eye level and over it, inside a house, in a cave,
// under and over water, looking at the hills round, and with the world map
// over it all; and at eye level it leaves out triangles.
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
                    // Over the same water, where its tops alone are drawn
                    // once, without their depth first.
                    camera.position.z = 3 * one;
                    camera.pitch = -10;
                    poses.push_back({"over water", camera});
                    break;
                }
    }
    // Under a roof in the village: its walls and roof hide most of the land.
    if (const std::optional<gfx::ViewCamera> inside = underARoof(world, vx, vy)) {
        poses.push_back({"inside a house", *inside});
        gfx::ViewCamera turned = *inside;
        turned.yaw += 135;
        turned.pitch = -20;
        poses.push_back({"inside a house, turned", turned});
    } else {
        ADD_FAILURE() << "no roof in the village";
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

// A small view of seed 123's village, its zones two round meshed.
std::unique_ptr<gfx::OffscreenWorldView> villageView(const zarn::GridPoint& village)
{
    auto view = gfx::OffscreenWorldView::open(160, 90);
    if (view)
        view->prepare(123, {village.x * one, village.y * one, 0}, 2);
    return view;
}

// A camera turning on the spot in the village, a frame every 15 degrees:
// every frame is the one drawn without leaving anything out, so nothing
// pops into view as the camera turns.
TEST(OcclusionPictures, NothingPopsInAsTheCameraTurns)
{
    const zarn::GridPoint village = picture_poses::village123();
    auto view = villageView(village);
    ASSERT_TRUE(view) << "no offscreen OpenGL 4.5 context (EGL on Mesa)";
    zarn::World& world = view->world();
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

// The frame drawn with its occlusion picture and visibility answers on the
// main thread alone and on several workers: the same coarse depths in
// every cell, the same triangles asked for and the same pixels, at eye
// level turning round, in a street looking down and at the hills.
TEST(OcclusionPictures, TheSameFrameOnOneThreadAndOnSeveral)
{
    const zarn::GridPoint village = picture_poses::village123();
    auto view = villageView(village);
    ASSERT_TRUE(view) << "no offscreen OpenGL 4.5 context (EGL on Mesa)";
    zarn::World& world = view->world();
    std::vector<gfx::ViewCamera> cameras = {
        cameraAt(world, village.x + 5, village.y - 7, 1.7, 200, -20),
        cameraAt(world, village.x - 20, village.y + 10, 1.7, 290, 12),
    };
    for (int32_t yaw = 0; yaw < 360; yaw += 60)
        cameras.push_back(cameraAt(world, village.x + 3, village.y + 2, 1.7, float(yaw), -3));
    for (const gfx::ViewCamera& camera : cameras) {
        SCOPED_TRACE(camera.yaw);
        view->renderer().setWorkers(0);
        const Frame alone = drawn(*view, camera, true);
        const std::vector<float> depths = view->renderer().occlusion.depths();
        view->renderer().setWorkers(5);
        const Frame shared = drawn(*view, camera, true);
        EXPECT_EQ(view->renderer().occlusion.depths(), depths);
        EXPECT_EQ(shared.triangles, alone.triangles);
        EXPECT_TRUE(shared.pixels == alone.pixels);
    }
}

// At a long view the farther rings' occluders are drawn on the workers
// while the nearest zones are drawn, answered from the picture of the near
// rings: the same pixels as leaving nothing out, the same finished picture
// as one thread drawing it all, and hardly more triangles than it, at eye
// level round the village. (Here from 5 zones round rather than the
// game's 10, which would take four times the land.)
TEST(OcclusionPictures, FartherOccludersDrawnBesideTheNearestZonesKeepThePicture)
{
    const zarn::GridPoint village = picture_poses::village123();
    auto view = gfx::OffscreenWorldView::open(160, 90);
    ASSERT_TRUE(view) << "no offscreen OpenGL 4.5 context (EGL on Mesa)";
    view->prepare(123, {village.x * one, village.y * one, 0}, 5);
    zarn::World& world = view->world();
    gfx::ViewCamera camera = cameraAt(world, village.x + 3, village.y + 2, 1.7, 30, -2);
    camera.zoneRadius = 5;
    drawn(*view, camera, true);
    EXPECT_EQ(view->renderer().zonesDrawnBesideFarOccluders(), 0u) << "a view shorter than farOccludersBesideFrom";
    view->renderer().farOccludersBesideFrom = 5;
    for (const float yaw : {30.0f, 150.0f, 270.0f}) {
        SCOPED_TRACE(yaw);
        camera.yaw = yaw;
        view->renderer().setWorkers(0);
        const Frame alone = drawn(*view, camera, true);
        const std::vector<float> depths = view->renderer().occlusion.depths();
        EXPECT_EQ(view->renderer().zonesDrawnBesideFarOccluders(), 0u);
        view->renderer().setWorkers(5);
        const Frame beside = drawn(*view, camera, true);
        EXPECT_GT(view->renderer().zonesDrawnBesideFarOccluders(), 0u);
        EXPECT_EQ(view->renderer().occlusion.depths(), depths);
        const Frame whole = drawn(*view, camera, false);
        EXPECT_TRUE(beside.pixels == whole.pixels);
        EXPECT_TRUE(alone.pixels == whole.pixels);
        EXPECT_LT(alone.triangles, whole.triangles);
        // The nearest zones lose little of what the farther occluders hide.
        EXPECT_LE(beside.triangles, alone.triangles + alone.triangles / 20);
        std::printf("yaw %.0f: %llu triangles drawn beside, %llu on one thread, %llu whole\n", yaw,
                    static_cast<unsigned long long>(beside.triangles), static_cast<unsigned long long>(alone.triangles),
                    static_cast<unsigned long long>(whole.triangles));
    }
}

// At a view long enough for the lit programs to find a pixel's place from
// its window position, the frame is the one they draw interpolating it: by
// day and by night, at eye level, in a street looking down and from above.
TEST(OcclusionPictures, ThePixelsPlaceFromTheWindowKeepsThePicture)
{
    const zarn::GridPoint village = picture_poses::village123();
    auto view = villageView(village);
    ASSERT_TRUE(view) << "no offscreen OpenGL 4.5 context (EGL on Mesa)";
    zarn::World& world = view->world();
    gfx::Renderer& renderer = view->renderer();
    std::vector<gfx::ViewCamera> cameras = {
        cameraAt(world, village.x, village.y, 1.7, 30, -2),
        cameraAt(world, village.x + 5, village.y - 7, 1.7, 200, -20),
        cameraAt(world, village.x, village.y, 40, 120, -45),
    };
    const int32_t from = renderer.placeFromWindowFrom;
    for (gfx::ViewCamera& camera : cameras) {
        camera.zoneRadius = from;
        for (const double hour : {noon, 0.0}) {
            SCOPED_TRACE(testing::Message() << camera.yaw << " " << camera.pitch << (hour == noon ? " noon" : " night"));
            renderer.placeFromWindowFrom = from;
            const std::vector<uint8_t> fromWindow = view->draw(camera, hour);
            renderer.placeFromWindowFrom = from + 1;
            const std::vector<uint8_t> interpolated = view->draw(camera, hour);
            renderer.placeFromWindowFrom = from;
            ASSERT_EQ(fromWindow.size(), interpolated.size());
            int largest = 0;
            for (size_t i = 0; i < fromWindow.size(); ++i)
                largest = std::max(largest, std::abs(int(fromWindow[i]) - int(interpolated[i])));
            EXPECT_LE(largest, 1) << "the pictures differ";
        }
    }
}

// At night the village's lights shine on the terrain and the models round
// them; what none reaches is drawn without them, which changes no pixel:
// at eye level turning round, in a street looking down and from above.
TEST(OcclusionPictures, WhatNoLightReachesDrawnWithoutThemKeepsTheNightPicture)
{
    const zarn::GridPoint village = picture_poses::village123();
    auto view = villageView(village);
    ASSERT_TRUE(view) << "no offscreen OpenGL 4.5 context (EGL on Mesa)";
    zarn::World& world = view->world();
    constexpr double midnight = 0.0;
    std::vector<gfx::ViewCamera> cameras = {
        cameraAt(world, village.x + 5, village.y - 7, 1.7, 200, -20),
        cameraAt(world, village.x, village.y, 40, 120, -45),
    };
    for (int32_t yaw = 0; yaw < 360; yaw += 90)
        cameras.push_back(cameraAt(world, village.x + 3, village.y + 2, 1.7, float(yaw), -3));
    int32_t lightsSeen = 0;
    for (const gfx::ViewCamera& camera : cameras) {
        SCOPED_TRACE(testing::Message() << camera.yaw << " " << camera.pitch);
        const Frame split = drawn(*view, camera, true, midnight);
        for (const zarn::Zone* zone : view->renderer().visibleZones)
            lightsSeen += zone->chunk ? zone->chunk->lightCount : 0;
        const Frame whole = drawn(*view, camera, false, midnight);
        EXPECT_TRUE(split.pixels == whole.pixels) << "the pictures differ";
    }
    EXPECT_GT(lightsSeen, 0) << "no light in view: the test shows nothing";
}

// Looking down on the village from 40 blocks up, all in view is seen from
// above and the frame draws no occlusion picture, which would cost more
// than the little it hides; from as high looking along the land, and from
// a player's eye looking down, it does.
TEST(OcclusionPictures, NoneIsDrawnLookingDownFromHighAbove)
{
    const zarn::GridPoint village = picture_poses::village123();
    auto view = villageView(village);
    ASSERT_TRUE(view) << "no offscreen OpenGL 4.5 context (EGL on Mesa)";
    zarn::World& world = view->world();
    struct Case {
        const char* name;
        double above;
        float pitch;
        bool drawn;
    };
    const Case cases[] = {
        {"looking down from high", 40, -45, false},
        {"looking along from high", 40, -5, true},
        {"looking down from a player's eye", 1.7, -45, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->draw(cameraAt(world, village.x, village.y, c.above, 120, c.pitch), noon);
        EXPECT_EQ(!view->renderer().occlusion.empty(), c.drawn);
    }
}

} // namespace occlusion_pictures
