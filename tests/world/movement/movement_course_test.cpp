/*
 * Moves creatures over the hand-built Course and checks where they end up, which contact flags
 * they carry and which hits and sounds the world records. The walking, ghost and falling tests
 * repeat Course::step, which applies gravity, the move through blocks and then the contacts. The
 * others call one or two world functions directly, so that gravity does not blur the result. Feet
 * are half a body height below the stored position, and each test or falling case starts from a
 * fresh course because the world keeps its hits and sounds.
 */
#include <gtest/gtest.h>

#include "tests/world/movement/movement_course.h"
#include "tests/world/world_test_support.h"
#include "world/movement/movement_speed.h"
#include "world/world.h"
#include "world/zone.h"

namespace zarn {
namespace {

using namespace movement;
using test::Course;
using test::makeCreature;

TEST(MovementCourse, StandsClimbsOneStepAndStopsAtTwo)
{
    Course course;
    Creature& stander = course.walker(1, 5.5, 24.5, 0.0);
    Creature& climber = course.walker(2, 8.5, 5.5, 0.0);
    Creature& blocked = course.walker(3, 8.5, 15.5, 0.0);
    float highestOffset = 0.0f;
    for (int i = 0; i < 120; ++i) {
        course.step(stander, 16.0f, 0.0f);
        course.step(climber, 16.0f, 4.0f);
        course.step(blocked, 16.0f, 4.0f);
        // The peak is kept because the check is on how far the offset rose during the climb, not
        // on what is left of it at the end.
        highestOffset = std::max(highestOffset, climber.stepOffset);
    }
    EXPECT_NEAR(Course::feetOf(stander), 0.0, 0.02);
    EXPECT_TRUE(stander.entity.physicsFlags & physics::onGround);

    EXPECT_GT(Course::blocks(climber.entity.position.x), 14.0);
    EXPECT_NEAR(Course::feetOf(climber), 1.0, 0.05);
    EXPECT_GT(highestOffset, 0.9f);
    EXPECT_TRUE(climber.entity.physicsFlags & physics::onGround);

    // The body is 0.8 wide, so its centre stops half of that short of the wall's face, at 11.6.
    EXPECT_LT(Course::blocks(blocked.entity.position.x), 12.0 - 0.4 + 1e-3);
    EXPECT_NEAR(Course::feetOf(blocked), 0.0, 0.02);
    EXPECT_TRUE(blocked.entity.physicsFlags & physics::atWall);
    EXPECT_TRUE(blocked.entity.physicsFlags & physics::tallWall);
    EXPECT_FLOAT_EQ(blocked.wallNormal[0], -1.0f) << "the wall faces the walker";
}

TEST(MovementCourse, GhostPassesWallsButLands)
{
    Course course;
    // Falling 3 blocks takes about 0.45 s, in which the ghost walks about 1.8 blocks to x 10.3. It
    // is therefore on the floor before the wall at 12 and has to go through it, not over it.
    Creature& ghost = course.walker(4, 8.5, 15.5, 3.0);
    ghost.entity.actionVariant = state::passesWalls;
    for (int i = 0; i < 120; ++i)
        course.step(ghost, 16.0f, 4.0f);
    // The wall fills x 12 to 13, so this is beyond its far side.
    EXPECT_GT(Course::blocks(ghost.entity.position.x), 13.0);
    EXPECT_NEAR(Course::feetOf(ghost), 0.0, 0.05);
}

TEST(MovementCourse, FallDamageOfTheLocalPlayer)
{
    struct Case {
        // Both costly cases fit a share of (height - 20) / 40: 10 / 40 = 0.25 for 30 blocks and 30
        // / 40 = 0.75 for 50.
        double height;
        float lostShare; // of the maximum hit points
    };
    // The height counts down to where the last sub-step reached, inside
    // the floor, so a drop of exactly 20 blocks already costs a sliver.
    const Case cases[] = {{19.5, 0.0f}, {30.0, 0.25f}, {50.0, 0.75f}};
    for (const Case& c : cases) {
        Course course;
        Creature* me = test::addLocalPlayer(course.world, 1, 60.5, 60.5);
        me->entity.appearance.scale = {0.8f, 0.8f, 1.8f};
        me->entity.position.z = static_cast<int64_t>((c.height + 0.9) * 65536.0);
        const float most = me->maxHitPoints();
        me->entity.health = most;
        // 400 steps are 6.4 s, while the longest fall, 50 blocks, takes about 1.8 s. The rest of
        // the time is spent standing, which must add no second hit.
        for (int i = 0; i < 400; ++i)
            course.step(*me, 16.0f, 0.0f);
        EXPECT_NEAR(Course::feetOf(*me), 0.0, 0.02) << c.height;
        EXPECT_NEAR((most - me->entity.health) / most, c.lostShare, 0.01f) << c.height;
        const auto& hits = course.world.worldUpdate.hits;
        ASSERT_EQ(hits.size(), c.lostShare > 0.0f ? 1u : 0u) << c.height;
        if (!hits.empty()) {
            EXPECT_EQ(hits[0].targetId, 1);
            EXPECT_EQ(hits[0].attackerId, 0);
            EXPECT_GE(me->entity.stunTimer, static_cast<float>(me->impactStunTime()));
        }
        // This holds for the harmless drop as well: the sound belongs to the landing, not to the
        // damage.
        ASSERT_FALSE(course.world.worldUpdate.sounds.empty()) << "the landing is heard";
        EXPECT_EQ(course.world.worldUpdate.sounds[0].soundId, 35);
    }
}

TEST(MovementCourse, Buoyancy)
{
    struct Case {
        const char* what;
        double centre; // the water's top is at 5
        uint8_t action;
        float factor;
    };
    // A body 2 blocks tall: s is the depth of its centre over 1 block.
    const Case cases[] = {
        {"s = 0.5", 4.5, 0, 1.5f},
        {"deep", 3.0, 0, 1.0f},
        {"centre above the top", 5.2, 0, 0.0f},
        {"boat, s = 1", 4.0, 121, 2.5f},
    };
    for (const Case& c : cases) {
        Course course;
        Creature* swimmer = makeCreature(5, creature_kind::kHostile, 43.5, 43.5, c.centre);
        swimmer->entity.appearance.scale = {0.8f, 0.8f, 2.0f};
        swimmer->entity.action = c.action;
        course.world.addCreature(std::unique_ptr<Creature>(swimmer));
        const WorldPosition at = swimmer->entity.position;
        // No move and no gravity come before this call, so the whole change of velocity is the
        // water's push: for s = 0.5 it is 30 × 1.5 × 0.016 = 0.72.
        course.world.updateContacts(*swimmer, at, {0.0f, 0.0f, 0.0f}, false, false, 16.0f);
        EXPECT_NEAR(swimmer->entity.velocity[2], 30.0f * c.factor * 0.016f, 1e-4f) << c.what;
        // With its centre at 5.2 the body still reaches down to 4.2, so it counts as in the water
        // although nothing pushes it up.
        EXPECT_TRUE(swimmer->entity.physicsFlags & physics::inWater) << c.what;
    }
}

TEST(MovementCourse, StuckCreatureIsFreedSideways)
{
    Course course;
    Creature& stuck = course.walker(6, 12.5, 15.5, 0.0); // inside the wall
    course.world.resolveCreatureCollision(stuck);
    // The places one block to either side, 11.5 and 13.5, are both free, and the one towards
    // higher x is expected.
    EXPECT_NEAR(Course::blocks(stuck.entity.position.x), 13.5, 1e-4);
    EXPECT_NEAR(Course::feetOf(stuck), 0.0, 1e-4);

    Creature& buried = course.walker(7, 30.5, 30.5, -3.0); // deep in rock
    course.world.resolveCreatureCollision(buried);
    // With rock on all sides there is no free place beside it, so one call lifts the body by a
    // single block, even though it is still buried there.
    EXPECT_NEAR(Course::feetOf(buried), -2.0, 1e-4);
    EXPECT_EQ(buried.stepOffset, 0.0f);
}

} // namespace
} // namespace zarn

