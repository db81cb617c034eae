#include "render/device/d3d11_renderer.h"
#include "render/frame/offscreen_world_view.h"
#include "core/records/creature.h"
#include "render/zones/chunk.h"
#include "world/world.h"
#include "world/zone.h"

#include <gtest/gtest.h>

#include <mutex>

#include <algorithm>
#include <array>
#include <cstring>

namespace {

using Rgba = std::array<int, 4>;

Rgba pixelAt(const std::vector<uint8_t>& rgba, int32_t width, int32_t x, int32_t y)
{
    const size_t i = (size_t(y) * size_t(width) + size_t(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

// Sky above the horizon, ground below it: a camera over the land at noon,
// looking a little down.
TEST(WorldView, DrawsSkyAboveAndGroundBelowTheHorizon)
{
    auto view = gfx::OffscreenWorldView::open(160, 90);
    ASSERT_TRUE(view) << "no offscreen OpenGL 4.5 context (EGL on Mesa)";
    view->prepare(123, {0, 0, 0}, 2);
    const float ground = view->world().terrainHeight(0, 0, 0);
    gfx::ViewCamera camera;
    camera.position = {0, 0, int64_t((std::max(ground, 0.0f) + 20.0f) * 65536.0f)};
    camera.pitch = -40;
    const std::vector<uint8_t> noon = view->draw(camera, 43200000.0);
    ASSERT_EQ(noon.size(), size_t(160 * 90 * 4));

    const Rgba sky = pixelAt(noon, 160, 80, 2);
    const Rgba land = pixelAt(noon, 160, 80, 87);
    EXPECT_GT(sky[2], sky[0]) << "the noon sky is blue";
    EXPECT_NE(sky, (Rgba{255, 255, 255, 255})) << "the sky was drawn over the cleared frame";
    EXPECT_NE(land, (Rgba{255, 255, 255, 255})) << "the ground was drawn";
    EXPECT_NE(land, sky);

    // The same view at midnight is darker everywhere it was drawn.
    const std::vector<uint8_t> night = view->draw(camera, 0.0);
    const Rgba darkLand = pixelAt(night, 160, 80, 87);
    EXPECT_LT(darkLand[0] + darkLand[1] + darkLand[2], land[0] + land[1] + land[2]);
}

// A creature's soft shadow darkens the ground under it, and the picture is
// opaque there as everywhere: the translucent passes leave their own alpha in
// the target, which a window never shows.
TEST(WorldView, ACreatureStandsOnASoftDarkShadow)
{
    auto view = gfx::OffscreenWorldView::open(160, 90);
    ASSERT_TRUE(view) << "no offscreen OpenGL 4.5 context (EGL on Mesa)";
    view->prepare(123, {0, 0, 0}, 1);
    zarn::World& world = view->world();
    const int32_t x = 6, y = 6;
    int32_t top = 200;
    while (top > -100 && (world.getBlock(x, y, top).type == zarn::BlockType::empty
                          || world.getBlock(x, y, top).type == zarn::BlockType::water))
        --top;
    // No body parts: nothing of the creature but its shadow is drawn.
    auto* creature = new zarn::Creature(900);
    creature->entity.kind = zarn::creature_kind::kHostile;
    creature->entity.health = 100.0f;
    creature->entity.position = {x * 65536 + 32768, y * 65536 + 32768, int64_t(top + 1) * 65536 + 32768};
    creature->displayPosition = creature->entity.position;
    {
        std::lock_guard lock(world.mainMutex());
        world.addCreature(std::unique_ptr<zarn::Creature>(creature));
    }
    gfx::ViewCamera camera;
    camera.position = {creature->entity.position.x, creature->entity.position.y, int64_t(top + 9) * 65536};
    camera.pitch = -89.9f;
    const std::vector<uint8_t> shaded = view->draw(camera, 43200000.0);
    creature->entity.health = 0.0f; // the dead are not drawn, nor shaded
    const std::vector<uint8_t> plain = view->draw(camera, 43200000.0);

    const Rgba under = pixelAt(shaded, 160, 80, 45);
    const Rgba bare = pixelAt(plain, 160, 80, 45);
    EXPECT_EQ(under[3], 255) << "opaque";
    EXPECT_EQ(bare[3], 255);
    EXPECT_NE(under, (Rgba{255, 255, 255, 255})) << "never white";
    EXPECT_LT(under[0] + under[1] + under[2], (bare[0] + bare[1] + bare[2]) * 9 / 10)
        << "the ground under the creature is darker than without it";
    for (size_t i = 3; i < shaded.size(); i += 4)
        ASSERT_EQ(shaded[i], 255) << "pixel " << i / 4;
}

// The terrain leaves out the groups of a zone's faces turned away from the
// eye or standing on columns out of view, and each model its faces turned
// away. The picture must stay what drawing every face gives, from the eye
// level, from above and from below the ground looking up, with fewer
// triangles asked; each group's own planes and heights leave out more than
// the zone's bounds alone.
TEST(WorldView, LeavingOutFacesTurnedAwayOrOutOfViewKeepsThePicture)
{
    auto view = gfx::OffscreenWorldView::open(320, 180);
    ASSERT_TRUE(view) << "no offscreen OpenGL 4.5 context (EGL on Mesa)";
    view->prepare(123, {0, 0, 0}, 1);
    const float ground = std::max(view->world().terrainHeight(0, 0, 0), 0.0f);
    struct Case {
        float dz, yaw, pitch;
    };
    const Case cases[] = {{2.0f, 30.0f, -5.0f},   {40.0f, 200.0f, -60.0f}, {-12.0f, 120.0f, 50.0f},
                          {1.5f, 290.0f, 8.0f},  {25.0f, 45.0f, -20.0f}};
    auto eachSlab = [&](auto&& f) {
        for (const auto& [key, zone] : view->world().zoneStore().zones)
            if (zone && zone->chunk)
                for (gfx::ChunkBuffer* slab : zone->chunk->buffers)
                    f(*slab);
    };
    uint64_t modelTrianglesLeftOut = 0, groupTrianglesLeftOut = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dz << " " << c.yaw << " " << c.pitch);
        gfx::ViewCamera camera;
        camera.position = {-20 * 65536, 10 * 65536, int64_t((ground + c.dz) * 65536.0f)};
        camera.yaw = c.yaw;
        camera.pitch = c.pitch;
        const uint64_t before = view->trianglesAsked();
        const std::vector<uint8_t> grouped = view->draw(camera, 43200000.0);
        const uint64_t groupedTriangles = view->trianglesAsked() - before;

        std::vector<std::array<int16_t, 6 * gfx::ChunkBuffer::blocksAcross * gfx::ChunkBuffer::blocksAcross>> kept;
        eachSlab([&](gfx::ChunkBuffer& slab) {
            static_assert(sizeof slab.faceBlockTriangles == sizeof kept[0]);
            kept.emplace_back();
            std::memcpy(kept.back().data(), slab.faceBlockTriangles, sizeof slab.faceBlockTriangles);
            std::memset(slab.faceBlockTriangles, 0, sizeof slab.faceBlockTriangles);
        });
        const std::vector<uint8_t> whole = view->draw(camera, 43200000.0);
        const uint64_t wholeTriangles = view->trianglesAsked() - before - groupedTriangles;
        size_t k = 0;
        eachSlab([&](gfx::ChunkBuffer& slab) {
            std::memcpy(slab.faceBlockTriangles, kept[k++].data(), sizeof slab.faceBlockTriangles);
        });

        EXPECT_TRUE(grouped == whole) << "the pictures differ";
        EXPECT_LT(groupedTriangles, wholeTriangles);

        // Without each group's own planes and heights, only the zone's
        // bounds tell which way its faces may look.
        eachSlab([](gfx::ChunkBuffer& slab) { slab.groupExtentsKnown = false; });
        const uint64_t beforeZoneOnly = view->trianglesAsked();
        const std::vector<uint8_t> zoneOnly = view->draw(camera, 43200000.0);
        const uint64_t zoneOnlyTriangles = view->trianglesAsked() - beforeZoneOnly;
        eachSlab([](gfx::ChunkBuffer& slab) { slab.groupExtentsKnown = true; });
        EXPECT_TRUE(grouped == zoneOnly) << "the pictures differ with the zones' bounds alone";
        EXPECT_LE(groupedTriangles, zoneOnlyTriangles);
        groupTrianglesLeftOut += zoneOnlyTriangles - groupedTriangles;

        // The decorations' and objects' models likewise.
        auto& renderer = view->renderer();
        renderer.leaveOutFacesTurnedAway = false;
        const uint64_t beforeModels = view->trianglesAsked();
        const std::vector<uint8_t> wholeModels = view->draw(camera, 43200000.0);
        const uint64_t wholeModelTriangles = view->trianglesAsked() - beforeModels;
        renderer.leaveOutFacesTurnedAway = true;
        EXPECT_TRUE(grouped == wholeModels) << "the pictures differ with every model face drawn";
        EXPECT_LE(groupedTriangles, wholeModelTriangles);
        modelTrianglesLeftOut += wholeModelTriangles - groupedTriangles;
    }
    EXPECT_GT(modelTrianglesLeftOut, 0u) << "some model faces were turned away";
    EXPECT_GT(groupTrianglesLeftOut, 0u) << "some groups' own faces were turned away";
}

} // namespace

namespace dense_land {

// At render distance 10 (a zone radius of 3) the view's triangle budget is
// 110,592: pillars on every other column round the camera pass it in its
// own zone, yet the frame still shows the land round the camera and its
// neighbouring zones, not the sky alone.
TEST(WorldView, DenseLandAtAShortRenderDistanceStillShowsTheZonesRoundTheCamera)
{
    auto view = gfx::OffscreenWorldView::open(160, 90);
    ASSERT_TRUE(view) << "no offscreen OpenGL 4.5 context (EGL on Mesa)";
    view->prepare(123, {32 * 65536, 32 * 65536, 0}, 2);
    zarn::World& world = view->world();
    int32_t ground = 0;
    {
        std::lock_guard lock(world.mainMutex());
        ground = int32_t(std::max(world.terrainHeight(32, 32, 0), 0.0f)) + 12;
        const zarn::Block stone{120, 120, 120, zarn::BlockType::solid, 0, 0};
        for (int32_t x = 0; x < 64; ++x)
            for (int32_t y = 0; y < 64; ++y)
                for (int32_t z = ground - 30; z < ground; ++z)
                    world.setBlockAt(x, y, z, ((x + y) % 2 == 0 && z < ground - 1) ? zarn::airBlock : stone);
    }
    view->meshAround({32 * 65536, 32 * 65536, 0}, 2);
    const zarn::Zone* own = world.findZone(0, 0);
    ASSERT_TRUE(own && own->chunk);
    ASSERT_GT(own->chunk->triangleCount, 12288 * 9) << "the camera's zone alone passes the budget";

    gfx::ViewCamera camera;
    camera.position = {32 * 65536, 32 * 65536, int64_t(ground + 2) * 65536};
    camera.pitch = -20;
    camera.zoneRadius = 3;
    const std::vector<uint8_t> picture = view->draw(camera, 43200000.0);
    EXPECT_GE(view->renderer().viewDistance, 64.0f);
    int32_t nextZones = 0;
    for (const zarn::Zone* zone : view->renderer().visibleZones)
        nextZones += std::abs(zone->zoneX) <= 1 && std::abs(zone->zoneY) <= 1;
    EXPECT_GE(nextZones, 4) << "the camera's zone and the neighbours in view are drawn";
    const Rgba sky = pixelAt(picture, 160, 80, 2);
    const Rgba land = pixelAt(picture, 160, 80, 85);
    EXPECT_NE(land, sky) << "the land is drawn";
}

} // namespace dense_land
