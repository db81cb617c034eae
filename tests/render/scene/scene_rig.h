/*
 * Builds a small world and a recording renderer that tests fill by hand and then inspect as lists
 * of draw instances. The graphics object and models are static and shared by the suite, while the
 * world and renderer are made anew for each test. A test adds zones or a player, calls collect()
 * or a draw method of the renderer, and flattens a list with drawn() to count or examine what was
 * placed.
 */
#pragma once

#include "tests/render/recording_renderer.h"
#include "tests/render/zones/zone_fixture.h"
#include "tests/world/world_test_support.h"

#include "render/models/sprite.h"
#include "render/models/sprite_manager.h"
#include "render/render_attachments_install.h"
#include "render/zones/chunk.h"
#include "world/world.h"
#include "world/zone.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// A renderer ready to collect a scene by hand: the camera at `camera`, no
// frustum to cut anything (only distances do), the model pack's models, and
// zones laid by the test. The models are loaded once for the suite.
class SceneRig : public ::testing::Test {
public:
    static void SetUpTestSuite()
    {
        gfx::installRenderAttachments();
        graphics = new RecordingGraphics;
        // The manager keeps using the graphics object it is given, so that is created first and
        // deleted last. Both must exist before a fixture is constructed, because `world` takes
        // `models` in its member initialiser; the suite set-up runs early enough for that.
        models = new zarn::SpriteManager(graphics);
    }
    static void TearDownTestSuite()
    {
        delete models;
        delete graphics;
        models = nullptr;
        graphics = nullptr;
    }

    static inline RecordingGraphics* graphics = nullptr;
    static inline zarn::SpriteManager* models = nullptr;

    // Declared before the renderer, which takes its address; members are destroyed in reverse, so
    // the world outlives the renderer.
    zarn::World world{models};
    RecordingRenderer r{&world};

    static zarn::WorldPosition at(float x, float y, float z)
    {
        // Positions are fixed point with 65536 units to a block: 32 becomes 2097152 and 0.5
        // becomes 32768. The cast drops any smaller fraction towards zero.
        return {int64_t(x * 65536.0f), int64_t(y * 65536.0f), int64_t(z * 65536.0f)};
    }

    void SetUp() override
    {
        world.initialise(123, "");
        prepare(r);
    }

    static void prepare(RecordingRenderer& renderer)
    {
        // A plane with a zero normal and a constant of 1 evaluates to 1 for any point, so no
        // position can fall on its far side.
        renderer.frustumPlanes.fill(quoral::Vector4f(0, 0, 0, 1));
        // The middle of zone (0, 0) in x and y, and the spot above which addPlayer() puts the
        // player by default.
        renderer.cameraPosition = at(32, 32, 10);
        renderer.detailDistance = 100;
        renderer.objectDistance = 100;
        renderer.viewDistance = 300;
        renderer.zoneRadius = 2;
        renderer.daylight = 1;
    }

    zarn::Zone& addZone(int32_t zx, int32_t zy, bool meshed = true) { return addZoneTo(world, zx, zy, meshed); }

    // A loaded zone; meshed when asked, its box the zone's 64 × 64 blocks
    // from height 0 to 64.
    static zarn::Zone& addZoneTo(zarn::World& world, int32_t zx, int32_t zy, bool meshed = true)
    {
        auto* zone = world.insertZone(new zarn::Zone(&world, zx, zy));
        if (meshed) {
            gfx::Chunk& chunk = *zone->chunk;
            chunk.buffers.push_back(new gfx::ChunkBuffer);
            // The widening to 64 bits comes before the multiplications, as a zone index of 512
            // would already overflow 32 bits. Zone 1 spans blocks 64 to 128 on its axis, with its
            // centre at 96.
            chunk.boundsMin = {int64_t{zx} * 64 * 65536, int64_t{zy} * 64 * 65536, 0};
            chunk.boundsMax = {int64_t{zx + 1} * 64 * 65536, int64_t{zy + 1} * 64 * 65536, 64 * 65536};
            chunk.centre = {int64_t{zx} * 64 * 65536 + 32 * 65536, int64_t{zy} * 64 * 65536 + 32 * 65536,
                            32 * 65536};
        }
        return *zone;
    }

    zarn::Creature* addPlayer(float x = 32, float y = 32)
    {
        return zarn::test::addLocalPlayer(world, 1, x, y);
    }

    void collect(const zarn::ZoneObjectRef& hovered = {}) { r.collectScene(hovered); }

    struct Drawn {
        zarn::Sprite* model;
        gfx::DrawInstance instance;
    };

    // Every instance of a list, opaque and translucent.
    static std::vector<Drawn> drawn(const gfx::DrawList& list, zarn::Sprite* only = nullptr)
    {
        // Instances are copied out, so the result stays usable after the test clears the list.
        // Opaque ones come first, then translucent.
        std::vector<Drawn> out;
        for (const auto& [model, instances] : list.opaqueGroups)
            for (const gfx::DrawInstance& i : instances)
                if (!only || model == only)
                    out.push_back({model, i});
        for (const auto& e : list.translucent)
            if (!only || e.model == only)
                out.push_back({e.model, e.instance});
        return out;
    }
};
