#include "render/device/graphics.h"
#include "render/models/sprite.h"
#include "render/models/sprite_manager.h"
#include "render/render_attachments_install.h"
#include "render/zones/chunk.h"
#include "tests/render/recording_renderer.h"
#include "world/world.h"
#include "world/zone.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Buffers that log their binds and may refuse them.
struct LoggedVertices : gfx::VertexBuffer {
    CallLog* log;
    bool ok;
    LoggedVertices(CallLog* l, bool b) : log(l), ok(b) {}
    bool bind() override
    {
        log->push_back("bind vertices");
        return ok;
    }
};
struct LoggedIndices : gfx::IndexBuffer {
    CallLog* log;
    int list;
    LoggedIndices(CallLog* l, int i) : log(l), list(i) {}
    bool bind() override
    {
        log->push_back("bind list " + std::to_string(list));
        return true;
    }
};
struct LoggedGraphics : gfx::Graphics {
    CallLog* log;
    explicit LoggedGraphics(CallLog* l) : log(l) {}
    void drawIndexed(int32_t, int32_t triangles) override { log->push_back("draw " + std::to_string(triangles)); }
    void drawIndexedRange(int32_t, int32_t first, int32_t triangles) override
    {
        log->push_back("draw " + std::to_string(first) + "+" + std::to_string(triangles));
    }
};

// Buffers, device and renderer write into the renderer's one log.
struct PassWorld {
    LoggedGraphics graphics{nullptr};
    zarn::SpriteManager sprites{&graphics, "/dev/null/no-models"}; // no model files: empty slots
    zarn::World world{&sprites};
    RecordingRenderer renderer{&world};
    CallLog& log = renderer.log;

    PassWorld()
    {
        gfx::installRenderAttachments();
        graphics.log = &log;
    }

    // A zone in view whose one slab holds the given lists.
    zarn::Zone& visibleZone(int32_t zx, std::initializer_list<int> lists, bool bindable = true)
    {
        auto* zone = new zarn::Zone(&world, zx, 0);
        world.insertZone(zone);
        renderer.visibleZones.push_back(zone);
        if (lists.size() == 0)
            return *zone;
        auto* slab = new gfx::ChunkBuffer;
        slab->vertexBuffer = new LoggedVertices(&log, bindable);
        for (int list : lists) {
            slab->indexBuffers[list] = new LoggedIndices(&log, list);
            slab->triangleCounts[list] = 10 + list;
        }
        zone->chunk->buffers.push_back(slab);
        return *zone;
    }
};

// What the terrain pass logs for a zone that draws only solid groups no
// light reaches, in these draws.
CallLog unlitDraws(const CallLog& draws)
{
    CallLog log = {"mode 0", "white"};
    if (draws.empty())
        return log;
    log.insert(log.end(), {"lights off", "world", "bind vertices", "bind list 0"});
    log.insert(log.end(), draws.begin(), draws.end());
    log.push_back("after");
    return log;
}

TEST(ZonePasses, TerrainDrawsEachListAndRestoresTheLightAfterLava)
{
    PassWorld w;
    w.visibleZone(0, {0, 3});
    w.visibleZone(1, {});            // not meshed: skipped, its lights untouched
    w.visibleZone(2, {0}, false);    // binds fail: nothing drawn, no afterDraw
    w.renderer.drawTerrain({0.7f, 0.7f, 0.3f, 1}, {0.5f, 0.5f, 0.5f, 1}, {0, 0, 1}, {0.3f, 0.3f, 0.7f, 1});
    const CallLog expected = {
        "mode 0", "white",
        "lights off", "world", "bind vertices", "bind list 0", "draw 10", "after",
        "light lava", "world", "bind vertices", "bind list 3", "draw 13", "after", "light",
        "lights off", "world", "bind vertices",
    };
    EXPECT_EQ(w.log, expected);
}

