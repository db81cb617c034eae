/*
 * Checks which point lights the renderer gathers from a world and which of them each zone's chunk
 * receives. A test fills the world, collects the scene where zones matter, calls gatherLights and
 * compares pointLights or the chunk's light slots with worked values. Positions are whole numbers
 * at 65536 to a block, and the distance checks take the camera to be at (32, 32, 10). Tests that
 * run through a table start each case from a fresh world or clear the creatures and lights of the
 * case before.
 */
#include "tests/render/scene/scene_rig.h"

#include "core/records/creature.h"
#include "core/rules/item_rules.h"
#include "render/lights/point_lights.h"
#include "world/projectiles/projectile.h"

#include <cmath>
#include <functional>
#include <string>

namespace {

using quoral::Vector3f;
using quoral::Vector4f;
using zarn::WorldPosition;

using PointLights = SceneRig;

// What a light should be: where, how far it reaches (a range where it
// flickers) and its colour.
struct Expected {
    WorldPosition position;
    float radiusLow, radiusHigh;
    Vector3f colour;
};

// Low and high bound are the same, so expectLights allows the radius no more than its 1e-4 margin.
Expected exactly(WorldPosition p, float radius, Vector3f colour)
{
    return {p, radius, radius, colour};
}

// The default flags value lets the decoration shine; a case passes 0 to take the light flag away.
zarn::ZoneDecoration lightDecoration(int32_t kind, WorldPosition p, Vector3f colour, uint32_t flags = 1)
{
    zarn::ZoneDecoration d;
    d.kind = kind;
    d.position = p;
    d.colour = colour;
    d.flags = flags;
    d.light = 255;
    return d;
}

zarn::ZoneObject lightObject(uint32_t kind, WorldPosition q)
{
    zarn::ZoneObject o;
    o.kind = kind;
    o.position = q;
    return o;
}

// Turns blocks into position units, so 1.5 blocks add 98304. The cast cuts off any fraction of a
// unit, which the 2 units of tolerance in expectLights absorb.
WorldPosition raised(WorldPosition p, float blocks)
{
    p.z += int64_t(blocks * 65536.0f);
    return p;
}

// A creature standing at (x, y, z) blocks, drawn where it stands.
zarn::Creature& addCreature(zarn::World& world, int64_t id, float x, float y, float z)
{
    // The world takes ownership below. The raw pointer is kept only to return a reference, which
    // is good until the world drops the creature.
    auto* c = new zarn::Creature(id);
    c->entity.kind = zarn::creature_kind::kHostile;
    c->entity.position = SceneRig::at(x, y, z);
    c->displayPosition = c->entity.position;
    world.addCreature(std::unique_ptr<zarn::Creature>(c));
    return *c;
}

zarn::Item torch()
{
    zarn::Item item;
    item.type = 3;
    item.subtype = 20;
    return item;
}

// An item whose single upgrade is of a magic material, so that it has a tint.
zarn::Item tinted(uint8_t type)
{
    zarn::Item item;
    item.type = type;
    item.subtype = 1;
    item.putUpgrade(0, 0, 0, 0x80);
    return item;
}

// Compares in order, so the expected lights have to be listed as the renderer hands them out.
// Positions are subtracted as integers first, which keeps the tolerance at 2 units, far less than
// a thousandth of a block, however large the coordinates are.
void expectLights(const std::vector<gfx::PointLight>& got, const std::vector<Expected>& want)
{
    // A failed size check leaves this function at once, so the loop cannot index past the end of
    // got; the calling test carries on.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE("light " + std::to_string(i));
        const gfx::PointLight& l = got[i];
        EXPECT_NEAR(double(l.position.x - want[i].position.x), 0.0, 2.0);
        EXPECT_NEAR(double(l.position.y - want[i].position.y), 0.0, 2.0);
        EXPECT_NEAR(double(l.position.z - want[i].position.z), 0.0, 2.0);
        EXPECT_GE(l.radius, want[i].radiusLow - 1e-4f);
        EXPECT_LE(l.radius, want[i].radiusHigh + 1e-4f);
        EXPECT_NEAR(l.red, want[i].colour.x, 1e-5f);
        EXPECT_NEAR(l.green, want[i].colour.y, 1e-5f);
        EXPECT_NEAR(l.blue, want[i].colour.z, 1e-5f);
        // Compared exactly, as the same function works out both sides. The fixed point is the
        // camera's place, so this helper suits only tests that leave the camera there.
        EXPECT_EQ(l.distanceSq, gfx::lightDistanceSq(SceneRig::at(32, 32, 10), l.position));
    }
}

