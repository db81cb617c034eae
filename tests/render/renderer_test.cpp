/*
 * Draw lists filled with logged models are run through the renderer, and the order of its device
 * calls is compared with a log built by hand from the pass flags. Further tests read the kept
 * matrices and lights instead: where an on-screen instance lands, which zone's point lights an
 * instance takes, and when those lights are left off because they can't reach it. A plain renderer
 * is also driven through its whole set of operations with no world behind it.
 */
#include "tests/render/recording_renderer.h"

#include "core/math/world_position.h"
#include "render/render_attachments_install.h"
#include "render/zones/chunk.h"
#include "world/world.h"
#include "world/zone.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using quoral::Matrix;
using quoral::Vector3f;
using quoral::Vector4f;
using List = gfx::BasicDrawList<LoggedModel>;

// What one instance asks of the renderer, by the pass flags.
void expectInstance(CallLog& out, int32_t flags, bool withValues, const std::string& drawCall)
{
    if (withValues && (flags & gfx::passZoneLights))
        out.push_back("lights off"); // no world: no zone is loaded
    out.push_back("world");
    if (flags & gfx::passOnScreen)
        out.push_back("projection");
    // Passes without values, the first of the two translucent ones, send just the matrices and the
    // depth offset.
    if (withValues)
        out.insert(out.end(), {"material", "shininess", "glow", "alpha", "white", "depth"});
    else
        out.push_back("depth");
    out.push_back(drawCall);
}

TEST(Renderer, FreshRendererStartsFromTheStatedValues)
{
    gfx::Renderer r(nullptr, nullptr);
    EXPECT_EQ(r.viewDistance, 0.0f);
    EXPECT_EQ(r.zoneRadius, 0);
    EXPECT_EQ(r.skyColour1, Vector4f(0, 0, 1, 1));
    EXPECT_EQ(r.skyColour2, Vector4f(0, 0, 1, 1));
    EXPECT_EQ(r.fogColour, Vector4f(0, 0, 1, 1));
    EXPECT_EQ(r.sunColour, Vector4f(0, 0, 0, 0));
    EXPECT_EQ(r.caveTint, Vector4f(0, 0, 0, 0));
    EXPECT_EQ(r.ambientColour, Vector4f(0.3f, 0.3f, 0.7f, 1));
    EXPECT_EQ(r.lightFrontColour, Vector4f(0.7f, 0.7f, 0.3f, 1));
    EXPECT_EQ(r.lightBackColour, Vector4f(0.5f, 0.5f, 0.5f, 1));
    for (const gfx::DrawList* list : {&r.screenList, &r.worldList, &r.preWaterList, &r.mapList}) {
        EXPECT_TRUE(list->opaqueGroups.empty() && list->translucent.empty());
        EXPECT_EQ(list->baseMatrix, Matrix());
    }
    // Easing over no time leaves a colour where it is.
    Vector4f eased = r.skyColour1;
    eased.smoothTowards(Vector4f(1, 1, 0, 0), 0.0, 5.0f);
    EXPECT_EQ(eased, r.skyColour1);
}