// A zone 65 blocks wide from height 10 to 40 whose solid list holds its
// faces by the way they look (−x, +x, −y, +y, −z, +z) and, within each, by
// the square of columns they stand on. The groups left out are those whose
// faces all lie behind their planes as seen from the eye (which comes from
// the view matrix, wherever the render origin is) and those whose columns
// lie wholly outside a frustum plane; neighbouring groups go in one draw.
TEST(ZonePasses, TerrainLeavesOutFaceGroupsTurnedAwayFromTheEyeOrOutOfView)
{
    constexpr int groups = gfx::ChunkBuffer::blocksAcross * gfx::ChunkBuffer::blocksAcross;
    constexpr int columns = gfx::ChunkBuffer::blockColumns;
    using Layout = std::array<std::array<int32_t, groups>, 6>;
    Layout byFace{}; // 1 to 6 triangles, all on the first columns
    for (int face = 0; face < 6; ++face)
        byFace[face][0] = face + 1;
    Layout onlyPlusX{};
    onlyPlusX[1][0] = 21;
    Layout topsOnThreeBlocks{}; // tops on the first columns, at x 16 and at y 16
    topsOnThreeBlocks[5][0] = 4;
    topsOnThreeBlocks[5][gfx::ChunkBuffer::groupAt(16 / columns, 0)] = 5;
    topsOnThreeBlocks[5][gfx::ChunkBuffer::groupAt(0, 16 / columns)] = 6;
    struct Case {
        float eye[3]; // blocks
        Layout groups;
        quoral::Vector4f plane; // the left plane; zero keeps everything
        CallLog draws;
    };
    const quoral::Vector4f none(0, 0, 0, 0);
    const Case cases[] = {
        {{30, 30, 20}, byFace, none, {"draw 0+21"}},
        {{-10, 30, 20}, byFace, none, {"draw 0+1", "draw 3+18"}},
        {{-0.5f, 30, 20}, byFace, none, {"draw 0+1", "draw 3+18"}},
        {{65.5f, 30, 20}, byFace, none, {"draw 1+20"}},
        {{64.5f, 30, 20}, byFace, none, {"draw 0+21"}},
        {{30, -5, 50}, byFace, none, {"draw 0+6", "draw 15+6"}},
        {{30, 80, 5}, byFace, none, {"draw 0+3", "draw 6+9"}},
        {{-10, 30, 20}, onlyPlusX, none, {}},
        // Only x ≥ 16 + columns in view: the first columns are out, those
        // from x 16 in; x ≥ columns keeps the first by the half block their
        // box has to spare.
        {{30, 30, 20}, topsOnThreeBlocks, quoral::Vector4f(1, 0, 0, -float(16 + columns)), {"draw 4+5"}},
        {{30, 30, 20}, topsOnThreeBlocks, quoral::Vector4f(1, 0, 0, -float(columns)), {"draw 0+15"}},
        {{30, 30, 5}, topsOnThreeBlocks, none, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.eye[0] << ", " << c.eye[1] << ", " << c.eye[2] << " plane "
                                        << c.plane.w);
        PassWorld w;
        zarn::Zone& zone = w.visibleZone(0, {0});
        gfx::ChunkBuffer& slab = *zone.chunk->buffers.front();
        int32_t total = 0;
        for (int face = 0; face < 6; ++face)
            for (int b = 0; b < groups; ++b)
                total += slab.faceBlockTriangles[face][b] = c.groups[size_t(face)][size_t(b)];
        slab.triangleCounts[0] = total;
        zone.chunk->boundsMin = {7 * 65536, 0, 10 * 65536};
        zone.chunk->boundsMax = {72 * 65536, 65 * 65536, 40 * 65536};
        // The render origin 7 blocks east: the zone starts at render x 0.
        w.renderer.originOffsetX = -7 * 65536;
        w.renderer.frustumPlanes[0] = c.plane;
        w.renderer.viewMatrix.rotateZ(30.0f);
        w.renderer.viewMatrix.translate(-c.eye[0], -c.eye[1], -c.eye[2]);
        w.renderer.drawTerrain({0.7f, 0.7f, 0.3f, 1}, {0.5f, 0.5f, 0.5f, 1}, {0, 0, 1}, {0.3f, 0.3f, 0.7f, 1});
        EXPECT_EQ(w.log, unlitDraws(c.draws));
    }
}