namespace zarn {
namespace {

TEST(MovementCourse, CoincidentCreaturesSeparateAndWindBlows)
{
    Course course;
    // With both at exactly the same place, their difference is zero and gives no direction to push
    // in, yet they must still come apart.
    Creature& a = course.walker(8, 20.5, 30.5, 0.0);
    Creature& b = course.walker(9, 20.5, 30.5, 0.0);
    // Two players at one place elsewhere: players do not push players.
    Creature* me = test::addLocalPlayer(course.world, 1, 50.5, 10.5);
    Creature* friendPlayer = makeCreature(2, creature_kind::kPlayer, 50.5, 10.5, 0.0);
    course.world.addCreature(std::unique_ptr<Creature>(friendPlayer));
    for (Creature* p : {me, friendPlayer})
        p->entity.appearance.scale = {0.8f, 0.8f, 1.8f};
    for (int i = 0; i < 60; ++i) {
        for (Creature* c : {&a, &b}) {
            Vec3f d{0.0f, 0.0f, 0.0f};
            // The push is added to the displacement, and nothing moves until the next call applies
            // it. The second creature therefore already sees the first one's new place.
            course.world.keepApart(*c, d, 16.0f);
            course.world.moveThroughBlocks(*c, d);
        }
        Vec3f mine{0.0f, 0.0f, 0.0f};
        course.world.keepApart(*me, mine, 16.0f);
        EXPECT_EQ(mine[0], 0.0f) << "players pass through each other";
    }
    const auto apart = fixedToVector(fixedPositionDifference(a.entity.position, b.entity.position));
    EXPECT_GT(std::hypot(apart[0], apart[1]), 0.5f);
    // The push is level: it must not lift one creature onto the other.
    EXPECT_EQ(apart[2], 0.0f);

    // Wind: a function of the place, within its stated ranges.
    const WorldPosition here{65536 * 100, 65536 * 250, 0};
    const Vec3f w = course.world.windAt(here);
    EXPECT_EQ(w, course.world.windAt(here));
    EXPECT_NE(w, course.world.windAt({65536 * 140, 65536 * 250, 0}));
    EXPECT_LE(std::fabs(w[0]), 8.0f * 1.1f);
    // The lowest allowed value is 2 × (-0.6) = -1.2, while the sideways bound above is 8.8.
    EXPECT_GE(w[2], 2.0f * (-1.1f + 0.5f));
}

} // namespace
} // namespace zarn