// With null for both constructor arguments these calls must simply return, an unlisted render mode
// such as 99 included.
TEST(Renderer, PlainRendererAcceptsEveryDeviceOperation)
{
    gfx::Renderer plain(nullptr, nullptr);
    gfx::Renderer& r = plain;
    const Matrix m;
    const Vector4f c(1, 1, 1, 1), lights[16] = {};
    r.setRenderMode(0);
    r.setRenderMode(99);
    r.drawWidgets();
    r.reservedOperationA();
    r.drawSky();
    r.drawNightSky();
    r.drawGroundDecals();
    r.drawBillboards(c);
    r.drawEffects();
    r.mapHook(1, 2, 3, 4);
    r.setWorldMatrix(m);
    r.setViewMatrix(m);
    r.setProjectionMatrix(m);
    r.setMatrices(m, m, m);
    r.setAlpha(1);
    r.setGlow(1);
    r.setFogDistance(1);
    r.setFogAngle(1);
    r.setDepthOffset(1);
    r.setMaterialColor(c);
    r.setSkyColors(c, c, c, c);
    r.setSunPosition(Vector3f(0, 0, 1), m, m, Vector3f(), 640, 480);
    r.setShininess(1);
    r.setWhite(1);
    r.setLight(c, c, Vector3f(0, 0, 1), c);
    r.setAmbientColor(c);
    r.setPointLights(lights, lights);
    r.afterDraw();
    r.reservedOperationB(1);
    r.endFrame();
    r.clearPointLights();
    CallLog log;
    LoggedModel model{&log, "a"};
    List list;
    list.addSprite(&model, m, c, 1, 0, 0, 0, 0);
    // An alpha of 1 goes to the opaque list and 0.5 to the translucent one, so the two draws below
    // each find one instance.
    list.addSprite(&model, m, c, 0.5f, 0, 0, 0, 0);
    r.drawDrawList(list, gfx::passOnScreen | gfx::passZoneLights);
    r.drawTranslucentList(list, gfx::passOnScreen | gfx::passZoneLights);
    // The base renderer writes no log, so these four entries come from the model alone: one bind
    // and one repeat draw for the opaque instance, then a full draw in each of the two translucent
    // passes.
    EXPECT_EQ(log, (CallLog{"bind a", "again a", "draw a", "draw a"}));
}

// Instances of one model are drawn as a group behind a single bind: a's second instance, added
// after c, still comes out ahead of c's bind. A failed bind skips the model's instances and its
// "after". Mirrored models follow under mode 1, with no "after" of their own.
TEST(Renderer, OpaqueListCallsFollowThePassFlags)
{
    for (int32_t flags : {0, gfx::passOnScreen, gfx::passZoneLights}) {
        RecordingRenderer r;
        LoggedModel models[2] = {{&r.log, "a"}, {&r.log, "c", false}}; // c has no mesh
        LoggedModel mirrored{&r.log, "b"};
        List list;
        list.addSprite(&models[0], Matrix(), {1, 1, 1, 1}, 1, 0, 0, 0, 0);
        list.addSprite(&models[1], Matrix(), {1, 1, 1, 1}, 1, 0, 0, 0, 0);
        // An alpha above 1 still counts as opaque.
        list.addSprite(&models[0], Matrix(), {1, 1, 1, 1}, 2, 0, 0, 0, 0);
        list.addMirroredSprite(&mirrored, Matrix(), {1, 1, 1, 1}, 1, 0, 0, 0, 0);
        r.drawDrawList(list, flags);

        CallLog want{"mode 0"};
        // Without zone lights the point lights are switched off once for the whole list; with
        // them, each instance sets its own.
        if (!(flags & gfx::passZoneLights))
            want.push_back("lights off");
        want.push_back("bind a");
        expectInstance(want, flags, true, "again a");
        expectInstance(want, flags, true, "again a");
        want.push_back("after");
        want.push_back("bind c");
        want.push_back("mode 1");
        want.push_back("bind b");
        expectInstance(want, flags, true, "again b");
        EXPECT_EQ(r.log, want) << "flags " << flags;
    }
}

