#include "tests/render/map/map_rig.h"
#include "tests/render/recording_renderer.h"
#include "tests/render/scene/creature_pass_rig.h"

#include "core/records/creature.h"
#include "core/records/creature_player_record.h"

#include <gtest/gtest.h>

#include <tbb/task_arena.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace {

using quoral::Matrix;
using quoral::Vector3f;
using quoral::Vector4f;
using zarn::TileKey;
using zarn::WorldMap;
using zarn::WorldPosition;

constexpr int32_t unitBoxSlot = 2630, graveSlot = 3559;


// A single-voxel model in a slot of the empty catalogue.
void giveModel(zarn::SpriteManager& models, int32_t slot)
{
    const uint8_t c[3] = {90, 90, 90};
    models.getSprite(slot)->resize(1, 1, 1);
    models.getSprite(slot)->setVoxel(0, 0, 0, c);
}

size_t instancesOf(const gfx::DrawList& list, const zarn::Sprite* model, float depthOffset)
{
    size_t n = 0;
    for (const auto& [m, group] : list.opaqueGroups)
        for (const gfx::DrawInstance& i : group)
            n += m == model && i.depthOffset == depthOffset;
    for (const auto& e : list.translucent)
        n += e.model == model && e.instance.depthOffset == depthOffset;
    return n;
}

size_t instancesIn(const gfx::DrawList& list, const zarn::Sprite* model, const Vector4f& colour)
{
    size_t n = 0;
    for (const auto& [m, group] : list.opaqueGroups)
        for (const gfx::DrawInstance& i : group)
            n += m == model && i.colour == colour;
    return n;
}

class MapDrawing : public ::testing::Test {
public:
    MapWorld w;
    WorldMap map{&w.world, nullptr};
    gfx::DrawList list;
    zarn::Creature* player = nullptr;
    uint32_t now = 1000;

    void SetUp() override
    {
        map.clock = [this] { return now; };
        player = new zarn::Creature(1);
        player->entity.kind = 0;
        player->player = std::make_unique<zarn::PlayerRecord>();
        w.world.addCreature(std::unique_ptr<zarn::Creature>(player));
        w.world.localPlayer = player;
    }

    void draw(const WorldPosition& centre, int32_t level, bool compact = false, float scale = 1,
              int32_t height = 1080)
    {
        list.clear();
        map.draw(list, centre, 960, 540, 1920, height, {-120, 0, 30}, level, scale, compact);
    }
};

TEST_F(MapDrawing, TheViewCentreAppearsAtTheAnchorPixel)
{
    list.clear();
    map.draw(list, mapBlocks(300, -700, 40), 480, 810, 1920, 1080, {-135, 0, 20}, 2, 1.5f, false);
    const float c = 1.0f / std::tan(0.3926991f);
    EXPECT_FLOAT_EQ(map.projectionMatrix.m[5], c);
    Matrix pv = map.projectionMatrix;
    pv.multiply(map.viewMatrix);
    const Vector3f ndc = pv.transformPoint({0, 0, 0});
    EXPECT_NEAR(ndc.x, 2.0f * 480 / 1920 - 1, 1e-5f);
    EXPECT_NEAR(ndc.y, 2.0f * 810 / 1080 - 1, 1e-5f);
    // One sample to the side moves the picture by the view scale 0.8 × 1.5,
    // mirrored in x like the frame's projection.
    const Vector3f eye = map.viewMatrix.transformPoint({0, 0, 0});
    EXPECT_NEAR(eye.z, 300, 1e-3f);
    EXPECT_NEAR(map.viewMatrix.transformPoint({1, 0, 0}).x - eye.x, 1.2f * std::cos(20 * 3.14159265f / 180),
                1e-4f);
    EXPECT_LT(map.projectionMatrix.m[0], 0);
}

