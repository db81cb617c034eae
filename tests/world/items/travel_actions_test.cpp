/*
 * Checks the length of flights and the path, the ending and the side effects of the travel
 * actions: 156 to a flight point, 157 rising beforehand and 152 to a place. Most tests put the
 * local player into the action with its start and destination set, then step updateCreatureAction
 * and compare positions in blocks. The flight's progress comes from the action time, so tests jump
 * to a moment by setting that time and then taking one step.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/world/items/item_test_support.h"

namespace zarn {
namespace {

using test::Arena;
using test::blocks;
using test::blocksAt;
using test::runAction;
using test::soundCount;

TEST(FlightDuration, TwoAndAHalfMillisecondsABlockBetweenTenAndThirtySeconds)
{
    struct Case {
        int32_t x1, y1, x2, y2;
        int32_t ms;
    };
    // The length is the straight distance × 2.5, cut to whole milliseconds and held between 10,000
    // and 30,000. So 4,001 blocks give 10,002.5 and thus 10002, and (3000, 4000) is 5,000 blocks
    // and gives 12500. In the last case the coordinates differ by 4,000,000,000, more than 32 bits
    // with a sign can hold, so the difference has to be taken in a wider type.
    const Case cases[] = {
        {0, 0, 0, 0, 10000},
        {0, 0, 3999, 0, 10000},
        {100, 100, 100, 4100, 10000},
        {0, 0, 4001, 0, 10002},
        {0, 0, 3000, 4000, 12500},
        {-5000, 0, 1000, 0, 15000},
        {0, 0, 11999, 0, 29997},
        {0, 0, 0, -12000, 30000},
        {0, 0, 12001, 0, 30000},
        {-2000000000, -2000000000, 2000000000, 2000000000, 30000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(World::flightDuration(c.x1, c.y1, c.x2, c.y2), c.ms)
            << c.x1 << "," << c.y1 << " → " << c.x2 << "," << c.y2;
}

// The local player of seed 123's world on a flight to a flight point.
struct Flight {
    Flight(int32_t fromX, int32_t toX)
    {
        world.initialise(123, "");
        me = test::addLocalPlayer(world, 1, fromX, 0.0);
        me->entity.position.z = 100 * 65536;
        // Start and destination are stored apart from the position, because the flight moves the
        // position while its course still depends on both ends.
        me->flightStart() = me->entity.position;
        me->flightDestination() = {toX, 0};
        me->entity.action = 156;
    }
    World world;
    Creature* me = nullptr;
};

// At 2.5 ms a block 20,000 blocks would take 50,000 ms, so this flight runs at the upper limit of
// 30,000. State is checked before each step, while the action is still 156.
TEST(FlightToAFlightPoint, ALongFlightCruisesAtFiveHundredUntilNearTheEnd)
{
    Flight f(0, 20000);
    const float duration = static_cast<float>(World::flightDuration(0, 0, 20000, 0));
    ASSERT_EQ(duration, 30000.0f);
    double lastX = 0.0;
    bool cruisedHigh = false;
    while (f.me->entity.action == 156) {
        const double x = blocks(f.me->entity.position.x);
        const double z = blocks(f.me->entity.position.z);
        EXPECT_GE(x, lastX);
        lastX = x;
        // The flight counts as long from its first moment, and stops counting once 1,000 blocks or
        // fewer remain.
        EXPECT_EQ(f.world.isOnLongFlight(), 20000.0 - x > 1000.0) << "at " << x;
        if (x > 5000.0 && x < 15000.0) {
            EXPECT_NEAR(z, 500.0, 1.0) << "at " << x;
            cruisedHigh = true;
        }
        if (20000.0 - x < 1000.0) {
            EXPECT_LT(z, 499.0) << "at " << x;
        }
        f.world.updateCreatureAction(*f.me, 16.0f);
        f.me->entity.actionTime += 16.0f;
        // Ends the test if the action never changes, as the loop has no other limit.
        ASSERT_LT(f.me->entity.actionTime, duration + 100.0f);
    }
    EXPECT_TRUE(cruisedHigh);
    EXPECT_EQ(f.me->entity.position.x, int64_t{20000} * 65536);
    EXPECT_EQ(f.me->entity.position.y, 0);
}

// A flight of 5,000 blocks climbs above 150 but stays under the 500 at which long ones cruise, and
// never counts as long.
TEST(FlightToAFlightPoint, AShortFlightStaysLow)
{
    Flight f(0, 5000);
    double highest = 0.0;
    while (f.me->entity.action == 156) {
        EXPECT_FALSE(f.world.isOnLongFlight());
        f.world.updateCreatureAction(*f.me, 16.0f);
        f.me->entity.actionTime += 16.0f;
        highest = std::max(highest, blocks(f.me->entity.position.z));
    }
    EXPECT_GT(highest, 150.0);
    EXPECT_LT(highest, 480.0);
}

TEST(FlightToAFlightPoint, TheLandingGlidesOnTheCarriedGliderAndTheEagleFliesOn)
{
    for (bool carriesGlider : {true, false}) {
        Flight f(0, 5000);
        // The 33 stands for whatever was in use before. It tells a glider taken from the bags,
        // with 77, from the case without one, where type and subtype change but the modifier
        // stays.
        f.me->entity.itemInUse.modifier = 33;
        f.me->inventory.bags.resize(6);
        Item glider;
        glider.type = 24;
        glider.subtype = 1;
        glider.modifier = 77;
        if (carriesGlider) {
            f.me->inventory.bags[1].push_back(ItemStack{0, glider}); // an empty stack
            f.me->inventory.bags[1].push_back(ItemStack{1, glider});
        }
        const float duration = 12500.0f; // 5,000 blocks
        // A step that starts 8 ms before the end does not land, although its 16 ms reach past it.
        // The landing waits for a step whose starting time has reached the duration.
        f.me->entity.actionTime = duration - 8.0f;
        f.world.updateCreatureAction(*f.me, 16.0f);
        EXPECT_EQ(f.me->entity.action, 156);
        f.me->entity.actionTime = duration;
        f.world.updateCreatureAction(*f.me, 16.0f);
        const EntityData& e = f.me->entity;
        EXPECT_EQ(e.action, 120);
        EXPECT_EQ(e.actionTime, 0.0f);
        EXPECT_EQ(e.itemInUse.type, 24);
        EXPECT_EQ(e.itemInUse.subtype, 1);
        EXPECT_EQ(e.itemInUse.modifier, carriesGlider ? 77 : 33);
        EXPECT_EQ(e.position.x, int64_t{5000} * 65536);
        ASSERT_EQ(f.world.projectiles.size(), 1u);
        // The eagle has to be in the world's own list and in the update as well, once each.
        ASSERT_EQ(f.world.worldUpdate.projectiles.size(), 1u);
        const Projectile& eagle = f.world.projectiles[0];
        EXPECT_EQ(eagle.kind, projectile_kind::flyer);
        EXPECT_EQ(eagle.ownerId, -1);
        // The eagle flies on along the course, here due +x, and belongs to nobody.
        EXPECT_FLOAT_EQ(eagle.velocity[0], 20.0f);
        EXPECT_FLOAT_EQ(eagle.velocity[1], 0.0f);
        EXPECT_FLOAT_EQ(eagle.drawSize, f.me->bodySize()[0] * 1.5f);
        EXPECT_EQ(eagle.size, 0.0f);
        ASSERT_EQ(f.world.worldUpdate.sounds.size(), 1u);
        EXPECT_EQ(f.world.worldUpdate.sounds[0].soundId, 121);
        // The course still steers the glide, swaying from time 0.
        EXPECT_FLOAT_EQ(e.velocity[0], 10.0f);
        EXPECT_FLOAT_EQ(e.acceleration[0], 15.0f);
    }
}

TEST(IsOnLongFlight, OnlyTheLocalPlayerFarOnAFlightFromFarAway)
{
    World none;
    EXPECT_FALSE(none.isOnLongFlight());
    Flight f(0, 20000);
    f.me->entity.position.x = int64_t{10000} * 65536;
    EXPECT_TRUE(f.world.isOnLongFlight());
    f.me->entity.action = 157;
    EXPECT_FALSE(f.world.isOnLongFlight());
    f.me->entity.action = 156;
    // The whole trip is measured from the stored start, not from the current position: 20,000 −
    // 3,616 = 16,384 blocks is not far enough, while 20,000 is.
    f.me->flightStart().x = int64_t{3616} * 65536; // 16,384 from the end
    EXPECT_FALSE(f.world.isOnLongFlight());
}

TEST(FlightToAPlace, FollowsTheCurveAfterTwoSecondsAndEndsNearThePlace)
{
    Arena a;
    Creature* me = test::addLocalPlayer(a.world, 1, 10.0, 10.0);
    me->entity.position.z = 10 * 65536;
    me->flightStart() = me->entity.position;
    me->travelTarget = blocksAt(110.0, 10.0, 10.0);
    me->entity.action = 152;
    me->entity.velocity = {1.0f, 1.0f, 1.0f};
    // The step from 1,990 ms falls within the two seconds of waiting, so the position must stay
    // put in spite of the velocity set above.
    me->entity.actionTime = 1990.0f;
    a.world.updateCreatureAction(*me, 16.0f);
    EXPECT_EQ(me->entity.position, blocksAt(10.0, 10.0, 10.0)) << "still on the ground";

    me->entity.actionTime = 12000.0f; // halfway along the curve
    a.world.updateCreatureAction(*me, 16.0f);
    // Half of the curve through (0, 0, 20) and (100, 0, 20) to (100, 0, 0).
    EXPECT_NEAR(blocks(me->pathPoint.x), 60.0, 1e-3);
    EXPECT_NEAR(blocks(me->pathPoint.z), 25.0, 1e-3);
    // The player is only drawn toward the path point, so the test asks for movement in the right
    // direction and not for the point itself.
    EXPECT_GT(blocks(me->entity.position.x), 10.0);
    EXPECT_GT(blocks(me->entity.position.z), 10.0);
    EXPECT_EQ(me->entity.velocity, (Vec3f{0.0f, 0.0f, 0.0f}));
    // The fall height follows the player's height during the flight, so a fall afterwards counts
    // from there and not from an older height.
    EXPECT_FLOAT_EQ(me->fallStartHeight, static_cast<float>(blocks(me->entity.position.z)));

    runAction(a.world, *me, 60000.0f);
    EXPECT_EQ(me->entity.action, 0);
    const double dx = blocks(me->entity.position.x) - 110.0;
    const double dz = blocks(me->entity.position.z) - 10.0;
    // The flight may end up to 8 blocks short of the target, compared here as a square.
    EXPECT_LT(dx * dx + dz * dz, 64.0);
}

TEST(RisingBeforeAFlight, ClimbsTowardOneHundredFiftyOverTheLand)
{
    World world;
    world.initialise(123, "");
    Creature* me = test::addLocalPlayer(world, 1, 500.0, 500.0);
    me->entity.action = 157;
    // The land counts as the higher of the base elevation and the terrain plus 50. With a base of
    // 60 and terrain at 40 that is 90, so the goal is 240; land below 0 still gives a goal of 150.
    const float ground = std::max(world.baseElevationAt(500, 500), world.terrainHeight(500, 500, 0) + 50.0f);
    const float h = std::max(ground + 150.0f, 150.0f);
    float z = 0.0f;
    // Two thousand steps make 32 seconds, enough to come within a block of the goal. As the height
    // may never drop on the way, the climb cannot overshoot by more than that block either.
    for (int i = 0; i < 2000; ++i) {
        world.updateCreatureAction(*me, 16.0f);
        me->entity.actionTime += 16.0f;
        const float now = static_cast<float>(blocks(me->entity.position.z));
        EXPECT_GE(now, z);
        z = now;
    }
    EXPECT_NEAR(z, h, 1.0f);
    EXPECT_EQ(me->entity.velocity, (Vec3f{10.0f, 5.0f, 0.0f}));
}

} // namespace
} // namespace zarn