// Translucent instances are drawn twice, in the order they were added: first with matrices and
// depth offset alone under modes 3 and 4, then with their colours and other values under modes 6
// and 7. Each pass takes plain entries before mirrored ones. Unlike the opaque list, this one does
// not switch the point lights off at its start, so without passZoneLights they stay as the
// previous list left them.
TEST(Renderer, TranslucentListCallsFollowThePassFlags)
{
    for (int32_t flags : {0, gfx::passOnScreen, gfx::passZoneLights}) {
        RecordingRenderer r;
        LoggedModel a{&r.log, "a"}, b{&r.log, "b"};
        List list;
        list.addSprite(&a, Matrix(), {1, 1, 1, 1}, 0.5f, 0, 0, 0, 0);
        list.addSprite(&b, Matrix(), {1, 1, 1, 1}, 0.25f, 0, 0, 0, 0);
        list.addMirroredSprite(&b, Matrix(), {1, 1, 1, 1}, 0.5f, 0, 0, 0, 0);
        r.drawTranslucentList(list, flags);

        CallLog want{"mode 3"};
        expectInstance(want, flags, false, "draw a");
        expectInstance(want, flags, false, "draw b");
        want.push_back("mode 4");
        expectInstance(want, flags, false, "draw b");
        want.push_back("mode 6");
        expectInstance(want, flags, true, "draw a");
        expectInstance(want, flags, true, "draw b");
        want.push_back("mode 7");
        expectInstance(want, flags, true, "draw b");
        EXPECT_EQ(r.log, want) << "flags " << flags;
    }
    // Without mirrored entries their two modes are not set at all.
    RecordingRenderer r;
    LoggedModel a{&r.log, "a"};
    List list;
    // The one entry is mirrored, so here it is modes 3 and 6, those of the plain entries, that
    // stay out of the log.
    list.addMirroredSprite(&a, Matrix(), {1, 1, 1, 1}, 0.5f, 0, 0, 0, 0);
    r.drawTranslucentList(list, 0);
    EXPECT_EQ(r.log, (CallLog{"mode 4", "world", "depth", "draw a", "mode 7", "world", "material", "shininess",
                              "glow", "alpha", "white", "depth", "draw a"}));
    List empty;
    r.log.clear();
    r.drawTranslucentList(empty, gfx::passZoneLights);
    EXPECT_TRUE(r.log.empty());
}

// The on-screen pass shifts the projection so that the view axis falls on the list's pixel at
// every depth. For x = 50 of 200 the normalised coordinate is 50 / 200 * 2 - 1 = -0.5; y counts
// downwards from the top, so 80 of 101 gives 1 - 160 / 101, about -0.58. Depth comes out 0.5 lower
// than with the plain projection.
TEST(Renderer, ScreenPlacementShowsTheViewAxisAtTheInstancesPixel)
{
    RecordingRenderer r;
    r.screenWidth = 200;
    // An odd height, so halving it as a whole number would move the result off the expected pixel.
    r.screenHeight = 101;
    r.projectionMatrix.setPerspective(1.2f, 200.0f / 101.0f, 0.5f, 300.0f);
    LoggedModel model{&r.log, "a"};
    List list;
    list.screenX = 50;
    list.screenY = 80;
    list.addSprite(&model, Matrix(), {1, 1, 1, 1}, 1, 0, 0, 0, 0);
    r.drawDrawList(list, gfx::passOnScreen);
    for (float z : {1.0f, 7.0f, 40.0f}) {
        const Vector3f before = r.projectionMatrix.transformPoint(Vector3f(0, 0, z));
        const Vector3f ndc = r.lastProjection.transformPoint(Vector3f(0, 0, z));
        EXPECT_NEAR((ndc.x + 1) / 2 * 200, 50, 1e-3) << z;
        EXPECT_NEAR((1 - ndc.y) / 2 * 101, 80, 1e-3) << z;
        EXPECT_NEAR(ndc.z, before.z - 0.5f, 1e-5) << z;
    }
}

