#include "tests/render/recording_renderer.h"
#include "tests/render/zones/zone_fixture.h"
#include "tests/world/world_test_support.h"

#include "core/records/creature.h"
#include "render/creatures/creature_drawer.h"
#include "render/frame/daylight.h"
#include "render/frame/view_camera.h"
#include "render/models/item_models.h"
#include "render/models/sprite_manager.h"
#include "render/zones/chunk_pass.h"
#include "worldgen/landscape/biome_sample.h"
#include "worldgen/places/place_sample.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace {

using quoral::Vector3f;
using quoral::Vector4f;

constexpr float hourMs = 3600000.0f;

// What the frame asked of the renderer beyond the recording renderer's log.
class FrameRecorder : public RecordingRenderer {
public:
    using RecordingRenderer::RecordingRenderer;

    bool nightSky = false;
    std::vector<float> fogDistances;
    std::optional<Vector3f> sunDirection;
    std::optional<Vector4f> firstMaterial;

    void drawSky() override { log.push_back("sky"); }
    void drawNightSky() override { nightSky = true; }
    void drawGroundDecals() override { log.push_back("decals"); }
    void drawBillboards(const Vector4f&) override { log.push_back("billboards"); }
    void drawEffects() override { log.push_back("effects"); }
    void drawWidgets() override { log.push_back("widgets"); }
    void clearDepth() override { log.push_back("clear depth"); }
    void endFrame() override { log.push_back("end"); }
    void setFogDistance(float d) override
    {
        fogDistances.push_back(d);
        starsNext = d == 100000.0f;
        log.push_back("fog");
    }
    void setAlpha(float a) override
    {
        if (starsNext && !starAlpha)
            starAlpha = a;
        log.push_back("alpha");
    }
    void setSunPosition(const Vector3f& direction, const quoral::Matrix&, const quoral::Matrix&, const Vector3f&,
                        int32_t, int32_t) override
    {
        sunDirection = direction;
    }
    void setMaterialColor(const Vector4f& c) override
    {
        if (!firstMaterial)
            firstMaterial = c;
        log.push_back("material");
    }

    // The stars switch the fog off and set their alpha next.
    std::optional<float> starAlpha;

private:
    bool starsNext = false;
};

struct FrameWorld : ::testing::Test {
    RecordingGraphics graphics;
    zarn::SpriteManager models{&graphics};
    zarn::World world{&models};
    zarn::test::TemporaryFolder folder;

    void SetUp() override
    {
        gfx::installRenderAttachments();
        world.saveFolder = folder.path.string();
        world.initialise(123, "");
    }

    // A block where the landscape gives `darkLands` as the dark-lands weight
    // (0 or 1): its x and y in blocks.
    std::pair<int32_t, int32_t> spotWithDarkLands(float darkLands)
    {
        for (int32_t i = 0; i < 40000; ++i) {
            const int32_t x = (i % 200) * 433 - 40000, y = (i / 200) * 433 - 40000;
            zarn::BiomeSample b;
            zarn::PlaceSample p;
            world.sampleBiomes(x, y, b);
            world.samplePlace(x, y, p);
            if (b.darkLandsWeight(p.kind, p.weight) == darkLands)
                return {x, y};
        }
        ADD_FAILURE() << "no block with dark-lands weight " << darkLands;
        return {0, 0};
    }

    gfx::FrameArguments frameAt(float hour, std::pair<int32_t, int32_t> block, float z = 40.0f)
    {
        world.worldState.timeOfDay = hour * hourMs;
        gfx::ViewCamera camera;
        camera.position = {int64_t{block.first} * 65536, int64_t{block.second} * 65536, int64_t(z * 65536.0f)};
        camera.width = 320;
        camera.height = 200;
        camera.zoneRadius = 3;
        gfx::FrameArguments a = gfx::frameArgumentsFor(camera, 16);
        return a;
    }

    // The local player on a flight to a point far away.
    void startLongFlight()
    {
        zarn::Creature* me = zarn::test::addLocalPlayer(world, 1, 0, 0);
        me->entity.action = 156;
        me->entity.cellMark = {40000, 0};
        me->entity.targetPosition = {-int64_t{10000} * 65536, 0, 0};
    }
};

