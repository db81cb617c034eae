#include "render/device/d3d11_renderer.h"
#include "render/frame/offscreen_world_view.h"
#include "render/map/world_map.h"
#include "world/world.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A named world with its map built round the origin at the game's own zoom
// level, drawn in the corner as the game places the small map at this size.
struct MinimapView {
    std::unique_ptr<gfx::OffscreenWorldView> view = gfx::OffscreenWorldView::open(480, 270);
    std::unique_ptr<zarn::WorldMap> map;
    bool interfaceHidden = false;
    uint32_t now = 0;

    MinimapView()
    {
        if (!view)
            return;
        zarn::World& world = view->world();
        world.replica = 1; // saves nothing
        view->prepare(123, {0, 0, 0}, 1, "minimap");
        map = std::make_unique<zarn::WorldMap>(&world, nullptr);
        // Built at 0, drawn a second later: faded in whole.
        map->clock = [this] { return now; };
        while (map->updateTiles({0, 0, 0}, 3)) {
        }
        now = 1000;
        view->renderer().worldMap = map.get();
        view->adjustFrame = [this](gfx::FrameArguments& a) {
            a.mapCentre = a.cameraPosition;
            a.mapZoomPower = 3;
            a.mapAnchor = {1.0f - 270.0f * 0.3f / 480.0f, 0.8f};
            a.mapScale = 1;
            if (interfaceHidden)
                a.flags |= gfx::frameNoHud;
        };
    }
    ~MinimapView()
    {
        if (view)
            view->renderer().worldMap = nullptr;
    }

    // The picture and the triangles asked for it.
    std::pair<std::vector<uint8_t>, uint64_t> draw(const gfx::ViewCamera& camera)
    {
        const uint64_t before = view->trianglesAsked();
        std::vector<uint8_t> pixels = view->draw(camera, 43200000.0);
        return {std::move(pixels), view->trianglesAsked() - before};
    }
};

// The small map leaves out every face turned away from its own eye (the
// tiles' undersides always, the sides facing away as the camera turns) and
// shows the same picture as drawing every face, at a fraction of the
// triangles; with the interface hidden it is not drawn at all.
TEST(MapOverlayPixels, SmallMapLeavesOutFacesItsEyeCannotSeeWithTheSamePicture)
{
    MinimapView m;
    ASSERT_TRUE(m.view) << "no offscreen OpenGL 4.5 context (EGL on Mesa)";
    ASSERT_GT(m.map->tileCount(), 0u);
    struct Pose {
        float yaw, pitch;
    };
    for (const Pose pose : {Pose{30, -15}, Pose{135, -60}, Pose{250, 20}, Pose{-80, -89}}) {
        SCOPED_TRACE(testing::Message() << "yaw " << pose.yaw << " pitch " << pose.pitch);
        gfx::ViewCamera camera;
        camera.position = {0, 0, 80 * 65536};
        camera.yaw = pose.yaw;
        camera.pitch = pose.pitch;
        m.view->renderer().leaveOutFacesTurnedAway = true;
        const auto [facing, facingTriangles] = m.draw(camera);
        m.view->renderer().leaveOutFacesTurnedAway = false;
        const auto [every, everyTriangles] = m.draw(camera);
        EXPECT_TRUE(facing == every) << "the pictures differ";

        m.interfaceHidden = true;
        const auto [hidden, hiddenTriangles] = m.draw(camera);
        m.view->renderer().leaveOutFacesTurnedAway = true;
        const auto [hiddenFacing, hiddenFacingTriangles] = m.draw(camera);
        m.interfaceHidden = false;
        EXPECT_FALSE(hidden == every) << "the interface hidden, the map is gone";
        const uint64_t mapEvery = everyTriangles - hiddenTriangles;
        const uint64_t mapFacing = facingTriangles - hiddenFacingTriangles;
        EXPECT_GT(mapEvery, 10000u);
        EXPECT_LT(mapFacing * 100, mapEvery * 60) << mapFacing << " of " << mapEvery;
    }
}

} // namespace
