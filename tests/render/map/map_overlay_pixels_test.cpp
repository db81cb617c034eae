#include "core/records/creature.h"
#include "core/records/creature_player_record.h"
#include "render/device/d3d11_renderer.h"
#include "render/frame/offscreen_world_view.h"
#include "render/map/world_map.h"
#include "world/world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

// A named world with its map built round the origin at the game's own zoom
// level, drawn in the corner as the game places the small map at this size.
struct MinimapView {
    std::unique_ptr<gfx::OffscreenWorldView> view = gfx::OffscreenWorldView::open(480, 270);
    std::unique_ptr<zarn::WorldMap> map;
    bool interfaceHidden = false;
    bool fullSize = false;
    int32_t zoom = 3;
    double centreShift = 0; // blocks east of the camera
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
            a.mapCentre.x += int64_t(centreShift * 65536);
            a.mapZoomPower = zoom;
            a.mapAnchor = {1.0f - 270.0f * 0.3f / 480.0f, 0.8f};
            a.mapScale = 1;
            if (interfaceHidden)
                a.flags |= gfx::frameNoHud;
            if (fullSize)
                a.flags |= gfx::frameMapFullSize;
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

// The largest difference of one channel between two pictures of one size.
int largestDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    int largest = 0;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        largest = std::max(largest, std::abs(int(a[i]) - int(b[i])));
    return largest;
}

uint64_t mapRedraws(MinimapView& m)
{
    const auto& picture = m.view->renderer().mapPicture;
    return picture ? picture->redraws() : 0;
}

gfx::ViewCamera cameraAt(float yaw, float pitch)
{
    gfx::ViewCamera camera;
    camera.position = {0, 0, 80 * 65536};
    camera.yaw = yaw;
    camera.pitch = pitch;
    return camera;
}

// The small map laid over the world from its kept picture, both the frame
// that draws the picture and the frames that reuse it, gives the same bytes
// as the map drawn afresh over the world; the reused frames ask none of the
// map's triangles.
TEST(MapOverlayPixels, SmallMapFromItsKeptPictureLooksAsDrawnAfresh)
{
    MinimapView m;
    ASSERT_TRUE(m.view) << "no offscreen OpenGL 4.5 context (EGL on Mesa)";
    ASSERT_GT(m.map->tileCount(), 0u);
    gfx::D3D11Renderer& renderer = m.view->renderer();
    // A grave on the map: a marker, as the players' are.
    zarn::PlayerRecord& record = *m.view->world().localPlayer->player;
    record.deathMarkerTime = 1000;
    const auto graveAt = [&](int32_t x, int32_t y) {
        const auto z = int64_t(m.view->world().terrainHeight(x, y, 0));
        record.deathPlace = {int64_t(x) * 65536, int64_t(y) * 65536, z * 65536};
    };
    graveAt(100, 100);
    for (const auto& [yaw, pitch] : {std::pair{30.0f, -15.0f}, {135.0f, -60.0f}, {-80.0f, -89.0f}}) {
        SCOPED_TRACE(testing::Message() << "yaw " << yaw << " pitch " << pitch);
        renderer.keepMapPicture = false;
        const auto [afresh, afreshTriangles] = m.draw(cameraAt(yaw, pitch));
        renderer.keepMapPicture = true;
        const uint64_t before = mapRedraws(m);
        const auto [drawn, drawnTriangles] = m.draw(cameraAt(yaw, pitch));
        const auto [kept, keptTriangles] = m.draw(cameraAt(yaw, pitch));
        EXPECT_EQ(mapRedraws(m), before + 1) << "drawn once, then kept";
        EXPECT_TRUE(drawn == afresh) << "the frame that draws the picture differs by up to "
                                     << largestDifference(drawn, afresh);
        EXPECT_TRUE(kept == afresh) << "the frame that reuses the picture differs by up to "
                                    << largestDifference(kept, afresh);
        EXPECT_EQ(drawnTriangles, afreshTriangles + 2) << "the map's own, and the quad that lays it";
        EXPECT_LT(keptTriangles + 10000, afreshTriangles);

        // The grave moved: drawn over the kept picture.
        graveAt(-300, 200);
        const auto [moved, movedTriangles] = m.draw(cameraAt(yaw, pitch));
        renderer.keepMapPicture = false;
        const auto [movedAfresh, movedAfreshTriangles] = m.draw(cameraAt(yaw, pitch));
        renderer.keepMapPicture = true;
        graveAt(100, 100);
        EXPECT_EQ(mapRedraws(m), before + 1) << "the grave alone moved";
        EXPECT_FALSE(movedAfresh == afresh) << "the grave shows";
        EXPECT_TRUE(moved == movedAfresh) << "the moved marker over the kept picture differs by up to "
                                          << largestDifference(moved, movedAfresh);
    }
}