// The same with each group's extent known, in the slab's own units (its
// base 10 blocks up): a group is left out when every plane its faces lie in
// is turned away from the eye, with a block to spare, or when the heights
// its faces span lie outside the view, even where the zone's bounds keep
// that way of looking. With the tops and bottoms laid by their planes,
// only the part of such a group turned toward the eye is drawn. The
// groups: +x faces on the first columns (planes 3–4), bottoms on those
// from x 32 (planes 10–12: one triangle in 10, two in 11, one in 12), tops
// on the first columns (planes 5–8, two triangles in 5, one in each above)
// and on those from x 16 (plane 3).
TEST(ZonePasses, TerrainLeavesOutGroupsWhoseOwnFacesAllTurnAwayOrLieOutOfView)
{
    const float nan = std::nanf("");
    struct Case {
        float eye[3]; // blocks
        quoral::Vector4f plane; // the left plane; zero keeps everything
        bool known;
        CallLog draws;
        bool levels = false;
    };
    const quoral::Vector4f none(0, 0, 0, 0);
    const Case cases[] = {
        {{30, 30, 20}, none, true, {"draw 0+18"}},
        {{1, 30, 20}, none, true, {"draw 3+15"}},          // beside the +x planes
        {{1, 30, 20}, none, false, {"draw 0+18"}},         // the zone's bounds keep them
        {{30, 30, 14}, none, true, {"draw 0+7", "draw 12+6"}}, // level with the lowest tops there
        {{30, 30, 14.5f}, none, true, {"draw 0+18"}},      // within the spare block
        {{30, 30, 24}, none, true, {"draw 0+3", "draw 7+11"}}, // above the bottoms
        {{nan, 30, 20}, none, true, {"draw 0+18"}},
        {{30, 30, 16.5f}, none, true, {"draw 0+11", "draw 12+6"}, true}, // the tops in planes 5–7
        {{30, 30, 21.5f}, none, true, {"draw 0+3", "draw 4+14"}, true},  // the bottoms in 11–12
        {{30, 30, 16.5f}, none, true, {"draw 0+18"}},
        // Only z ≥ 16 in view: the low tops from x 16 are out.
        {{30, 30, 20}, quoral::Vector4f(0, 0, 1, -16), true, {"draw 0+12"}},
        {{30, 30, 20}, quoral::Vector4f(0, 0, 1, -16), false, {"draw 0+18"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.eye[0] << ", " << c.eye[1] << ", " << c.eye[2] << " plane "
                                        << c.plane.w << (c.known ? "" : " unknown"));
        PassWorld w;
        zarn::Zone& zone = w.visibleZone(0, {0});
        gfx::ChunkBuffer& slab = *zone.chunk->buffers.front();
        slab.baseHeight = 10;
        slab.groupExtentsKnown = c.known;
        auto group = [&](int face, int b, int32_t n, int16_t lowPlane, int16_t highPlane, int16_t low, int16_t high) {
            slab.faceBlockTriangles[face][b] = n;
            slab.groupPlanes[face][b][0] = lowPlane;
            slab.groupPlanes[face][b][1] = highPlane;
            slab.groupHeights[face][b][0] = low;
            slab.groupHeights[face][b][1] = high;
        };
        for (auto& byFace : slab.groupHeights)
            for (auto& h : byFace)
                h[0] = 255, h[1] = 0;
        constexpr int columns = gfx::ChunkBuffer::blockColumns;
        group(1, 0, 3, 3, 4, 4, 8);
        group(4, gfx::ChunkBuffer::groupAt(32 / columns, 0), 4, 10, 12, 10, 13);
        group(5, 0, 5, 5, 8, 4, 8);
        group(5, gfx::ChunkBuffer::groupAt(16 / columns, 0), 6, 3, 3, 2, 3);
        slab.triangleCounts[0] = 18;
        slab.groupLevelsKnown = c.levels;
        slab.levelTriangles = {1, 3, 4, 2, 3, 4, 5, 6};
        slab.groupLevelsFirst[0][gfx::ChunkBuffer::groupAt(32 / columns, 0)] = 0;
        slab.groupLevelsFirst[1][0] = 3;
        slab.groupLevelsFirst[1][gfx::ChunkBuffer::groupAt(16 / columns, 0)] = 7;
        zone.chunk->boundsMin = {0, 0, 10 * 65536};
        zone.chunk->boundsMax = {65 * 65536, 65 * 65536, 40 * 65536};
        w.renderer.frustumPlanes[0] = c.plane;
        w.renderer.viewMatrix.rotateZ(30.0f);
        w.renderer.viewMatrix.translate(-c.eye[0], -c.eye[1], -c.eye[2]);
        w.renderer.drawTerrain({0.7f, 0.7f, 0.3f, 1}, {0.5f, 0.5f, 0.5f, 1}, {0, 0, 1}, {0.3f, 0.3f, 0.7f, 1});
        EXPECT_EQ(w.log, unlitDraws(c.draws));
    }
}

// Tops on the first columns (4 triangles) and on those from x 40 (6), seen from
// above, with a light of radius 4 over the first: the second group is drawn
// first with the lights off, as they would add nothing to its corners;
// the first with them. The whole picture draws both with the lights.
TEST(ZonePasses, TerrainDrawsGroupsNoLightReachesWithoutTheLights)
{
    for (const bool leaveOutHidden : {true, false}) {
        SCOPED_TRACE(leaveOutHidden ? "culled" : "whole");
        PassWorld w;
        zarn::Zone& zone = w.visibleZone(0, {0});
        gfx::ChunkBuffer& slab = *zone.chunk->buffers.front();
        constexpr int columns = gfx::ChunkBuffer::blockColumns;
        slab.faceBlockTriangles[5][0] = 4;
        slab.faceBlockTriangles[5][gfx::ChunkBuffer::groupAt(40 / columns, 0)] = 6;
        slab.triangleCounts[0] = 10;
        zone.chunk->boundsMin = {0, 0, 10 * 65536};
        zone.chunk->boundsMax = {65 * 65536, 65 * 65536, 40 * 65536};
        zone.chunk->lightPositions[0] = {2, 2, 30, 4};
        zone.chunk->lightColours[0] = {1, 1, 1, 0};
        w.renderer.leaveOutHidden = leaveOutHidden;
        w.renderer.viewMatrix.translate(-30, -30, -60);
        w.renderer.drawTerrain({0.7f, 0.7f, 0.3f, 1}, {0.5f, 0.5f, 0.5f, 1}, {0, 0, 1}, {0.3f, 0.3f, 0.7f, 1});
        const CallLog lit = {"lights", "world", "bind vertices", "bind list 0"};
        CallLog expected = {"mode 0", "white"};
        if (leaveOutHidden) {
            expected.insert(expected.end(),
                            {"lights off", "world", "bind vertices", "bind list 0", "draw 4+6", "after"});
            expected.insert(expected.end(), lit.begin(), lit.end());
            expected.insert(expected.end(), {"draw 0+4", "after"});
        } else {
            expected.insert(expected.end(), lit.begin(), lit.end());
            expected.insert(expected.end(), {"draw 0+10", "after"});
        }
        EXPECT_EQ(w.log, expected);
    }
}

TEST(ZonePasses, WaterIsDrawnTwiceDepthFirst)
{
    PassWorld w;
    w.visibleZone(0, {0, 1});
    w.visibleZone(1, {0});
    w.renderer.drawWater();
    const CallLog expected = {
        "mode 5", "white", "glow", "material", "lights off", "alpha",
        "world", "bind vertices", "bind list 1", "draw 11",
        "mode 9", "view", "projection",
        "lights off", "world", "bind vertices", "bind list 1", "draw 11",
        "alpha",
    };
    EXPECT_EQ(w.log, expected);

    PassWorld empty;
    empty.renderer.drawWater();
    EXPECT_EQ(empty.log, (CallLog{"mode 5", "white", "glow", "material", "lights off", "alpha", "mode 9", "view",
                                  "projection", "alpha"}));
}

// Where every water face in view is a top and the eye is in the open, a
// pixel can meet only one surface: the blended loop alone draws them. Any
// other face, or the picture drawn whole for comparison, keeps the depth
// first.
TEST(ZonePasses, PlainWaterTopsAreDrawnOnceFromAnEyeInTheOpen)
{
    const CallLog once = {
        "mode 5", "white", "glow", "material", "lights off", "alpha",
        "mode 9", "view", "projection",
        "lights off", "world", "bind vertices", "bind list 1", "draw 11",
        "lights off", "world", "bind vertices", "bind list 1", "draw 11",
        "alpha",
    };
    const CallLog twice = {
        "mode 5", "white", "glow", "material", "lights off", "alpha",
        "world", "bind vertices", "bind list 1", "draw 11",
        "world", "bind vertices", "bind list 1", "draw 11",
        "mode 9", "view", "projection",
        "lights off", "world", "bind vertices", "bind list 1", "draw 11",
        "lights off", "world", "bind vertices", "bind list 1", "draw 11",
        "alpha",
    };
    struct Case {
        const char* what;
        bool secondTopsOnly;
        bool leaveOutHidden;
        const CallLog& expected;
    };
    const Case cases[] = {
        {"only tops", true, true, once},
        {"a side face in the second zone", false, true, twice},
        {"drawn whole", true, false, twice},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PassWorld w;
        w.visibleZone(0, {0, 1}).chunk->buffers.front()->waterTopsOnly = true;
        w.visibleZone(1, {1}).chunk->buffers.front()->waterTopsOnly = c.secondTopsOnly;
        w.renderer.cameraPosition = {3 * 65536, 3 * 65536, 200 * 65536};
        w.renderer.leaveOutHidden = c.leaveOutHidden;
        w.renderer.drawWater();
        EXPECT_EQ(w.log, c.expected);
    }
}

// A slab with merged water draws it in both loops while no point light
// reaches its zone, and its own water list once one does.
TEST(ZonePasses, MergedWaterIsDrawnOnlyWhereNoLightReaches)
{
    for (const bool lit : {false, true}) {
        SCOPED_TRACE(lit ? "a light reaches the zone" : "no light");
        PassWorld w;
        zarn::Zone& zone = w.visibleZone(0, {0, 1, gfx::mergedWaterList});
        if (lit)
            zone.chunk->lightPositions[3] = {5, 5, 5, 8};
        w.renderer.drawWater();
        const std::string bind = lit ? "bind list 1" : "bind list 2";
        const std::string draw = lit ? "draw 11" : "draw 12";
        const CallLog expected = {
            "mode 5", "white", "glow", "material", "lights off", "alpha",
            "world", "bind vertices", bind, draw,
            "mode 9", "view", "projection",
            lit ? "lights" : "lights off", "world", "bind vertices", bind, draw,
            "alpha",
        };
        EXPECT_EQ(w.log, expected);
    }
}

TEST(ZonePasses, ParticlesScaleWithTheirLifeAndExpireAtLifetimeZero)
{
    PassWorld w;
    w.renderer.detailDistance = 100;
    w.renderer.frustumPlanes.fill(quoral::Vector4f(0, 0, 0, 1));
    struct Case {
        int32_t kind, age, lifetime;
        float scale; // of the model's unit, 0 when not drawn
    } cases[] = {
        {8, 0, 1000, 2.0f}, {8, 500, 1000, 1.0f}, {7, 0, 1000, 0.06f}, {0, 900, 1000, 2.0f},
        {8, 0, 0, 0.0f},    {7, 10, -5, 0.0f},
    };
    for (const Case& c : cases) {
        w.log.clear();
        zarn::Particle p;
        p.kind = c.kind;
        p.age = c.age;
        p.lifetime = c.lifetime;
        p.size = 2.0f;
        w.renderer.drawParticles({p});
        const bool drawn = std::find(w.log.begin(), w.log.end(), "world") != w.log.end();
        EXPECT_EQ(drawn, c.scale != 0.0f) << c.kind << " " << c.lifetime;
        if (drawn) {
            EXPECT_NEAR(w.renderer.lastWorld.m[0], c.scale, 1e-6f) << c.kind << " " << c.age;
        }
    }
}

} // namespace

