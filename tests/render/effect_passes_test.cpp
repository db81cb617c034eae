/*
 * Checks ground decals, weapon trails, light shafts and the dynamic draw call beneath them. The
 * geometry tests use a renderer that records each dynamic draw with the world matrix in force, so
 * vertices, indices and alphas can be compared without reading pixels. One test sends batches
 * through the real draw call and watches the context's counters, and the last renders whole frames
 * and compares pixels with and without the effects.
 */
#include "tests/render/device_rig.h"
#include "tests/render/zones/zone_fixture.h"

#include "core/records/creature.h"
#include "render/creatures/creature_drawer.h"
#include "render/frame/view_camera.h"
#include "render/models/sprite_manager.h"
#include "render/zones/chunk_pass.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using quoral::Matrix;
using quoral::Vector3f;
using quoral::Vector4f;

// The device renderer with every dynamic draw kept instead of drawn, with
// the world matrix it was made under.
class CapturingRenderer : public gfx::D3D11Renderer {
public:
    using D3D11Renderer::D3D11Renderer;

    struct Draw {
        std::vector<gfx::EffectVertex> vertices;
        std::vector<uint32_t> indices;
        Matrix world;
    };
    std::vector<Draw> draws;
    Matrix world;

    void setWorldMatrix(const Matrix& m) override
    {
        world = m;
        D3D11Renderer::setWorldMatrix(m);
    }
    // Reports success without calling the base, so nothing reaches the device. Each entry takes
    // the last world matrix set, so a pass has to set its matrix before it draws.
    bool drawDynamic(std::span<const gfx::EffectVertex> v, std::span<const uint32_t> i) override
    {
        draws.push_back({{v.begin(), v.end()}, {i.begin(), i.end()}, world});
        return true;
    }
};

struct EffectRig : RenderRig {
    HandWorld hand;
    std::unique_ptr<CapturingRenderer> renderer;

    bool openCapturing()
    {
        if (!openRender(16, 16))
            return false;
        renderer = std::make_unique<CapturingRenderer>(&hand.world, nullptr, nullptr, *device, context());
        return true;
    }
    // The renderer was given the world and the device, so it is released before hand and the base
    // rig are torn down.
    ~EffectRig() { renderer.reset(); }
};

// Positions are fixed point with 65536 units to a block: 32.5 becomes 2129920. The casts cut
// toward zero, which loses nothing for the halves and quarters used here.
zarn::WorldPosition at(double x, double y, double z)
{
    return {int64_t(x * 65536.0), int64_t(y * 65536.0), int64_t(z * 65536.0)};
}

// Ground whose top block is at 9 in zone (0, 0), sea floor at -11 under
// water up to 0 in zone (1, 0).
struct GroundDecals : ::testing::Test {
    EffectRig rig;
    void SetUp() override
    {
        ASSERT_TRUE(rig.openCapturing()) << "no offscreen OpenGL 4.5 context (EGL on Mesa)";
        rig.hand.addZone(0, 0, 10);
        rig.hand.addZone(1, 0, -10);
    }
    // Draws one decal alone. The reference is to the renderer's own list, which the next call
    // clears, so a result must be used before then.
    std::vector<CapturingRenderer::Draw>& decal(const zarn::WorldPosition& p, float radius)
    {
        rig.renderer->draws.clear();
        rig.renderer->groundDecals = {{0, p, {1, 0.5f, 0, 1}, radius}};
        rig.renderer->drawGroundDecals();
        return rig.renderer->draws;
    }
};