TEST(Renderer, InstancesTakeThePointLightsOfTheZoneUnderTheirCentre)
{
    gfx::installRenderAttachments();
    zarn::World world;
    zarn::Zone* zone = world.insertZone(new zarn::Zone(&world, 1, -1));
    ASSERT_NE(zone->chunk, nullptr);
    // At the zone's middle (render space), reaching all of it.
    zone->chunk->lightPositions[0] = {96.0f - 5000.0f, -32.0f + 3000.0f, 3, 100};
    zone->chunk->lightColours[0] = {0.5f, 0.5f, 0.5f, 0};

    RecordingRenderer r(&world);
    // Render origin at block (5000, −3000).
    r.originOffsetX = -zarn::fixedFromInt(5000);
    r.originOffsetY = zarn::fixedFromInt(3000);
    struct Case {
        float blockX, blockY; // where the model's centre lands
        bool lit;
    };
    // Zone (1, -1) covers x from 64 up to but not including 128, and y from -64 up to but not
    // including 0. The cases sit on and just inside or outside those edges; y = -10.5 also shows
    // that negative positions round down to zone -1, not towards zero.
    const Case cases[] = {{100.5f, -10.5f, true},  {64.0f, -64.0f, true},   {127.9f, -0.1f, true},
                          {128.0f, -10.5f, false}, {100.5f, 0.0f, false},   {63.9f, -10.5f, false}};
    for (const Case& c : cases) {
        LoggedModel model{&r.log, "a"}; // centre (1, 2, 3)
        List list;
        Matrix m;
        // The translation places the model's corner, so its centre offset of 1 and 2 is taken off.
        // For the first case x is -4900.5; adding the centre and the origin gives block 100.5.
        m.translate(c.blockX - 5000.0f - 1.0f, c.blockY + 3000.0f - 2.0f, 0.0f);
        list.addSprite(&model, m, {1, 1, 1, 1}, 1, 0, 0, 0, 0);
        list.addSprite(&model, m, {1, 1, 1, 1}, 0.5f, 0, 0, 0, 0);
        r.log.clear();
        r.drawDrawList(list, gfx::passZoneLights);
        r.drawTranslucentList(list, gfx::passZoneLights);
        const std::string want = c.lit ? "lights" : "lights off";
        // The opaque instance sets the lights once, and the translucent one sets them in its
        // second pass only, which makes two.
        EXPECT_EQ(std::count(r.log.begin(), r.log.end(), want), 2) << c.blockX << ", " << c.blockY;
        // Twelve entries from the opaque list and fourteen from the translucent one; lit or not,
        // the number of calls is the same.
        EXPECT_EQ(r.log.size(), 26u);
        if (c.lit) {
            EXPECT_EQ(r.lastLights[0], Vector4f(96.0f - 5000.0f, -32.0f + 3000.0f, 3, 100));
        }
    }
}

// An instance none of its zone's lights can reach is drawn with them off:
// they would add nothing to its corners. Its box counts, not its centre;
// the whole picture (nothing left out) keeps them.
TEST(Renderer, InstancesNoLightOfTheirZoneReachesAreDrawnWithoutThem)
{
    gfx::installRenderAttachments();
    zarn::World world;
    zarn::Zone* zone = world.insertZone(new zarn::Zone(&world, 0, 0));
    ASSERT_NE(zone->chunk, nullptr);
    zone->chunk->lightPositions[2] = {10, 10, 5, 8};
    zone->chunk->lightColours[2] = {1, 1, 1, 0};
    struct Case {
        const char* what;
        float x, y;      // the model's corner; it is 2 × 4 × 6
        float scale = 1; // along x
        bool leaveOutHidden = true;
        bool lit;
    };
    // The light sits at x = 10 with radius 8, and the model's box spans it in y and z, so the gap
    // along x decides. A gap of 8.5 still counts as reached and 9.5 does not, so the limit lies a
    // little beyond the radius. A scale of -8 stretches the box from 30 back to 14, a gap of 4,
    // though its centre at 22 is 12 away.
    const Case cases[] = {
        {"beside the light", 9, 9, 1, true, true},
        {"just within its reach", 18.5f, 9, 1, true, true},
        {"just out of it", 19.5f, 9, 1, true, false},
        {"beyond its reach", 30, 9, 1, true, false},
        {"beyond it, grown back into it", 30, 9, -8, true, true},
        {"beyond it, in the whole picture", 30, 9, 1, false, true},
    };
    for (const Case& c : cases) {
        RecordingRenderer r(&world);
        r.leaveOutHidden = c.leaveOutHidden;
        LoggedModel model{&r.log, "a"};
        List list;
        Matrix m;
        m.translate(c.x, c.y, 0);
        m.scale(c.scale, 1, 1);
        list.addSprite(&model, m, {1, 1, 1, 1}, 1, 0, 0, 0, 0);
        r.drawDrawList(list, gfx::passZoneLights);
        // Entry 2 follows "mode 0" and "bind a", so it is the instance's own light call.
        EXPECT_EQ(r.log[2], c.lit ? "lights" : "lights off") << c.what;
    }
}

} // namespace