// Tiles fading in are translucent over the world: the picture holds their
// colour premultiplied in 8 bits and is blended once more, so a channel may
// round to a neighbouring value, and no further.
TEST(MapOverlayPixels, SmallMapFadingInFromItsKeptPictureIsWithinRounding)
{
    MinimapView m;
    ASSERT_TRUE(m.view) << "no offscreen OpenGL 4.5 context (EGL on Mesa)";
    m.now = 100; // half faded in
    gfx::D3D11Renderer& renderer = m.view->renderer();
    renderer.keepMapPicture = false;
    const auto [afresh, afreshTriangles] = m.draw(cameraAt(30, -15));
    m.interfaceHidden = true;
    const auto [without, withoutTriangles] = m.draw(cameraAt(30, -15));
    m.interfaceHidden = false;
    renderer.keepMapPicture = true;
    const auto [kept, keptTriangles] = m.draw(cameraAt(30, -15));
    EXPECT_GT(largestDifference(afresh, without), 20) << "the half-faded map shows";
    EXPECT_LE(largestDifference(kept, afresh), 2);
}

// The picture is drawn again when what the small map shows changes (a turn,
// the map's centre, its zoom, a tile arriving or going) and kept while
// nothing does; the open map is always drawn afresh.
TEST(MapOverlayPixels, SmallMapPictureIsDrawnAgainExactlyWhenItsViewChanges)
{
    MinimapView m;
    ASSERT_TRUE(m.view) << "no offscreen OpenGL 4.5 context (EGL on Mesa)";
    uint64_t redraws = mapRedraws(m);
    auto frameRedraws = [&](float yaw) {
        m.view->drawFrame(cameraAt(yaw, -30), 43200000.0);
        const uint64_t now = mapRedraws(m);
        const uint64_t drawn = now - redraws;
        redraws = now;
        return drawn;
    };
    EXPECT_EQ(frameRedraws(30), 1u) << "the first frame";
    EXPECT_EQ(frameRedraws(30), 0u) << "nothing changed";
    EXPECT_EQ(frameRedraws(31), 1u) << "a turn";
    EXPECT_EQ(frameRedraws(31), 0u);
    m.centreShift = 1;
    EXPECT_EQ(frameRedraws(31), 1u) << "the centre a block further";
    EXPECT_EQ(frameRedraws(31), 0u);
    m.zoom = 2;
    EXPECT_EQ(frameRedraws(31), 1u) << "another zoom";
    m.zoom = 3;
    EXPECT_EQ(frameRedraws(31), 1u) << "back";

    std::shared_ptr<zarn::MapTile> taken;
    for (auto& [key, tile] : m.map->tiles)
        if (tile && key.level == 3 && key.x == 0 && key.y == 0)
            taken = std::move(tile);
    ASSERT_TRUE(taken) << "the centre's tile";
    EXPECT_EQ(frameRedraws(31), 1u) << "a tile gone";
    EXPECT_EQ(frameRedraws(31), 0u);
    m.map->tiles[{0, 0, 3}] = std::move(taken);
    EXPECT_EQ(frameRedraws(31), 1u) << "a tile arrived";
    EXPECT_EQ(frameRedraws(31), 0u);

    m.fullSize = true;
    EXPECT_EQ(frameRedraws(32), 0u) << "the open map draws itself";
    m.fullSize = false;
    EXPECT_EQ(frameRedraws(32), 1u);
}

} // namespace
