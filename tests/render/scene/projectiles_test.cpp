/*
 * Checks what projectiles add to a collected scene: model instances, ground decals, particle
 * streams and rising bursts. flying() builds a projectile of a given kind, a test puts it straight
 * into world.projectiles, collects, and reads the renderer's lists. The kind picks the model or
 * effect, which velocity, size, age and owner then shape. Owners are found by id, so tests that
 * depend on one add a player with that id first.
 */
#include "tests/render/scene/scene_rig.h"

#include "world/projectiles/projectile.h"

#include <cmath>

namespace {

using quoral::Matrix;
using quoral::Vector3f;
using quoral::Vector4f;

using Projectiles = SceneRig;

// The default draw size of 14 gives a model scale of 1, since the scale is draw size / 14.
zarn::Projectile flying(int32_t kind, zarn::WorldPosition p, Vector3f velocity = {0, 0, 0})
{
    zarn::Projectile q;
    q.kind = kind;
    q.position = p;
    q.velocity[0] = velocity.x;
    q.velocity[1] = velocity.y;
    q.velocity[2] = velocity.z;
    q.size = 1;
    q.drawSize = 14;
    return q;
}

// An eagle is seen as far as the terrain, an arrow only within the detail
// distance.
TEST_F(Projectiles, EaglesAreSeenFartherThanArrows)
{
    r.detailDistance = 50;
    r.viewDistance = 200;
    zarn::Sprite* eagle = models->getSprite(3637);
    zarn::Sprite* arrow = models->getSprite(1025);
    ASSERT_TRUE(eagle && arrow);
    for (const float distance : {40.0f, 100.0f, 250.0f}) {
        SCOPED_TRACE(distance);
        // The two fly on opposite sides of the camera at x = 32 but equally far from it. At 40
        // both show, at 100 only the eagle, at 250 neither.
        world.projectiles = {flying(8, at(32 + distance, 32, 10)), flying(0, at(32 - distance, 32, 10))};
        r.worldList.clear();
        collect();
        EXPECT_EQ(drawn(r.worldList, eagle).size(), distance < 200 ? 1u : 0u);
        EXPECT_EQ(drawn(r.worldList, arrow).size(), distance < 50 ? 1u : 0u);
    }
}

// A projectile is turned so that its model's y axis runs along its flight:
// one standing still is not turned, and one flying straight along −y is
// turned round, not drawn backwards.
TEST_F(Projectiles, ArrowsPointAlongTheirFlight)
{
    zarn::Sprite* arrow = models->getSprite(1025);
    // The last case is special: the cross product of the model's y axis and its exact opposite is
    // zero, so it gives no axis to turn about.
    const struct {
        const char* name;
        Vector3f velocity, axis;
    } cases[] = {
        {"standing still", {0, 0, 0}, {0, 1, 0}},
        {"east", {30, 0, 0}, {1, 0, 0}},
        {"up and north", {0, 10, 10}, {0, 0.7071068f, 0.7071068f}},
        {"south, straight against the model", {0, -40, 0}, {0, -1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        world.projectiles = {flying(0, at(32, 40, 10), c.velocity)};
        r.worldList.clear();
        collect();
        const auto instances = drawn(r.worldList, arrow);
        ASSERT_EQ(instances.size(), 1u);
        // Normalised because the matrix also carries the model's scale, and only the direction is
        // compared.
        const Vector3f y = instances[0].instance.matrix.transformDirection({0, 1, 0}).normalized();
        EXPECT_NEAR(y.x, c.axis.x, 1e-4f);
        EXPECT_NEAR(y.y, c.axis.y, 1e-4f);
        EXPECT_NEAR(y.z, c.axis.z, 1e-4f);
        // Centred on the projectile, at its draw size / 14.
        const Vector3f centre = instances[0].instance.matrix.transformPoint(
            {float(arrow->getSizeX()) / 2, float(arrow->getSizeY()) / 2, float(arrow->getSizeZ()) / 2});
        EXPECT_NEAR(centre.y, 40, 1e-3f);
    }
}

// Quicksand fades in over its first 500 ms; the other grounds are full at once.
TEST_F(Projectiles, AreasLayGroundDecals)
{
    // Alpha for subtype 4 is age / 500, held at 1: 250 gives 0.5 and 900 gives 1. Subtypes 1 and 5
    // share a colour, but 5 adds a rising burst.
    const struct {
        uint8_t subtype;
        float age;
        int32_t kind;
        Vector4f colour;
        size_t bursts;
    } cases[] = {
        {4, 0, 1, {0.8f, 0.6f, 0.2f, 0}, 0},
        {4, 250, 1, {0.8f, 0.6f, 0.2f, 0.5f}, 0},
        {4, 900, 1, {0.8f, 0.6f, 0.2f, 1}, 0},
        {1, 0, 0, {1, 0.4f, 0, 1}, 0},
        {5, 0, 0, {1, 0.4f, 0, 1}, 1},
        {6, 0, 0, {0.4f, 0.8f, 0.1f, 1}, 0},
        {0, 0, 0, {0, 0.8f, 1, 1}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "subtype " << int(c.subtype) << ", age " << c.age);
        zarn::Projectile area = flying(6, at(32, 40, 10));
        area.damageType = c.subtype;
        area.age = c.age;
        area.size = 3;
        world.projectiles = {area};
        r.groundDecals.clear();
        r.risingBursts.clear();
        collect();
        ASSERT_EQ(r.groundDecals.size(), 1u);
        const gfx::GroundDecal& d = r.groundDecals[0];
        EXPECT_EQ(d.kind, c.kind);
        EXPECT_NEAR(d.colour.x, c.colour.x, 1e-5f);
        EXPECT_NEAR(d.colour.y, c.colour.y, 1e-5f);
        EXPECT_NEAR(d.colour.z, c.colour.z, 1e-5f);
        EXPECT_NEAR(d.colour.w, c.colour.w, 1e-5f);
        EXPECT_EQ(d.radius, 3.0f);
        EXPECT_EQ(r.risingBursts.size(), c.bursts);
        EXPECT_TRUE(drawn(r.worldList).empty());
    }
}

// Trails behind arrows, flames along bolts (blue for the owner of
// specialisation 1), two bursts round a fireball.
TEST_F(Projectiles, KindsLeaveTheirEffects)
{
    zarn::Creature* mage = zarn::test::addLocalPlayer(world, 9, 32, 32);
    // Its flight direction is (0, 0, −1), so a block ahead of z = 10 is z = 9. The trail of 0.4
    // sets the particle size and, halved, the spread.
    zarn::Projectile trailing = flying(1, at(32, 40, 10), {0, 0, -20});
    trailing.trail = 0.4f;
    trailing.age = 123.7f;
    // No trail is set here, so this arrow adds no stream; the two expected come from the trailing
    // arrow and the bolt.
    zarn::Projectile plain = flying(0, at(32, 40, 10), {0, 20, 0});
    zarn::Projectile bolt = flying(3, at(32, 40, 10), {10, 0, 0});
    bolt.drawSize = 2;
    bolt.ownerId = 9;
    zarn::Projectile fireball = flying(4, at(32, 40, 10), {10, 0, 0});
    world.projectiles = {trailing, plain, bolt, fireball};
    for (const uint8_t specialisation : {0, 1}) {
        mage->entity.specialization = specialisation;
        r.particleStreams.clear();
        r.risingBursts.clear();
        collect();
        ASSERT_EQ(r.particleStreams.size(), 2u);
        // Streams come in the order of world.projectiles, so index 0 is the trail and index 1 the
        // bolt's flames.
        const gfx::ParticleStream& trail = r.particleStreams[0];
        EXPECT_EQ(trail.origin, at(32, 40, 9)) << "a block ahead";
        EXPECT_EQ(trail.reach, Vector3f(0, 0, -1));
        EXPECT_EQ(trail.time, 123);
        EXPECT_EQ(trail.spread, 0.2f);
        EXPECT_EQ(trail.particleSize, 0.4f);
        const gfx::ParticleStream& flames = r.particleStreams[1];
        EXPECT_EQ(flames.reach, Vector3f(12, 0, 0));
        // Half the reach of 12 lies on each side of x = 32, so the flames run from 26 to 38.
        EXPECT_EQ(flames.origin, at(26, 40, 10)) << "centred on the bolt";
        EXPECT_EQ(flames.particleSize, 10.0f);
        EXPECT_EQ(flames.colour1, specialisation == 1 ? Vector4f(0, 0, 1, 1) : Vector4f(1, 0, 0, 1));
        ASSERT_EQ(r.risingBursts.size(), 2u);
        EXPECT_EQ(r.risingBursts[0].radius, 1.0f);
        EXPECT_EQ(r.risingBursts[1].radius, 0.5f);
        EXPECT_EQ(r.risingBursts[0].count, 40);
    }
}

// A thrown weapon flies as itself when its thrower still holds one.
TEST_F(Projectiles, ABoomerangIsTheThrowersWeapon)
{
    zarn::Creature* thrower = zarn::test::addLocalPlayer(world, 4, 32, 32);
    zarn::Item boomerang;
    boomerang.type = 3;
    boomerang.subtype = 8;
    // The projectile is given no item of its own; the model is found through its owner and this
    // equipment slot.
    thrower->entity.equipment[7] = boomerang;
    zarn::Sprite* weapon = models->getItemSprite(boomerang);
    ASSERT_TRUE(weapon);
    zarn::Projectile thrown = flying(5, at(32, 40, 10), {10, 0, 0});
    thrown.ownerId = 4;
    zarn::Projectile lost = thrown;
    // No creature here has id 99, so this copy finds no weapon and falls back to the model of slot
    // 1025.
    lost.ownerId = 99;
    world.projectiles = {thrown, lost};
    collect();
    EXPECT_EQ(drawn(r.worldList, weapon).size(), 1u);
    EXPECT_EQ(drawn(r.worldList, models->getSprite(1025)).size(), 1u) << "a thrower that is gone: an arrow";
}

} // namespace