// One case's world, renderer and the zone round the camera.
struct Scene {
    // Holds references only, so a Scene must not outlive the case that made it.
    zarn::World& world;
    RecordingRenderer& r;
    zarn::Zone& zone;
};

// Each source on its own, in a zone round the camera at (32, 32, 10); the
// lights come out nearest first.
TEST_F(PointLights, EachSourceGivesItsLight)
{
    const Vector3f warm(1.0f, 0.5f, 0.25f);
    const WorldPosition near = at(40, 32, 10);
    const WorldPosition farther = at(50, 32, 10);
    // The street light case places kind 64 but takes its height from kind 63, so it relies on both
    // kinds being equally tall.
    const float streetTop = zarn::objectTypeSize(63).z * zarn::objectTypeScale(63);
    const float campfireTop = zarn::objectTypeSize(83).z * zarn::objectTypeScale(83);

    struct Case {
        const char* name;
        std::function<void(Scene&)> setUp;
        std::vector<Expected> lights;
    };
    const std::vector<Case> cases = {
        {"a lantern whose full light meets full daylight is dark",
         [&](Scene& s) { s.zone.lightDecorations.push_back(lightDecoration(23, near, warm)); },
         {}},
        {"a lantern at daylight 0.2 shines at 0.8",
         [&](Scene& s) {
             // The lantern gives what daylight leaves over: 1 − 0.2 = 0.8, which turns (1, 0.5,
             // 0.25) into (0.8, 0.4, 0.2).
             s.r.daylight = 0.2f;
             s.zone.lightDecorations.push_back(lightDecoration(24, near, warm));
         },
         {{near, 14.5f, 15.5f, {0.8f, 0.4f, 0.2f}}}},
        {"other light decorations shine by day",
         [&](Scene& s) { s.zone.lightDecorations.push_back(lightDecoration(30, near, warm)); },
         {{near, 14.5f, 15.5f, warm}}},
        {"a decoration without the light flag gives none",
         [&](Scene& s) { s.zone.lightDecorations.push_back(lightDecoration(30, near, warm, 0)); },
         {}},
        {"a beacon in range ends the zone's scan",
         [&](Scene& s) {
             s.r.daylight = 0.2f;
             // The beacon shines although its flags are 0. It is listed before the lantern, which
             // at this daylight would shine too if the scan went on to it.
             s.zone.lightDecorations.push_back(lightDecoration(76, farther, {0, 0, 1}, 0));
             s.zone.lightDecorations.push_back(lightDecoration(24, near, warm));
         },
         {{farther, 28, 32, {0, 0, 1}}}},
        {"a beacon beyond the view distance + 32 is passed over",
         [&](Scene& s) {
             s.r.viewDistance = 5;
             // The beacon hangs 40 blocks above the camera and the limit is 5 + 32 = 37. The scan
             // does not end there, so the decoration after it still gives its light.
             s.zone.lightDecorations.push_back(lightDecoration(76, at(32, 32, 50), {0, 0, 1}, 0));
             s.zone.lightDecorations.push_back(lightDecoration(30, at(34, 32, 10), warm));
         },
         {{at(34, 32, 10), 14.5f, 15.5f, warm}}},
        {"a street light at noon is off",
         [&](Scene& s) { s.zone.lightObjects.push_back(lightObject(63, near)); },
         {}},
        {"a street light at night is on, at its top",
         [&](Scene& s) {
             s.r.daylight = 0.3f;
             s.zone.lightObjects.push_back(lightObject(64, near));
         },
         {exactly(raised(near, streetTop), 32, {1.7f, 1.5f, 0.8f})}},
        {"a campfire burns at noon, a block over its top",
         [&](Scene& s) { s.zone.lightObjects.push_back(lightObject(83, near)); },
         {exactly(raised(near, campfireTop + 1), 32, {1.5f, 1.0f, 0.4f})}},
        {"a shrine in a cell the player has not found stays dark",
         [&](Scene& s) {
             // The local player is what brings the search for known cells into play; this one has
             // found none that holds the shrine.
             zarn::test::addLocalPlayer(s.world, 1, 32, 32);
             s.zone.lightObjects.push_back(lightObject(0, near));
         },
         {}},
        {"a shrine in a known cell shines",
         [&](Scene& s) {
             // The spot at blocks (40, 32) lies in cell (2, 2), so this entry is what lights the
             // shrine.
             zarn::test::addLocalPlayer(s.world, 1, 32, 32)->player->knownCells.insert({2, 2});
             s.zone.lightObjects.push_back(lightObject(0, near));
         },
         {exactly(raised(near, zarn::objectTypeSize(0).z * zarn::objectTypeScale(0) + 1), 32, {0.25f, 0.3f, 0.5f})}},
        {"a glowing item on the ground lights from 3 blocks up",
         [&](Scene& s) {
             zarn::GroundItem g;
             g.item.type = 14;
             g.position = near;
             s.zone.groundItems.push_back(g);
         },
         {exactly(raised(near, 3), 16, {0.1f, 0.3f, 0.5f})}},
        {"an item still waiting to be picked up gives none",
         [&](Scene& s) {
             zarn::GroundItem g;
             g.item.type = 14;
             g.position = near;
             // The one difference from the glowing item in the case before, so the timer alone
             // keeps it dark.
             g.groundTimerB = 500;
             s.zone.groundItems.push_back(g);
         },
         {}},
        {"a bolt in flight glows by its size, an arrow does not",
         [&](Scene& s) {
             zarn::Projectile bolt;
             bolt.kind = zarn::projectile_kind::bolt;
             bolt.position = near;
             bolt.size = 2;
             // Copied from the bolt so that only the kind differs. The single light expected must
             // then be the bolt's, with a radius of 16 for a size of 2.
             zarn::Projectile arrow = bolt;
             arrow.kind = zarn::projectile_kind::arrow;
             s.world.projectiles = {bolt, arrow};
         },
         {exactly(near, 16, {1.0f, 1.0f, 0.4f})}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A world and renderer of its own keeps one case's decorations, players and daylight out
        // of the next. The world is declared first because the renderer holds a pointer to it and
        // has to be destroyed before it.
        zarn::World caseWorld{models};
        caseWorld.initialise(123, "");
        RecordingRenderer renderer{&caseWorld};
        prepare(renderer);
        Scene scene{caseWorld, renderer, addZoneTo(caseWorld, 0, 0)};
        // Runs after prepare, so that the daylight and view distance a case sets are in place, and
        // before the collection, which has to see the finished zone.
        c.setUp(scene);
        renderer.collectScene({});
        renderer.gatherLights({});
        expectLights(renderer.pointLights, c.lights);
    }
}

// Zones are tested before their items: an item listed in a zone more than
// the detail distance + 64 blocks away gives no light even where it lies
// next to the camera.
TEST_F(PointLights, GroundItemsOfFarZonesAreNotLookedAt)
{
    r.zoneRadius = 3;
    zarn::Zone& far = addZone(3, 0); // centre 192 blocks away, beyond 100 + 64
    zarn::GroundItem g;
    g.item.type = 14;
    // Only 4 blocks from the camera, yet listed in the far zone, so the zone's distance is all
    // that can rule it out.
    g.position = at(36, 32, 10);
    far.groundItems.push_back(g);
    collect();
    // Makes sure that zones were collected, since an empty scene would also give no lights and
    // prove nothing.
    ASSERT_FALSE(r.visibleZones.empty());
    r.gatherLights({});
    EXPECT_TRUE(r.pointLights.empty());

    r.detailDistance = 140; // the zone now within 204 blocks
    // Emptied so that the second collection starts afresh. The lights need no clearing, having
    // just been found empty.
    r.visibleZones.clear();
    collect();
    r.gatherLights({});
    EXPECT_EQ(r.pointLights.size(), 1u);
}

// A game light fades with its age; one past or without a lifetime gives
// black but is still handed out, and nothing divides by a zero lifetime.
TEST_F(PointLights, GameLightsFadeWithAgeAndExpiredOnesKeepTheirSlot)
{
    addZone(0, 0);
    collect();
    // The share is 1 − age / lifetime and never below 0: 250 of 1000 leaves 0.75, while 1500 of
    // 1000 leaves 0. A lifetime of 0 or −5 gives 0 as well.
    const struct {
        int32_t age, lifetime;
        float share;
    } cases[] = {{0, 1000, 1}, {250, 1000, 0.75f}, {1000, 1000, 0}, {1500, 1000, 0}, {0, 0, 0}, {10, -5, 0}};
    std::vector<zarn::GameLight> lights;
    for (size_t i = 0; i < std::size(cases); ++i) {
        zarn::GameLight g;
        // The lights stand 1 to 6 blocks from the camera in the order of the cases, so nearest
        // first keeps slot i for case i.
        g.position = at(33 + float(i), 32, 10);
        g.red = 2;
        g.green = 1;
        g.blue = 0.5f;
        g.radius = 8;
        g.age = cases[i].age;
        g.lifetime = cases[i].lifetime;
        lights.push_back(g);
    }
    r.gatherLights(lights);
    ASSERT_EQ(r.pointLights.size(), std::size(cases));
    const gfx::Chunk& chunk = *world.findZone(0, 0)->chunk;
    EXPECT_EQ(chunk.lightCount, int32_t(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const float k = cases[i].share;
        // For the second case the share of 0.75 makes (2, 1, 0.5) into (1.5, 0.75, 0.375). The
        // fourth component stays 0.
        EXPECT_EQ(chunk.lightColours[i], Vector4f(2 * k, 1 * k, 0.5f * k, 0));
    }
}

// The lights creatures give, with a camera-facing yaw of 90 degrees so that
// "ahead and to the right" is (−1, 0.5) blocks.
TEST_F(PointLights, CreaturesLightByWhatTheyHoldAndWhatTheyAre)
{
    struct Case {
        const char* name;
        std::function<void(zarn::Creature&)> setUp;
        std::vector<Expected> lights;
    };
    // Standing at (40, 32, 10), body height 2, half a block sunk.
    const WorldPosition hand = at(39, 32.5f, 10.1f);
    // The step offset of 0.5 lowers the feet from 10 to 9.5.
    const WorldPosition feet = at(40, 32, 9.5f);
    const std::vector<Case> cases = {
        {"a torch in the right hand", [](zarn::Creature& c) { c.entity.equipment[7] = torch(); },
         {exactly(hand, 12, {1.2f, 1.0f, 0.5f})}},
        {"a torch in both hands is one light",
         [](zarn::Creature& c) {
             // With the same torch in slots 6 and 7 the result has to equal that of slot 7 alone,
             // neither doubled nor brighter.
             c.entity.equipment[6] = torch();
             c.entity.equipment[7] = torch();
         },
         {exactly(hand, 12, {1.2f, 1.0f, 0.5f})}},
        {"a dead creature gives none, whatever it carries",
         [](zarn::Creature& c) {
             // Torch, lamp flag and race 117 each give a light in the other cases, so the health
             // of 0 has to outweigh all three.
             c.entity.equipment[6] = torch();
             c.stateFlags() |= 1;
             c.entity.race = 117;
             c.entity.health = 0;
         },
         {}},
        {"a lit lamp and a torch: two lights",
         [](zarn::Creature& c) {
             // Both lights sit at the hand and are equally far from the camera, so distance cannot
             // order them; the torch is expected first.
             c.entity.equipment[6] = torch();
             c.stateFlags() |= 1;
         },
         {exactly(hand, 12, {1.2f, 1.0f, 0.5f}), exactly(hand, 12, {0.8f, 0.7f, 0.4f})}},
        {"a lich glows at its feet", [](zarn::Creature& c) { c.entity.race = 117; },
         {exactly(feet, 16, {0, 0.4f, 0.8f})}},
        {"a brazier burns only while its state is 0",
         [](zarn::Creature& c) {
             c.entity.race = 221;
             c.entity.byteA = 1;
         },
         {}},
        {"a runestone in its hair colour",
         [](zarn::Creature& c) {
             c.entity.race = 265;
             // Each channel is scaled to 0 … 1 and halved: 255 gives 0.5, and 51 gives 0.2 × 0.5 =
             // 0.1.
             c.entity.appearance.color = zarn::RgbColor(255, 51, 0);
         },
         {exactly(feet, 20, {0.5f, 0.1f, 0})}},
        {"an ore deposit 1.5 blocks over its simulated position",
         [](zarn::Creature& c) {
             c.entity.race = 137;
             // Moves the drawn position far away to show that the light follows the simulated one.
             // With the creature half a block sunk, its height is 10 − 0.5 + 1.5 = 11.
             c.displayPosition = SceneRig::at(0, 0, 0);
         },
         {exactly(at(40, 32, 11), 16, {0.5f, 0.1f, 0.2f})}},
        {"charged shoulder armour with a magic upgrade",
         [](zarn::Creature& c) {
             c.entity.equipment[5] = tinted(5);
             c.entity.weaponCharge = 15;
         },
         {exactly(at(40, 32, 10), 10,
                  [] {
                      // The tint is asked of the rules instead of being written out, so the case
                      // checks the factor of 0.05 and not the colour of the material.
                      const Vector4f t = zarn::upgradeTint(tinted(5));
                      return Vector3f(t.x * 0.05f, t.y * 0.05f, t.z * 0.05f);
                  }())}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the creature of the case before, which would otherwise add its own light and share
        // the id 7.
        world.creatures.clear();
        zarn::Creature& creature = addCreature(world, 7, 40, 32, 10);
        // These values are set before setUp, so a case can override them. The positions and the
        // radius of 12 in the table are worked out from them.
        creature.entity.rotation[2] = 90;
        creature.stepOffset = 0.5f;
        creature.entity.appearance.scale = {1, 1, 2};
        creature.currentLightRadius() = 12;
        c.setUp(creature);
        r.pointLights.clear();
        r.gatherLights({});
        expectLights(r.pointLights, c.lights);
    }
}

// The glow one block ahead of a caster pulses with the action and needs an
// action of some length.
TEST_F(PointLights, ASpellGlowsAheadOfItsCasterWhileItBuilds)
{
    zarn::Creature& c = addCreature(world, 7, 40, 32, 10);
    c.entity.action = 29;
    // The spell's light goes by the displayed yaw. At 90 degrees ahead is −x, so one block ahead
    // of 40 is 39.
    c.displayRotation[2] = 90;
    const float duration = float(c.actionDuration());
    // With a duration of 0 the middle and the end of the action would be the same moment, and the
    // two checks below would contradict each other.
    ASSERT_GT(duration, 0);
    c.entity.actionTime = duration / 2;
    r.gatherLights({});
    expectLights(r.pointLights, {exactly(at(39, 32, 10), 20, {0.27f, 0.18f, 0.09f})});

    r.pointLights.clear();
    // At the end of the action the glow is left out altogether, unlike an expired game light,
    // which stays in the list as black.
    c.entity.actionTime = duration;
    r.gatherLights({});
    EXPECT_TRUE(r.pointLights.empty());
}

TEST(PointLightDistance, SquaresWholeStepsAndNeverOverflows)
{
    // With 65536 units to a block, 98304 is 1.5 blocks and squares to 2.25; the second case is 1 +
    // 4 + 4 = 9. At 60,000 blocks the difference is 3,932,160,000 units, whose plain square of
    // about 1.5e19 would not fit a signed 64-bit integer.
    const struct {
        const char* name;
        WorldPosition a, b;
        float expected;
    } cases[] = {
        {"one and a half blocks", {0, 0, 0}, {98304, 0, 0}, 2.25f},
        {"all three axes, either sign", {0, 0, 0}, {-65536, 131072, -131072}, 9.0f},
        {"a unit's square is cut to nothing", {0, 0, 0}, {1, 1, 1}, 0.0f},
        {"60,000 blocks apart", {0, 0, 0}, {60000LL * 65536, 0, 0}, 3.6e9f},
        {"from far out", {-40000LL * 65536, 0, 0}, {20000LL * 65536, 0, 0}, 3.6e9f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(gfx::lightDistanceSq(c.a, c.b), c.expected);
    }
}

// Seventeen lights in one zone: its sixteen slots take the nearest, in
// order, in render space with the radius as w.
TEST_F(PointLights, AZoneTakesItsSixteenNearestLights)
{
    addZone(0, 0);
    // Shifts render space by −16 blocks in x, so a light at block 32 + i is expected at 16 + i
    // while y and z stay as they are.
    r.originOffsetX = -16 * 65536;
    collect();
    std::vector<zarn::GameLight> lights;
    // Added farthest first, so the slots come out right only if the lights are sorted. The red
    // value carries i and shows which light took a slot; number 16, the farthest, has to be left
    // out.
    for (int i = 16; i >= 0; --i) {
        zarn::GameLight g;
        g.position = at(32 + float(i), 32 + 0.5f * float(i), 10);
        g.radius = 1;
        g.red = float(i);
        // Has to be above 0, or the light would come out black and its red value would tell
        // nothing.
        g.lifetime = 1;
        lights.push_back(g);
    }
    r.gatherLights(lights);
    const gfx::Chunk& chunk = *world.findZone(0, 0)->chunk;
    ASSERT_EQ(chunk.lightCount, 16);
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(chunk.lightColours[i].x, float(i));
        EXPECT_EQ(chunk.lightPositions[i], Vector4f(16 + float(i), 32 + 0.5f * float(i), 10, 1));
    }
}

// One light whose square reaches 5 × 4 zones: every loaded one with room
// takes it, in view or not; a zone the scene collection did not clear keeps
// its slots and takes the light only while it has room.
TEST_F(PointLights, ALightReachesEveryLoadedZoneWithRoom)
{
    r.zoneRadius = 1;
    // Fills the 5 × 4 grid except for three places, which checks that gaps do no harm. The two
    // zones given false are those whose light counts, set below, have to survive the collection.
    for (int32_t x = -2; x <= 2; ++x)
        for (int32_t y = -2; y <= 1; ++y)
            if (!(x == 2 && y == 1) && !(x == -2 && y == -2) && !(x == 1 && y == -2))
                addZone(x, y, !(x == -1 && y == 1) && !(x == 0 && y == -2));
    zarn::Zone& full = *world.findZone(-1, 1);
    // Set before collect() on purpose: a count that the collection cleared would be 0 again by the
    // time the light is handed out.
    full.chunk->lightCount = 16;
    zarn::Zone& half = *world.findZone(0, -2);
    half.chunk->lightCount = 3;
    addZone(3, 0); // beyond the light's reach
    collect();
    zarn::GameLight g;
    // Zones are 64 blocks wide, so these spans touch x zones −2 to 2 and y zones −2 to 1, while
    // zone 3 starts at block 192.
    g.position = at(32, 0, 10); // x −68 … 132, y −100 … 100 blocks
    g.radius = 100;
    g.red = 1;
    g.lifetime = 1;
    r.gatherLights({g});
    // Goes one column past the grid to take in the zone beyond the reach; places without a zone
    // are skipped.
    for (int32_t x = -2; x <= 3; ++x)
        for (int32_t y = -2; y <= 1; ++y) {
            SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y));
            const zarn::Zone* zone = world.findZone(x, y);
            if (!zone)
                continue;
            // The full zone stays at 16 and the half-filled one goes from 3 to 4. Zone (−2, 1)
            // counts as reached although its nearest corner is about 115 blocks from the light,
            // because the reach is a square and not a circle.
            const int32_t expected = zone == &full ? 16 : zone == &half ? 4 : x == 3 ? 0 : 1;
            EXPECT_EQ(zone->chunk->lightCount, expected);
        }
    // The new light goes in behind the three slots already taken, so it is found at index 3.
    EXPECT_EQ(half.chunk->lightColours[3], Vector4f(1, 0, 0, 0));
}

} // namespace