TEST_F(MapDrawing, LevelsAreClampedAndTilesFadeIn)
{
    map.tiles[{0, 0, 8}] = placeholderTile();
    map.tiles[{0, 0, 0}] = placeholderTile();
    map.tiles[{0, 0, 8}]->startTime = 900; // 100 ms ago: half faded in
    map.tiles[{0, 0, 0}]->startTime = 700; // 300 ms ago: whole
    draw(mapBlocks(10, 10), 12);
    ASSERT_EQ(list.translucent.size(), 1u);
    EXPECT_EQ(list.translucent[0].model, (map.tiles[{0, 0, 8}]->model.get()));
    EXPECT_FLOAT_EQ(list.translucent[0].instance.alpha, 0.5f);
    EXPECT_EQ((map.tiles[{0, 0, 8}]->lastDrawn), map.drawPass);
    draw(mapBlocks(10, 10), -3);
    EXPECT_TRUE(list.translucent.empty());
    ASSERT_EQ(list.opaqueGroups.count(map.tiles[{0, 0, 0}]->model.get()), 1u);
    // The tile's model sits with its border of three samples outside the
    // tile's square, and its layer 0 at the base level.
    map.tiles[{0, 0, 0}]->baseLevel = 5;
    draw(mapBlocks(10, 10), 0);
    const Matrix& m = list.opaqueGroups.at(map.tiles[{0, 0, 0}]->model.get())[0].matrix;
    EXPECT_FLOAT_EQ(m.m[12], (-12.0f - 10.0f) / 4);
    EXPECT_FLOAT_EQ(m.m[13], (-12.0f - 10.0f) / 4);
    EXPECT_FLOAT_EQ(m.m[14], 5.0f);
}

TEST_F(MapDrawing, TheCompactViewShowsHalfTheRadiusAndAZeroHeightNothing)
{
    draw(mapBlocks(10, 10), 4, true);
    EXPECT_EQ(map.drawRadius, 4);
    EXPECT_EQ(map.entryCount(), 64u);
    draw(mapBlocks(10, 10), 4, false);
    EXPECT_EQ(map.drawRadius, 8);
    EXPECT_EQ(map.entryCount(), 256u);
    const Matrix before = map.projectionMatrix;
    const int32_t passes = map.drawPass;
    draw(mapBlocks(5000, 10), 4, false, 1, 0);
    EXPECT_EQ(map.projectionMatrix, before);
    EXPECT_EQ(map.drawPass, passes);
    EXPECT_EQ(map.entryCount(), 256u);
}

TEST_F(MapDrawing, FarPlayersSitOnTheSquaresEdgeAndTheGraveIsOutlined)
{
    giveModel(w.models, graveSlot);
    auto* other = new zarn::Creature(2);
    other->entity.kind = 0;
    other->entity.position = mapBlocks(2048, 1024);
    w.world.addCreature(std::unique_ptr<zarn::Creature>(other));
    player->player->deathMarkerTime = 1000;
    player->player->deathPlace = mapBlocks(20, 20);
    draw(mapBlocks(0, 0), 0); // the shown square reaches 16 × 4 × 8 = 512 blocks
    ASSERT_EQ(map.playerMarkers.size(), 1u);
    const WorldPosition& edge = map.playerMarkers.at(2);
    EXPECT_EQ(edge.x, int64_t(512) * 65536);
    EXPECT_EQ(edge.y, int64_t(256) * 65536);
    // 26 black copies round the stone, then the stone itself, half a step
    // nearer.
    EXPECT_EQ(instancesIn(list, w.models.getSprite(graveSlot), Vector4f(0, 0, 0, 0)), 26u);
    EXPECT_EQ(instancesIn(list, w.models.getSprite(graveSlot), Vector4f(1, 1, 1, 1)), 1u);
}

TEST_F(MapDrawing, TheRouteIsDottedFromThePlayerToTheTarget)
{
    giveModel(w.models, unitBoxSlot);
    zarn::Sprite* box = w.models.getSprite(unitBoxSlot);
    // Level with the target, 10 blocks from it.
    const int32_t tz = int32_t(w.world.terrainHeight(10, 0, 0));
    player->entity.position = mapBlocks(0, 0, tz);
    map.hoveredTravelPlace = {10, 0};
    draw(mapBlocks(0, 0), 0); // a step of 20 blocks: the target is within one
    ASSERT_EQ(instancesOf(list, box, 2.5f), 1u);
    EXPECT_EQ(instancesOf(list, box, 2.0f), 1u);
    map.hoveredTravelPlace = {300, 0};
    draw(mapBlocks(0, 0), 0);
    EXPECT_GE(instancesOf(list, box, 2.5f), 15u);
    draw(mapBlocks(0, 0), 0, false, 100); // a step of 0: no dot
    EXPECT_EQ(instancesOf(list, box, 2.5f), 0u);
}