TEST_F(GroundDecals, EachColumnWithASurfaceGetsAQuadOnIt)
{
    const struct {
        const char* name;
        zarn::WorldPosition position;
        float radius;
        size_t columns;
        // The surface is the top face of the highest solid block, block 9 giving 10 and block -11
        // giving -10, and the quads float 0.0035 above it. The counts are squares: 5 × 5 columns
        // for radius 1.5 and 3 × 3 for radius 0.5.
        float top; // height of the quads, blocks
    } cases[] = {
        {"on the ground", at(32.5, 32.5, 12), 1.5f, 25, 10.0035f},
        {"a small one", at(32.5, 32.5, 12), 0.5f, 9, 10.0035f},
        {"centre inside the ground", at(32.5, 32.5, 5), 1.5f, 0, 0},
        {"150 blocks of air below", at(32.5, 32.5, 159), 1.5f, 0, 0},
        {"99 blocks of air below", at(32.5, 32.5, 109), 0.5f, 9, 10.0035f},
        {"over water: on the sea floor", at(96.5, 32.5, 3), 1.5f, 25, -9.9965f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto& draws = decal(c.position, c.radius);
        ASSERT_EQ(draws.size(), c.columns);
        for (const auto& d : draws) {
            EXPECT_NEAR(d.world.m[14], c.top, 1e-4f);
            ASSERT_EQ(d.vertices.size(), 4u);
            EXPECT_EQ(d.indices, (std::vector<uint32_t>{0, 1, 2, 0, 3, 2}));
            EXPECT_EQ(d.vertices[0].red, 255);
            // 0.5 × 255 is 127.5, cut to 127.
            EXPECT_EQ(d.vertices[0].green, 127);
            EXPECT_EQ(d.vertices[0].alpha, 255);
        }
    }
}

// The texture spans the decal's diameter around its exact centre, and each
// quad sits at its column relative to the decal's block.
TEST_F(GroundDecals, TheTextureIsCentredOnTheExactPosition)
{
    // Moves the render origin to block 30, so the decal's block 32 lands at 2 in the matrix; the
    // fractions 0.25 and 0.75 are left for the texture to carry.
    rig.renderer->originOffsetX = -30 * 65536;
    rig.renderer->originOffsetY = -30 * 65536;
    const auto& draws = decal(at(32.25, 32.75, 12), 1.5f);
    ASSERT_EQ(draws.size(), 25u);
    for (const auto& d : draws) {
        EXPECT_EQ(d.world.m[12], 2.0f);
        EXPECT_EQ(d.world.m[13], 2.0f);
    }
    // Column (0, 0), the 13th: the decal's centre at texture (0.5, 0.5).
    const auto& centre = draws[12];
    EXPECT_EQ(centre.vertices[0].x, 0.0f);
    EXPECT_EQ(centre.vertices[2].y, 1.0f);
    // Radius 1.5 makes the texture span 3 blocks, so one block covers a third of it. The first
    // corner of the centre column then has u = 0.5 - 0.25 / 3, about 0.4167, and v = 0.5 - 0.75 /
    // 3 = 0.25.
    const float k = 1.0f / 3.0f;
    EXPECT_NEAR(centre.vertices[0].u + 0.25f * k, 0.5f, 1e-6f);
    EXPECT_NEAR(centre.vertices[0].v + 0.75f * k, 0.5f, 1e-6f);
    EXPECT_NEAR(centre.vertices[2].u - centre.vertices[0].u, k, 1e-6f);
    // Column (−2, −2) first: x −2 .. −1.
    EXPECT_EQ(draws[0].vertices[0].x, -2.0f);
    EXPECT_EQ(draws[0].vertices[1].x, -1.0f);
}

// A trail is drawn as one strip of 30 triangles unless its tip edge starts
// where it ends; both ends are clear and the tip edge is four times as
// opaque as the grip edge.
TEST(WeaponTrails, RibbonsBetweenGripAndTipEdges)
{
    EffectRig rig;
    ASSERT_TRUE(rig.openCapturing()) << "no offscreen OpenGL 4.5 context (EGL on Mesa)";
    zarn::Creature creature(5);
    ASSERT_TRUE(creature.drawer);
    creature.displayPosition = at(10, 20, 0);
    zarn::CreatureDrawer& d = *creature.drawer;
    for (int k = 0; k < 16; ++k) {
        d.trails[0][k] = Vector3f(float(k), 1, 30);     // right tip
        d.trails[1][k] = Vector3f(float(k), 0, 29);     // right grip
        d.trails[2][k] = Vector3f(float(k % 15), 5, 3); // left tip: starts where it ends
        d.trails[3][k] = Vector3f(float(k), 4, 2);      // left grip
    }
    gfx::D3D11Renderer& r = *rig.renderer;
    r.originOffsetX = -8 * 65536;
    r.originOffsetY = -18 * 65536;
    r.trailCreatures = {&creature};
    r.drawEffects();
    const auto& draws = rig.renderer->draws;
    ASSERT_EQ(draws.size(), 1u) << "the left trail is skipped";
    const auto& ribbon = draws[0];
    // Sixteen points on two edges make 32 vertices, and the 15 gaps between them take 2 triangles
    // each, so 30 × 3 = 90 indices.
    ASSERT_EQ(ribbon.vertices.size(), 32u);
    ASSERT_EQ(ribbon.indices.size(), 90u);
    EXPECT_EQ(std::vector<uint32_t>(ribbon.indices.begin(), ribbon.indices.begin() + 12),
              (std::vector<uint32_t>{0, 1, 2, 1, 2, 3, 2, 3, 4, 3, 4, 5}));
    EXPECT_EQ(ribbon.indices.back(), 31u);
    EXPECT_EQ(ribbon.world, Matrix());
    const gfx::EffectVertex& grip7 = ribbon.vertices[14];
    const gfx::EffectVertex& tip7 = ribbon.vertices[15];
    // With an identity world matrix the vertices carry the whole position: x is 7 + 10 - 8 = 9 and
    // y is 0 + 20 - 18 = 2.
    EXPECT_EQ(grip7.x, 7.0f + 2.0f);
    EXPECT_EQ(grip7.y, 0.0f + 2.0f);
    EXPECT_EQ(grip7.z, 29.0f);
    EXPECT_EQ(tip7.y, 1.0f + 2.0f);
    // This fits an arch 4s(1 - s) along the strip, 0 at both ends and 224 / 225 at s = 7 / 15. A
    // quarter of the tip's 198 is 49.5, cut to 49.
    EXPECT_EQ(grip7.alpha, 49); // t = 224 / 225
    EXPECT_EQ(tip7.alpha, 198);
    EXPECT_EQ(ribbon.vertices[0].alpha, 0);
    EXPECT_EQ(ribbon.vertices[31].alpha, 0);
}

// Shafts narrow or widen toward a bottom height blocks lower, turned with
// the camera's yaw; the top alpha goes with the fade and the daylight.
TEST(LightShafts, QuadTurnedWithTheYawAndFadedByTheDaylight)
{
    EffectRig rig;
    ASSERT_TRUE(rig.openCapturing()) << "no offscreen OpenGL 4.5 context (EGL on Mesa)";
    gfx::D3D11Renderer& r = *rig.renderer;
    r.cameraPosition = at(0, 0, 20);
    r.detailDistance = 100;
    const struct {
        const char* name;
        float yaw, daylight;
        double distance;
        // Near the camera the top alpha is 100 × daylight, so 0.25 gives 25. At the detail
        // distance the quad is still drawn, but with alpha 0.
        int alpha;
    } cases[] = {
        {"noon, near", 0, 1.0f, 10, 100},
        {"night, near", 0, 0.05f, 10, 5},
        {"dark lands at noon", 90, 0.25f, 10, 25},
        {"at the detail distance", 0, 1.0f, 100, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        r.cameraAngles = Vector3f(90, 0, c.yaw);
        r.daylight = c.daylight;
        r.billboards = {{at(c.distance, 0, 20), 0, 2, 4}};
        rig.renderer->draws.clear();
        r.drawBillboards(Vector4f(1, 1, 1, 1));
        ASSERT_EQ(rig.renderer->draws.size(), 1u);
        const auto& q = rig.renderer->draws[0];
        EXPECT_EQ(q.indices, (std::vector<uint32_t>{0, 1, 2, 2, 1, 3}));
        EXPECT_EQ(q.vertices[0].alpha, c.alpha);
        EXPECT_EQ(q.vertices[1].alpha, c.alpha);
        EXPECT_EQ(q.vertices[2].alpha, 0);
        // Top half-width 1 block, bottom 0.25 × 2 × 4 = 2, along the yaw.
        const bool turned = c.yaw == 90;
        // At yaw 0 the width runs along x, where the shaft's own distance has to be taken off; at
        // yaw 90 it runs along y, where the shaft stands at 0.
        const float along0 = turned ? q.vertices[0].y : q.vertices[0].x - float(c.distance);
        const float along2 = turned ? q.vertices[2].y : q.vertices[2].x - float(c.distance);
        EXPECT_NEAR(along0, -1.0f, 1e-4f);
        EXPECT_NEAR(along2, -2.0f, 1e-4f);
        EXPECT_EQ(q.vertices[0].z, 20.0f);
        EXPECT_EQ(q.vertices[3].z, 16.0f);
    }
}

// The dynamic buffers hold 256 vertices and 256 indices: more vertices are
// refused, more indices drawn in parts; an unmapped buffer draws nothing.
TEST(DynamicDraws, LimitsAndMapping)
{
    RendererRig rig;
    OPEN_RENDERER_RIG(rig, 16, 16);
    gfx::D3D11Renderer& r = *rig.renderer;
    auto& stats = rig.context().stats();
    const std::vector<gfx::EffectVertex> few(4), many(257), full(256);
    const std::vector<uint32_t> six{0, 1, 2, 0, 2, 3}, long_(300, 0), none;

    const struct {
        const char* name;
        const std::vector<gfx::EffectVertex>& vertices;
        const std::vector<uint32_t>& indices;
        bool drawn;
        uint64_t draws, indicesDrawn;
    } cases[] = {
        {"a quad", few, six, true, 1, 6},
        {"256 vertices", full, six, true, 1, 6},
        {"257 vertices", many, six, false, 0, 0},
        {"300 indices in two parts", few, long_, true, 2, 300},
        {"no indices", few, none, true, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The counters run on over the cases, so each is compared with its value before the call.
        const uint64_t draws = stats.draws, indices = stats.indicesRequested;
        EXPECT_EQ(r.drawDynamic(c.vertices, c.indices), c.drawn);
        EXPECT_EQ(stats.draws - draws, c.draws);
        EXPECT_EQ(stats.indicesRequested - indices, c.indicesDrawn);
    }

    // The pointer is kept and put back at the end, so the renderer has its buffer again before the
    // rig is torn down.
    platform::gpu::Buffer* held = r.dynamicIndices;
    r.dynamicIndices = nullptr;
    const uint64_t draws = stats.draws;
    EXPECT_FALSE(r.drawDynamic(few, six));
    EXPECT_EQ(stats.draws, draws);
    r.dynamicIndices = held;
}

// A frame over flat ground with a dark decal under the centre of the view
// and a light shaft to its left: both show against the same frame without
// them.
TEST(FramePixels, ADecalAndALightShaftInAFrame)
{
    // Collecting the scene would replace lists set before the frame, so the test's decals and
    // shafts are kept apart and copied in just before each pass draws.
    class SeededRenderer : public gfx::D3D11Renderer {
    public:
        using D3D11Renderer::D3D11Renderer;
        // The scene collection would fill these.
        std::vector<gfx::GroundDecal> decals;
        std::vector<gfx::Billboard> shafts;
        void drawGroundDecals() override
        {
            groundDecals = decals;
            D3D11Renderer::drawGroundDecals();
        }
        void drawBillboards(const Vector4f& front) override
        {
            billboards = shafts;
            D3D11Renderer::drawBillboards(front);
        }
    };

    RenderRig rig;
    OPEN_RENDER_RIG(rig, 96, 64);
    zarn::SpriteManager models(rig.graphics.get());
    gfx::installRenderAttachments();
    zarn::World world(&models);
    world.initialise(123, "");
    std::vector<zarn::GridPoint> meshed;
    // Zones are placed 5 × 5 but only the inner 3 × 3 are meshed, so each meshed zone has all its
    // neighbours; meshing waits until every zone is in.
    for (int32_t x = -2; x <= 2; ++x)
        for (int32_t y = -2; y <= 2; ++y) {
            auto* zone = new zarn::Zone(&world, x, y);
            for (zarn::Field& f : zone->fields) {
                f.baseHeight = 0;
                f.blocks = repeat(stone, 10);
            }
            world.insertZone(zone);
            if (std::abs(x) <= 1 && std::abs(y) <= 1)
                meshed.push_back({x, y});
        }
    gfx::meshZones(world, *rig.graphics, meshed);

    SeededRenderer r(&world, nullptr, nullptr, *rig.device, rig.context());
    gfx::ViewCamera camera;
    // From 16 blocks above the ground and looking 45 degrees down, the centre of the view meets it
    // 16 blocks ahead, at (32, 32, 10), half a block from the decal's centre along x and y.
    camera.position = at(16, 32, 26);
    camera.pitch = -45;
    camera.width = 96;
    camera.height = 64;
    camera.zoneRadius = 2;
    world.worldState.timeOfDay = 12 * 3600000.0f;
    gfx::FrameArguments a = gfx::frameArgumentsFor(camera, 1000);

    // Renders one frame from a fresh start: without the depth clear the second frame would be
    // tested against the depths of the first. The world's main lock is held while the frame is
    // drawn.
    auto frame = [&] {
        auto& c = rig.context();
        const float grey[4] = {0.5f, 0.5f, 0.5f, 1};
        c.clearRenderTarget(rig.swapChain->backBuffer(), grey);
        c.clearDepth(rig.depth, 1.0f);
        r.viewDistance = 1000;
        std::lock_guard guard(world.zoneStore().mainLock);
        r.drawFrame(a);
        return rig.swapChain->readPixels();
    };
    // Where a point of the world lands on the screen.
    auto pixelOf = [&](const zarn::WorldPosition& p) {
        // The origin is taken off in integers before the change to float, which keeps precision
        // far from 0; z has no origin. On the 96 × 64 screen the centre (0, 0) becomes pixel (48,
        // 32), and y is flipped because rows count downward.
        Matrix clip = a.projectionMatrix;
        clip.multiply(a.viewMatrix);
        const Vector3f ndc = clip.transformPoint(Vector3f(float(p.x - a.renderOriginX) / 65536.0f,
                                                          float(p.y - a.renderOriginY) / 65536.0f,
                                                          float(p.z) / 65536.0f));
        return std::pair<int, int>{int((ndc.x + 1.0f) * 0.5f * 96.0f), int((1.0f - ndc.y) * 0.5f * 64.0f)};
    };
    auto brightness = [&](const std::vector<uint8_t>& rgba, std::pair<int, int> xy) {
        return rig.pixel(rgba, xy.first, xy.second)[0] + rig.pixel(rgba, xy.first, xy.second)[1]
               + rig.pixel(rgba, xy.first, xy.second)[2];
    };

    // Must come before the lists are filled, so that it shows the bare ground.
    const std::vector<uint8_t> plain = frame();
    r.decals = {{0, at(32.5, 32.5, 11), {0, 0, 0, 1}, 3}};
    // The shaft reaches from z = 22 down to 12 and is sampled at 19, nearer its top, where it is
    // more opaque.
    r.shafts = {{at(32.5, 38.5, 22), 0, 2, 10}};
    const std::vector<uint8_t> both = frame();

    const auto decalCentre = pixelOf(at(32.5, 32.5, 10));
    const auto shaftMiddle = pixelOf(at(32.5, 38.5, 19));
    ASSERT_NE(decalCentre, shaftMiddle);
    // Rules out ground that is dark to begin with, against which the next check would prove
    // little.
    EXPECT_GT(brightness(plain, decalCentre), 150) << "the lit ground";
    EXPECT_LT(brightness(both, decalCentre), brightness(plain, decalCentre) / 4) << "the dark decal over it";
    EXPECT_GT(brightness(both, shaftMiddle), brightness(plain, shaftMiddle) + 30) << "the white shaft";
}

} // namespace