TEST_F(FrameWorld, DaylightFollowsTheHourAndTheDarkLands)
{
    EXPECT_FLOAT_EQ(gfx::daylightAt(0), 0.05f);
    EXPECT_FLOAT_EQ(gfx::daylightAt(12 * hourMs), 1.0f);
    EXPECT_NEAR(gfx::daylightAt(5.5f * hourMs), 0.4986f, 0.0001f);
    EXPECT_NEAR(gfx::daylightAt(18.5f * hourMs), 0.4986f, 0.0001f);

    const auto plain = spotWithDarkLands(0), dark = spotWithDarkLands(1);
    const struct {
        float hour;
        std::pair<int32_t, int32_t> spot;
        float daylight;
    } cases[] = {{0, plain, 0.05f}, {12, plain, 1.0f}, {5.5f, plain, 0.4986f}, {12, dark, 0.25f}};
    for (const auto& c : cases) {
        FrameRecorder r(&world);
        r.drawFrame(frameAt(c.hour, c.spot));
        EXPECT_NEAR(r.daylight, c.daylight, 0.0001f) << c.hour << " h";
    }
}

// The night sky goes by the hour alone, the stars by the daylight the dark
// lands leave, or a long flight.
TEST_F(FrameWorld, NightSkyAndStarsAreGatedByTheDaylightAndALongFlight)
{
    const auto plain = spotWithDarkLands(0), dark = spotWithDarkLands(1);
    const struct {
        const char* name;
        float hour;
        std::pair<int32_t, int32_t> spot;
        bool longFlight;
        bool nightSky;
        std::optional<float> starAlpha;
    } cases[] = {
        {"midnight", 0, plain, false, true, 1.0f},
        {"noon", 12, plain, false, false, std::nullopt},
        {"noon on a long flight", 12, plain, true, false, 1.0f},
        {"05:30", 5.5f, plain, false, true, std::nullopt},
        {"noon in the dark lands", 12, dark, false, false, 1.0f},
        {"05:30 in the dark lands", 5.5f, dark, false, true, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.longFlight)
            startLongFlight();
        FrameRecorder r(&world);
        r.drawFrame(frameAt(c.hour, c.spot));
        EXPECT_EQ(r.nightSky, c.nightSky);
        ASSERT_EQ(r.starAlpha.has_value(), c.starAlpha.has_value());
        if (r.starAlpha) {
            EXPECT_EQ(*r.starAlpha, *c.starAlpha);
        }
        if (c.longFlight) {
            world.localPlayer = nullptr;
            world.removeAllCreatures();
        }
    }
}

TEST_F(FrameWorld, TheStarsFadeInAsTheDaylightFallsBelowPointFour)
{
    // 04:50: daylight between 0.3 and 0.4, so the stars are partly there.
    const float daylight = gfx::daylightAt(4.83f * hourMs);
    ASSERT_GT(daylight, 0.3f);
    ASSERT_LT(daylight, 0.4f);
    FrameRecorder r(&world);
    r.drawFrame(frameAt(4.83f, spotWithDarkLands(0)));
    ASSERT_TRUE(r.starAlpha);
    EXPECT_NEAR(*r.starAlpha, (1.0f - daylight / 0.4f) * 4.0f, 1e-5f);
    EXPECT_LT(*r.starAlpha, 1.0f);
}

// The fixed passes come in their order, and the frame ends with the widgets.
TEST_F(FrameWorld, PassesComeInTheirOrder)
{
    FrameRecorder r(&world);
    r.drawFrame(frameAt(0, spotWithDarkLands(0)));
    std::vector<std::string> passes;
    for (const std::string& entry : r.log)
        if (entry == "sky" || entry == "decals" || entry == "billboards" || entry == "effects" || entry == "widgets"
            || entry == "end" || entry == "mode 10")
            passes.push_back(entry);
    const std::vector<std::string> expected = {"sky",     "decals",  "mode 10", "billboards",
                                               "effects", "widgets", "end"};
    EXPECT_EQ(passes, expected);
}

struct Marker {
    zarn::Sprite* model;
    float x, y;
};

