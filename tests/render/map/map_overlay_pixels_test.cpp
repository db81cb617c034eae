#include "core/records/creature.h"
#include "core/records/creature_player_record.h"
#include "render/device/d3d11_renderer.h"
#include "render/frame/offscreen_world_view.h"
#include "render/map/world_map.h"
#include "world/world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

namespace {

// A named world with its map built round the origin at the game's own zoom
// level, drawn in the corner as the game places the small map at this size,
// into a frame of one sample a pixel or of as many as the driver gives up to
// `samples`.
struct MinimapView {
    std::unique_ptr<gfx::OffscreenWorldView> view;
    std::unique_ptr<zarn::WorldMap> map;
    bool interfaceHidden = false;
    bool fullSize = false;
    int32_t zoom = 3;
    double centreShift = 0; // blocks east of the camera
    uint32_t now = 0;

    explicit MinimapView(int samples = 1) : view(gfx::OffscreenWorldView::open(480, 270, samples))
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

uint64_t markerRedraws(MinimapView& m)
{
    const auto& picture = m.view->renderer().mapPicture;
    return picture ? picture->markerRedraws() : 0;
}

// A grave on the map: a marker, as the players' are, pulsing with the
// world's clock.
void graveAt(MinimapView& m, int32_t x, int32_t y)
{
    zarn::PlayerRecord& record = *m.view->world().localPlayer->player;
    record.deathMarkerTime = 1000;
    const auto z = int64_t(m.view->world().terrainHeight(x, y, 0));
    record.deathPlace = {int64_t(x) * 65536, int64_t(y) * 65536, z * 65536};
}

gfx::ViewCamera cameraAt(float yaw, float pitch)
{
    gfx::ViewCamera camera;
    camera.position = {0, 0, 80 * 65536};
    camera.yaw = yaw;
    camera.pitch = pitch;
    return camera;
}

// The kept pictures' tests on a frame of one sample a pixel and on one of
// four (what a software renderer gives for the game's default of eight).
class MapOverlaySamples : public testing::TestWithParam<int> {
protected:
    MinimapView m{GetParam()};

    void SetUp() override
    {
        ASSERT_TRUE(m.view) << "no offscreen OpenGL 4.5 context (EGL on Mesa)";
        if (GetParam() > 1) {
            ASSERT_GT(m.view->samples(), 1) << "the driver gives a multisampled frame";
        }
    }
};

INSTANTIATE_TEST_SUITE_P(MapOverlayPixels, MapOverlaySamples, testing::Values(1, 4),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param) + "Samples";
                         });

// The small map laid over the world from its kept picture, and its markers
// from their own kept layer over it, both in the frame that draws them and
// in the frames that reuse them, give the same bytes as drawing them afresh
// over the world; the reused frames ask none of their triangles. A marker
// that moves is drawn into its layer again, one that keeps changing (a
// pulsing grave) straight over the frame, and one that stopped is kept
// again: the same bytes each time.
TEST_P(MapOverlaySamples, SmallMapFromItsKeptPictureLooksAsDrawnAfresh)
{
    ASSERT_GT(m.map->tileCount(), 0u);
    gfx::D3D11Renderer& renderer = m.view->renderer();
    float& clock = m.view->world().elapsedMs;
    graveAt(m, 100, 100);
    for (const auto& [yaw, pitch] : {std::pair{30.0f, -15.0f}, {135.0f, -60.0f}, {-80.0f, -89.0f}}) {
        SCOPED_TRACE(testing::Message() << "yaw " << yaw << " pitch " << pitch);
        const gfx::ViewCamera camera = cameraAt(yaw, pitch);
        // The frame as drawn afresh, without keeping anything.
        const auto afreshFrame = [&] {
            renderer.keepMapPicture = false;
            auto frame = m.draw(camera);
            renderer.keepMapPicture = true;
            return frame;
        };
        const auto [afresh, afreshTriangles] = afreshFrame();
        renderer.worldMap = nullptr;
        const auto [mapless, maplessTriangles] = afreshFrame();
        renderer.worldMap = m.map.get();
        const uint64_t before = mapRedraws(m), markersBefore = markerRedraws(m);
        const auto [drawn, drawnTriangles] = m.draw(camera);
        const auto [kept, keptTriangles] = m.draw(camera);
        EXPECT_EQ(mapRedraws(m), before + 1) << "drawn once, then kept";
        EXPECT_EQ(markerRedraws(m), markersBefore + 1) << "the markers drawn once, then kept";
        EXPECT_TRUE(drawn == afresh) << "the frame that draws the picture differs by up to "
                                     << largestDifference(drawn, afresh);
        EXPECT_TRUE(kept == afresh) << "the frame that reuses the picture differs by up to "
                                    << largestDifference(kept, afresh);
        EXPECT_EQ(drawnTriangles, afreshTriangles + 4) << "the map's own and its markers', and the two quads";
        EXPECT_EQ(keptTriangles, maplessTriangles + 4) << "the two quads alone, of " << afreshTriangles;
        EXPECT_LT(keptTriangles + 10000, afreshTriangles);

        struct Step {
            const char* what;
            int32_t x, y;
            float clock;
            uint64_t markerRedraws;
            bool shows; // the frame differs from the one before
        };
        std::vector<uint8_t> previous = afresh;
        for (const Step& step : {Step{"the grave moved: its layer drawn again", -300, 200, 0, 1, true},
                                 Step{"and pulses: drawn straight over the frame", -300, 200, 200, 0, true},
                                 Step{"and back: still straight", 100, 100, 0, 0, true},
                                 Step{"still: its layer drawn again", 100, 100, 0, 1, false},
                                 Step{"kept", 100, 100, 0, 0, false}}) {
            SCOPED_TRACE(step.what);
            graveAt(m, step.x, step.y);
            clock = step.clock;
            const uint64_t markers = markerRedraws(m);
            const auto [frame, triangles] = m.draw(camera);
            EXPECT_EQ(markerRedraws(m), markers + step.markerRedraws);
            const auto [frameAfresh, afreshFrameTriangles] = afreshFrame();
            EXPECT_TRUE(frame == frameAfresh) << "the markers over the kept picture differ by up to "
                                              << largestDifference(frame, frameAfresh);
            EXPECT_EQ(step.shows, frameAfresh != previous) << "the grave shows as it is";
            previous = frameAfresh;
        }
        EXPECT_EQ(mapRedraws(m), before + 1) << "the grave alone changed";
    }
}