// The overlay pass around the drawing.
class MapOverlay : public MapDrawing {
public:
    RecordingRenderer r{&w.world};

    void SetUp() override
    {
        MapDrawing::SetUp();
        r.worldMap = &map;
        r.screenWidth = 1920;
        r.screenHeight = 1080;
    }
};

TEST_F(MapOverlay, TheMapIsNeverFlatterThan120DegreesAndCentredOnTheAnchor)
{
    for (auto [pitch, mapAngle] : {std::pair{100.0f, -120.0f}, std::pair{150.0f, -150.0f}}) {
        r.cameraAngles = {pitch, 0, 40};
        r.drawMapOverlay(mapBlocks(0, 0), 3, {0.5f, 0.5f}, 1, false);
        Matrix expected;
        const float v = 1 * 0.6f * 80 / 120 * 16 / 8;
        expected.translate(0, 0, 300);
        expected.scale(v, v, v);
        expected.rotateZ(0);
        expected.rotateX(mapAngle);
        expected.rotateZ(-40);
        EXPECT_EQ(map.viewMatrix, expected) << pitch;
        EXPECT_FLOAT_EQ(map.projectionMatrix.m[12], 0.0f);
        EXPECT_FLOAT_EQ(map.projectionMatrix.m[13], 0.0f);
    }
    // With no tiles yet only the states change.
    r.log.clear();
    r.drawMapOverlay(mapBlocks(0, 0), 3, {0.5f, 0.5f}, 1, false);
    for (const std::string& call : r.log)
        EXPECT_TRUE(call.rfind("bind", 0) != 0 && call.rfind("draw", 0) != 0) << call;
    EXPECT_NE(std::find(r.log.begin(), r.log.end(), "view"), r.log.end());
    EXPECT_NE(std::find(r.log.begin(), r.log.end(), "projection"), r.log.end());
}

// The creatures marked on the map carry the quest-target icon in the scene.
class MarkedCreatures : public CreaturePass {};

TEST_F(MarkedCreatures, TheWorldMapsMarksReachTheCreatureCollection)
{
    WorldMap map(&world, nullptr);
    r.worldMap = &map;
    zarn::Creature& target = addCreature();
    addCreature(44, 32, 10);
    map.updateMarkerCreature(target);
    map.selectedMarkerId = target.id;
    r.collectScene({});
    const std::vector<Drawn> icons = drawn(r.worldList, slot(3522));
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0].instance.colour, Vector4f(1, 0.25f, 0, 1));
    r.worldMap = nullptr;
}

// The map thread building and pruning while the frame draws the map.
TEST(WorldMapThreads, TheMapThreadBuildsWhileTheFrameDraws)
{
    MapWorld w;
    WorldMap map(&w.world, nullptr);
    RecordingRenderer r(&w.world);
    r.worldMap = &map;
    r.screenWidth = 640;
    r.screenHeight = 360;
    std::atomic<int> passes{0};
    std::atomic<bool> stop{false};
    std::thread mapThread([&] {
        // The map thread's own arena of one: its tiles are built on it alone.
        // (The parallel loop's pool is not built for ThreadSanitizer, which
        // would take the pool's own hand-overs for races; the tiles' sameness
        // on many workers is checked by the store's tests.)
        tbb::task_arena one(1);
        one.execute([&] {
            for (int pass = 0; !stop; ++pass) {
                // Two levels, so the store holds tiles the frame does not draw.
                map.updateTiles(mapBlocks(pass * 300.0, 0), 7 + pass % 2);
                if (pass % 3 == 2)
                    map.pruneTiles();
                ++passes;
            }
        });
        map.clear();
    });
    int frames = 0;
    while (passes < 6) {
        r.mapList.clear();
        r.log.clear();
        r.drawMapOverlay(mapBlocks(frames * 100.0, 0), 7, {0.5f, 0.5f}, 1, frames % 2 == 0);
        std::shared_ptr<const zarn::MapTile> held = map.tileAt({0, 0, 7});
        if (held) {
            EXPECT_EQ(held->model->getSizeX(), 22);
        }
        ++frames;
    }
    stop = true;
    mapThread.join();
    EXPECT_GT(frames, 0);
    EXPECT_EQ(map.entryCount(), 0u);
}

} // namespace