std::vector<Marker> markersOf(const gfx::DrawList& list)
{
    std::vector<Marker> out;
    for (const auto& [model, instances] : list.opaqueGroups)
        for (const gfx::DrawInstance& i : instances)
            out.push_back({model, i.screenX, i.screenY});
    return out;
}

size_t countOf(const std::vector<Marker>& markers, zarn::Sprite* model)
{
    return size_t(std::count_if(markers.begin(), markers.end(), [&](const Marker& m) { return m.model == model; }));
}

// The map and the screen models are drawn over a cleared depth, so that
// nothing of the world nearer the camera cuts into them; with the HUD the
// depth is cleared again after the map, for the compass over the open map.
// A frame with nothing over the world keeps its depth.
TEST_F(FrameWorld, TheMapAndTheScreenModelsLieOverAClearedDepth)
{
    zarn::World named{&models};
    named.saveFolder = folder.path.string();
    named.initialise(123, "hud");
    const struct {
        zarn::World* world;
        int32_t flags;
        long clears;
    } cases[] = {
        {&named, 0, 2},
        {&named, gfx::frameNoHud, 0},
        {&named, gfx::frameNoHud | gfx::frameTitle, 1},
        {&world, gfx::frameOwnFigure, 1},
        {&world, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        gfx::FrameArguments a = frameAt(12, {0, 0});
        a.flags = c.flags;
        FrameRecorder r(c.world);
        r.drawFrame(a);
        EXPECT_EQ(std::count(r.log.begin(), r.log.end(), "clear depth"), c.clears);
        if (c.clears == 0)
            continue;
        const auto at = [&](const std::string& entry) {
            return std::find(r.log.begin(), r.log.end(), entry) - r.log.begin();
        };
        EXPECT_LT(at("effects"), at("clear depth")) << "the world is drawn before";
        const auto lastClear = std::find(r.log.rbegin(), r.log.rend(), "clear depth");
        EXPECT_LT(r.log.rend() - lastClear - 1, at("widgets"));
    }
}

// An item whose model comes from a slot, and one that has no model at all.
zarn::Item itemOfType(uint8_t type, bool withModel)
{
    for (int32_t subtype = 0; subtype < 400; ++subtype) {
        if (type == 24 && subtype >= 14 && subtype <= 17)
            continue;
        zarn::Item item;
        item.type = type;
        item.subtype = subtype;
        if ((zarn::itemModel(item).source == zarn::ItemModel::Source::None) != withModel)
            return item;
    }
    ADD_FAILURE() << "no item of type " << int(type) << (withModel ? " with" : " without") << " a model";
    return {};
}

// The preview ring starts straight above the centre at angle 0 and goes
// round clockwise on the screen; entries with neither creature nor item
// are skipped.
TEST_F(FrameWorld, PreviewRingPlacesItsEntriesRoundTheCentre)
{
    zarn::Item item = itemOfType(3, true);
    zarn::Sprite* model = models.getItemSprite(item);
    ASSERT_TRUE(model);
    // Each entry an item or nothing; the offsets of the items drawn.
    const struct {
        std::vector<bool> items;
        float angle;
        std::vector<std::pair<float, float>> offsets; // from the centre, pixels
    } cases[] = {
        {{}, 0, {}},
        {{true}, 0, {{0, -100}}},
        {{true, true, true, true}, 90, {{100, 0}, {0, 100}, {-100, 0}, {0, -100}}},
        {{false, true}, 0, {{0, 100}}},
    };
    for (const auto& c : cases) {
        gfx::FrameArguments a = frameAt(12, {0, 0});
        for (bool hasItem : c.items)
            a.previewRing.push_back({nullptr, hasItem ? &item : nullptr});
        a.ringRadius = 100;
        a.ringAngle = c.angle;
        FrameRecorder r(&world);
        r.drawFrame(a);
        const std::vector<Marker> markers = markersOf(r.screenList);
        ASSERT_EQ(markers.size(), c.offsets.size());
        for (size_t i = 0; i < markers.size(); ++i) {
            EXPECT_EQ(markers[i].model, model);
            EXPECT_NEAR(markers[i].x - 160.0f, c.offsets[i].first, 1e-3f);
            EXPECT_NEAR(markers[i].y - 100.0f, c.offsets[i].second, 1e-3f);
        }
    }
}

TEST_F(FrameWorld, APreviewCreatureIsDrawnWhereItStandsAndPutBack)
{
    zarn::Creature* me = zarn::test::addLocalPlayer(world, 1, 3, 4);
    me->displayPosition = me->entity.position;
    gfx::FrameArguments a = frameAt(12, {0, 0});
    a.previewRing.push_back({me, nullptr});
    FrameRecorder r(&world);
    r.screenList.screenX = 7;
    r.drawFrame(a);
    EXPECT_EQ(me->displayPosition, me->entity.position);
    EXPECT_EQ(r.screenList.screenX, 0.0f) << "the list's own screen position is restored";
    EXPECT_EQ(r.screenList.baseMatrix.m[14], 0.0f) << "and its base matrix";
}

// The ring poses the creature at the origin of its place on the screen.
TEST_F(FrameWorld, APreviewCreatureIsPosedAtItsPlaceInTheRing)
{
    zarn::Creature* me = zarn::test::addLocalPlayer(world, 1, 3, 4);
    ASSERT_NE(me->drawer, nullptr);
    me->displayPosition = me->entity.position;
    me->entity.appearance.partModels[zarn::kModelBody] = 2630; // the unit box
    me->drawer->lastOffsetX = 99;
    gfx::FrameArguments a = frameAt(12, {0, 0});
    a.previewRing.push_back({me, nullptr});
    a.ringRadius = 100;
    FrameRecorder r(&world);
    r.drawFrame(a);
    const std::vector<gfx::DrawInstance>& bodies = r.screenList.opaqueGroups[models.getSprite(2630)];
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0].screenX, 160.0f);
    EXPECT_EQ(bodies[0].screenY, 0.0f);
    EXPECT_EQ(bodies[0].colour, Vector4f(1, 1, 1, 1));
    EXPECT_EQ(me->drawer->lastOffsetX, 0);
    // The body's middle lies 5 body units below the creature's origin.
    const Vector3f middle = me->drawer->bodyPartMatrix.transformPoint({0.5f, 0.5f, 0.5f});
    EXPECT_NEAR(middle.x, 0.0f, 1e-5f);
    EXPECT_NEAR(middle.z, -5.0f / 11.2f, 1e-5f);
    // In front of the screen camera, 17 units ahead.
    EXPECT_NEAR(bodies[0].matrix.transformPoint({0.5f, 0.5f, 0.5f}).z, 17.0f, 1.0f);
}