// Tiles fading in are translucent over the world: the picture holds their
// colour premultiplied in 8 bits and is blended once more, so a channel may
// round to a neighbouring value, and no further.
TEST_P(MapOverlaySamples, SmallMapFadingInFromItsKeptPictureIsWithinRounding)
{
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
// nothing does; the markers' layer is drawn again when they change, unless
// they changed in the frame before too, and kept while they do not; the open
// map is always drawn afresh.
TEST(MapOverlayPixels, SmallMapPictureIsDrawnAgainExactlyWhenItsViewChanges)
{
    MinimapView m;
    ASSERT_TRUE(m.view) << "no offscreen OpenGL 4.5 context (EGL on Mesa)";
    graveAt(m, 100, 100);
    std::shared_ptr<zarn::MapTile> taken;
    const auto takeTile = [&] {
        for (auto& [key, tile] : m.map->tiles)
            if (tile && key.level == 3 && key.x == 0 && key.y == 0)
                taken = std::move(tile);
        ASSERT_TRUE(taken) << "the centre's tile";
    };
    struct Step {
        const char* what;
        float yaw;
        std::function<void()> change;
        uint64_t map, markers; // drawn anew
    };
    const std::function<void()> nothing = [] {};
    const Step steps[] = {
        {"the first frame", 30, nothing, 1, 1},
        {"nothing changed", 30, nothing, 0, 0},
        {"a turn", 31, nothing, 1, 1},
        {"nothing changed", 31, nothing, 0, 0},
        {"the centre a block further", 31, [&] { m.centreShift = 1; }, 1, 1},
        {"nothing changed", 31, nothing, 0, 0},
        {"another zoom", 31, [&] { m.zoom = 2; }, 1, 1},
        {"back: the markers changed twice running", 31, [&] { m.zoom = 3; }, 1, 0},
        {"the markers as before", 31, nothing, 0, 1},
        {"a tile gone", 31, takeTile, 1, 0},
        {"nothing changed", 31, nothing, 0, 0},
        {"a tile arrived", 31, [&] { m.map->tiles[{0, 0, 3}] = std::move(taken); }, 1, 0},
        {"nothing changed", 31, nothing, 0, 0},
        {"the grave pulses", 31, [&] { m.view->world().elapsedMs = 200; }, 0, 1},
        {"pulses on", 31, [&] { m.view->world().elapsedMs = 400; }, 0, 0},
        {"pulses on", 31, [&] { m.view->world().elapsedMs = 600; }, 0, 0},
        {"still", 31, nothing, 0, 1},
        {"nothing changed", 31, nothing, 0, 0},
        {"the grave moved", 31, [&] { graveAt(m, -300, 200); }, 0, 1},
        {"nothing changed", 31, nothing, 0, 0},
        {"the open map draws itself", 32, [&] { m.fullSize = true; }, 0, 0},
        {"the small map again", 32, [&] { m.fullSize = false; }, 1, 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        const uint64_t map = mapRedraws(m), markers = markerRedraws(m);
        m.view->drawFrame(cameraAt(step.yaw, -30), 43200000.0);
        EXPECT_EQ(mapRedraws(m) - map, step.map);
        EXPECT_EQ(markerRedraws(m) - markers, step.markers);
    }
}

// The sky's colours ease by less than a picture minds in a frame: the map's
// picture and the markers' layer are each drawn again once they drifted too
// far from what they show, so both in the same frames.
TEST(MapOverlayPixels, SmallMapMarkersFollowTheEasingSkyAsTheMapDoes)
{
    MinimapView m;
    ASSERT_TRUE(m.view) << "no offscreen OpenGL 4.5 context (EGL on Mesa)";
    graveAt(m, 100, 100);
    uint64_t mapDrawn = 0;
    for (int frame = 0; frame < 8; ++frame) {
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        const uint64_t map = mapRedraws(m), markers = markerRedraws(m);
        m.view->drawFrame(cameraAt(30, -30), 25200000.0 + 2000.0 * frame); // early morning, 2 s a frame
        EXPECT_EQ(markerRedraws(m) - markers, mapRedraws(m) - map);
        mapDrawn += mapRedraws(m) - map;
    }
    EXPECT_GT(mapDrawn, 1u) << "the sky drifted beyond what the picture minds";
    EXPECT_LT(mapDrawn, 8u) << "a frame's easing is within it";
}

} // namespace