namespace zone_passes_models {

// A model 2 × 2 × 2 voxels placed by its world matrix, against a wall of
// filled cells 10 blocks ahead of an eye at the origin that looks along +y
// (clip x = x, clip y = z, w = y): hidden only where the matrix puts its
// whole box behind the wall's outline.
TEST(ZonePasses, ModelsAreHiddenWhereTheirMatrixPutsThemWhollyBehindTheOccluders)
{
    PassWorld w;
    gfx::OcclusionBuffer& occlusion = w.renderer.occlusion;
    quoral::Matrix view;
    for (float& v : view.m)
        v = 0;
    view.m[0] = 1, view.m[9] = 1, view.m[7] = 1, view.m[6] = 1;
    occlusion.begin(view, 40, 40);
    const float lo[3] = {-5, 10, -5}, hi[3] = {5, 11, 5};
    occlusion.addOccluder(lo, hi);
    const quoral::Vector3f size(2, 2, 2);
    struct Case {
        const char* what;
        quoral::Matrix matrix;
        bool hidden;
    };
    std::vector<Case> cases;
    auto add = [&](const char* what, bool hidden, auto&& place) {
        quoral::Matrix m;
        place(m);
        cases.push_back({what, m, hidden});
    };
    add("behind the wall", true, [](quoral::Matrix& m) { m.translate(-1, 20, -1); });
    add("in front of it", false, [](quoral::Matrix& m) { m.translate(-1, 5, -1); });
    add("behind, grown past the outline", false, [](quoral::Matrix& m) {
        m.translate(-1, 20, -1);
        m.scale(8, 1, 1);
    });
    add("behind, turned to reach past the outline", false, [](quoral::Matrix& m) {
        m.translate(0, 20, 0);
        m.rotateY(90);
        m.scale(1, 1, 10);
    });
    add("behind, turned within it", true, [](quoral::Matrix& m) {
        m.translate(0, 20, 0);
        m.rotateZ(45);
    });
    for (const Case& c : cases)
        EXPECT_EQ(w.renderer.isModelHidden(c.matrix, size), c.hidden) << c.what;
    occlusion.begin(view, 40, 40);
    EXPECT_FALSE(w.renderer.isModelHidden(cases[0].matrix, size)) << "no occluders";
}

} // namespace zone_passes_models