// Flag 0x20 (or a world without a name) hides the HUD models, 0x40 shows the
// title; neither touches the other or the ring.
TEST_F(FrameWorld, FlagsShowTheTitleAndHideTheHud)
{
    zarn::World named{&models};
    named.saveFolder = folder.path.string();
    named.initialise(123, "hud");
    zarn::Sprite* title = models.getSprite(3121);
    zarn::Sprite* compass = models.getSprite(3502);
    zarn::Sprite* coin = models.getSprite(2785);
    const struct {
        zarn::World* world;
        int32_t flags;
        size_t titles, compasses, coins;
    } cases[] = {
        {&named, 0, 0, 1, 2},
        {&named, 0x40, 1, 1, 2},
        {&named, 0x20, 0, 0, 0},
        {&named, 0x60, 1, 0, 0},
        {&world, 0x40, 1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        c.world->worldState.timeOfDay = 12 * hourMs;
        gfx::FrameArguments a = frameAt(12, {0, 0});
        a.flags = c.flags;
        FrameRecorder r(c.world);
        r.drawFrame(a);
        const std::vector<Marker> markers = markersOf(r.screenList);
        EXPECT_EQ(countOf(markers, title), c.titles);
        EXPECT_EQ(countOf(markers, compass), c.compasses);
        EXPECT_EQ(countOf(markers, coin), c.coins);
    }
}

// The quest item and the land tools of the current land sit in a row under
// the coin, each with its shadow; an item without a model takes no place.
TEST_F(FrameWorld, HudItemsWithoutAModelAreSkipped)
{
    zarn::World named{&models};
    named.saveFolder = folder.path.string();
    named.initialise(123, "items");
    zarn::Creature* me = zarn::test::addLocalPlayer(named, 1, 0, 0);
    me->entity.currentLand = {5, 6};
    auto tool = [&](bool withModel) {
        zarn::Item t = itemOfType(24, withModel);
        t.cellX = 5;
        t.cellY = 6;
        return t;
    };
    const zarn::Item questWithout = [] {
        zarn::Item q;
        q.type = 22;
        q.subtype = 63;
        q.extra = 22; // shown as a weapon that has no model
        return q;
    }();
    ASSERT_EQ(zarn::itemModel(questWithout).source, zarn::ItemModel::Source::None);
    const zarn::Item questWith = itemOfType(22, true);
    const zarn::Item withModel = tool(true), withoutModel = tool(false);
    zarn::Item elsewhere = withModel;
    elsewhere.cellX = 9;

    const struct {
        const char* name;
        zarn::Item quest;
        std::vector<zarn::Item> bag;
        std::vector<float> xs; // left ends of the items in the row (shadows 5 to the right)
    } cases[] = {
        {"nothing", {}, {}, {}},
        {"a quest item", questWith, {}, {225}},
        {"a quest item without a model", questWithout, {}, {}},
        {"tools after the quest item", questWith, {withModel, withoutModel, withModel}, {225, 325, 375}},
        {"tools alone", {}, {withoutModel, withModel, elsewhere}, {225}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        me->player->nearbyQuestItem = c.quest;
        me->inventory.bags.assign(2, {});
        for (const zarn::Item& item : c.bag)
            me->inventory.bags[1].push_back({1, item});
        named.worldState.timeOfDay = 12 * hourMs;
        FrameRecorder r(&named);
        r.drawFrame(frameAt(12, {0, 0}));
        std::vector<float> xs;
        for (const Marker& m : markersOf(r.screenList))
            if (m.model != models.getSprite(3502) && m.model != models.getSprite(2785) && m.y == 52.0f)
                xs.push_back(m.x);
        std::sort(xs.begin(), xs.end());
        EXPECT_EQ(xs, c.xs);
        size_t shadows = 0;
        for (const auto& instance : r.screenList.opaqueGroups)
            for (const gfx::DrawInstance& i : instance.second)
                shadows += i.screenY == 57.0f && instance.first != models.getSprite(2785);
        EXPECT_EQ(shadows, c.xs.size());
    }
}

// Under water: the fog closes in to at most 150 blocks, the sun's direction
// is straight down for the sky program, the material turns blue and the
// night sky stays away.
TEST(FrameUnderWater, FogSunMaterialAndNightSky)
{
    HandWorld hand;
    RecordingGraphics graphics;
    std::vector<zarn::GridPoint> meshed;
    for (int32_t x = -5; x <= 5; ++x)
        for (int32_t y = -5; y <= 5; ++y) {
            hand.addZone(x, y, -10);
            if (std::abs(x) <= 4 && std::abs(y) <= 4)
                meshed.push_back({x, y});
        }
    gfx::meshZones(hand.world, graphics, meshed);
    for (const float z : {-5.0f, 20.0f}) {
        SCOPED_TRACE(z);
        hand.world.worldState.timeOfDay = 3 * hourMs; // night, the sun not straight down
        gfx::ViewCamera camera;
        camera.position = {32 * 65536, 32 * 65536, int64_t(z * 65536.0f)};
        camera.zoneRadius = 4;
        gfx::FrameArguments a = gfx::frameArgumentsFor(camera, 1000);
        FrameRecorder r(&hand.world);
        r.viewDistance = 300;
        r.drawFrame(a);
        ASSERT_GT(r.viewDistance, 150.0f) << "the meshed zones reach beyond the water's fog";
        ASSERT_FALSE(r.fogDistances.empty());
        const bool underWater = z < 0;
        EXPECT_EQ(r.fogDistances[0], underWater ? 150.0f : r.viewDistance);
        EXPECT_EQ(*r.sunDirection == Vector3f(0, 0, -1), underWater);
        EXPECT_EQ(*r.firstMaterial, underWater ? Vector4f(0.5f, 0.5f, 1, 1) : Vector4f(1, 1, 1, 1));
        EXPECT_EQ(r.nightSky, !underWater);
        EXPECT_FALSE(r.visibleZones.empty());
    }
}

} // namespace
