/*
 * Checks what one movement step does to a creature: its velocity, physics flags, action, status
 * effects and the events queued in worldUpdate. Most tests build a Course, put a walker or a local
 * player on it, set the fields the step reads and then call moveCreature, usually with 16 ms; the
 * first test runs whole ticks through World::update instead. Events pile up in worldUpdate over
 * repeated direct calls, so the counts cover a whole run. The two tests that need water of known
 * depth at a chosen place flood a zone by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/world/movement/movement_course.h"
#include "world/world.h"
#include "world/zone.h"

namespace zarn {
namespace {

using namespace movement;
using test::Course;
using test::makeCreature;

// Positions are fixed-point integers with 16 fractional bits, so half a block is stored as 32768.
constexpr double fixedOne = 65536.0;

// A local player of the usual size standing on the course's floor.
Creature& playerOn(Course& course, double x, double y, double feet = 0.0)
{
    Creature* me = test::addLocalPlayer(course.world, 1, x, y);
    me->entity.appearance.scale = {0.8f, 0.8f, 1.8f};
    // The stored position is the body's centre, so half the height of 1.8 is added to bring the
    // feet to the requested height. Feet at 0 give a centre at 0.9.
    me->entity.position.z = static_cast<int64_t>((feet + 0.9) * fixedOne);
    me->entity.health = me->maxHitPoints();
    return *me;
}

// Reads the queue of the world update, which direct moveCreature calls add to without emptying, so
// the result covers all steps made so far.
int countSounds(const World& w, int32_t id)
{
    int n = 0;
    for (const SoundEvent& s : w.worldUpdate.sounds)
        n += s.soundId == id ? 1 : 0;
    return n;
}

// Three creatures share the course in lanes far apart in y: one without input, one facing a rise
// of one block and one facing a rise of two. The 150 ticks of 16 ms are 2.4 s, time enough for the
// climber to pass x 14 from 8.5 at about 6 blocks a second.
TEST(MovementStep, StandingStillStaysAndWalkingClimbsOneStepNotTwo)
{
    Course course;
    Creature& me = playerOn(course, 5.5, 24.5);
    Creature& climber = course.walker(2, 8.5, 5.5, 0.0);
    Creature& blocked = course.walker(3, 8.5, 15.5, 0.0);
    climber.entity.acceleration = {40.0f, 0.0f, 0.0f};
    blocked.entity.acceleration = {40.0f, 0.0f, 0.0f};
    // The tick moves every living creature, not only the tests.
    for (int i = 0; i < 150; ++i)
        course.world.update(16.0f);
    EXPECT_NEAR(Course::feetOf(me), 0.0, 0.02);
    // Exactly zero, not merely small: a creature without input must not creep or jitter on the
    // floor.
    EXPECT_EQ(me.entity.velocity[0], 0.0f);
    EXPECT_EQ(me.entity.velocity[1], 0.0f);
    EXPECT_TRUE(me.entity.physicsFlags & physics::onGround);

    EXPECT_GT(Course::blocks(climber.entity.position.x), 14.0);
    EXPECT_NEAR(Course::feetOf(climber), 1.0, 0.05);
    EXPECT_NEAR(std::hypot(climber.entity.velocity[0], climber.entity.velocity[1]), 6.0, 0.5)
        << "walking speed under the limit";
    EXPECT_GT(climber.walkPhase, 0.0f);

    // The obstacle begins at x 12 and the centre stops 0.4 before it, half of a body 0.8 wide. The
    // extra 0.001 allows for rounding.
    EXPECT_LT(Course::blocks(blocked.entity.position.x), 12.0 - 0.4 + 1e-3);
    EXPECT_NEAR(Course::feetOf(blocked), 0.0, 0.02);
    EXPECT_TRUE(blocked.entity.physicsFlags & physics::atWall);
    // The walker faces its way: +x is the yaw −90.
    EXPECT_NEAR(climber.entity.rotation[2], -90.0f, 1.0f);
}

// Each case gets a new Course, so the faller starts at rest 30 blocks up and the vertical velocity
// after a single step is gravity alone.
TEST(MovementStep, GravityFactors)
{
    struct Case {
        const char* what;
        uint8_t action;
        uint32_t looks;
        uint16_t state;
        // In milliseconds. A positive value means the stun is still running, which takes away a
        // flier's lift; the −3000 of the other rows stands for no stun.
        float stun;
        // Reduces gravity only once it has grown: action 120 with 0 still falls at the full rate,
        // with 1000 at a quarter of it.
        float glideTime;
        float factor; // of 30 blocks/s²
    };
    const Case cases[] = {
        {"plain fall", 0, 0, 0, -3000.0f, 0.0f, 1.0f},
        {"a flier", 0, 0x2, 0, -3000.0f, 0.0f, 0.1f},
        {"a stunned flier falls", 0, 0x2, 0, 500.0f, 0.0f, 1.0f},
        {"floating (83)", 83, 0, 0, -3000.0f, 0.0f, 0.1f},
        {"action 138", 138, 0, 0, -3000.0f, 0.0f, 0.035f},
        {"a long glide", 120, 0, 0, -3000.0f, 1000.0f, 0.25f},
        {"a glide just begun", 120, 0, 0, -3000.0f, 0.0f, 1.0f},
        {"held in place", 0, 0, state::heldInPlace, -3000.0f, 0.0f, 0.0f},
        {"free flight", 0, 0, state::freeFlight, -3000.0f, 0.0f, 0.0f},
        {"flying to a flight point", 156, 0, 0, -3000.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        Course course;
        Creature& faller = course.walker(5, 20.5, 40.5, 30.0);
        EntityData& e = faller.entity;
        e.action = c.action;
        e.actionTime = 10.0f;
        e.appearance.flags = c.looks;
        // The state bits travel in actionVariant, so the flags from the table go there and not
        // into physicsFlags.
        e.actionVariant = c.state;
        e.stunTimer = c.stun;
        faller.glideTime = c.glideTime;
        course.world.moveCreature(faller, 16.0f);
        // Acceleration times the step in seconds: a plain fall gives −30 × 1 × 0.016 = −0.48, a
        // flier −0.048 and action 138 about −0.0168. The tolerance is far smaller than the gap
        // between any two different factors.
        EXPECT_NEAR(e.velocity[2], -30.0f * c.factor * 0.016f, 1e-5f) << c.what;
    }
}

// Action 50 started at 501 ends in this one step with no foe near, and the right-hand weapon's
// type and subtype pick the action that follows. With no weapon it falls back to action 0.
TEST(MovementStep, InterceptTimesOutIntoTheSecondHandsStrike)
{
    struct Case {
        uint8_t weaponType;
        int32_t subtype;
        uint8_t follow;
    };
    const Case cases[] = {{3, 5, 6}, {3, 3, 18}, {3, 9, 21}, {0, 0, 0}};
    for (const Case& c : cases) {
        Course course;
        Creature& me = playerOn(course, 20.5, 40.5);
        EntityData& e = me.entity;
        e.action = 50;
        e.actionTime = 501.0f;
        // The stored mana becomes the power of the following action and is emptied in the same
        // step, so it cannot be spent twice. This holds even when nothing follows.
        e.mana = 0.6f;
        e.equipment[kSlotRightHand].type = c.weaponType;
        e.equipment[kSlotRightHand].subtype = c.subtype;
        course.world.moveCreature(me, 16.0f);
        EXPECT_EQ(e.action, c.follow) << c.subtype;
        EXPECT_FLOAT_EQ(me.actionPower(), 0.6f);
        EXPECT_EQ(e.mana, 0.0f);
        // Read after the step, when the action is already the follow-up. Starting one past the
        // first phase skips the first hand's part of the strike; with no follow-up the time
        // restarts at 0.
        const float t = c.follow != 0 ? static_cast<float>(me.actionFirstPhase() + 1) : 0.0f;
        EXPECT_EQ(e.actionTime, t);
        // It still lunges in the step it ends: forward is +y at yaw 0.
        EXPECT_GT(e.velocity[1], 1.0f) << c.subtype;
    }
}

// Here the action is only at 100, and what ends it is the foe one block ahead in +y, the way the
// player faces at yaw 0.
TEST(MovementStep, InterceptEndsAtAFoeAndARoguesOpeningMakesItCritical)
{
    Course course;
    Creature& me = playerOn(course, 20.5, 40.5);
    EntityData& e = me.entity;
    e.action = 50;
    e.actionTime = 100.0f;
    e.equipment[kSlotRightHand].type = 3;
    e.equipment[kSlotRightHand].subtype = 3;
    StatusEffect opening;
    opening.type = 11;
    opening.value = 1.0f;
    opening.time = 30000.0f;
    // The opening names the player itself as its source, as it would when a rogue earned it by its
    // own action.
    opening.sourceId = me.id;
    me.addStatusEffect(opening, false);
    Creature& foe = course.walker(9, 20.5, 41.5, 0.0);
    // A precondition: the step must see an enemy in reach, or the rest of the test would check
    // nothing.
    ASSERT_TRUE(me.isHostileTo(foe));
    course.world.moveCreature(me, 16.0f);
    EXPECT_EQ(e.action, 18);
    EXPECT_EQ(me.sureCritical(), 1);
    // The opening is used up by setting its time to 0. The entry stays in the list after this
    // call, so code walking the list must expect effects with no time left.
    ASSERT_EQ(me.statusEffects.size(), 1u);
    EXPECT_EQ(me.statusEffects.front().time, 0.0f);
    // Adding an effect straight to the creature queues nothing, so this single entry is the step's
    // own notice that the opening was spent.
    ASSERT_EQ(course.world.worldUpdate.statusEffects.size(), 1u);
    EXPECT_EQ(course.world.worldUpdate.statusEffects[0].replace, 0);
    EXPECT_LT(std::fabs(e.velocity[1]), 1.0f) << "no lunge with the foe in reach";
}

// Each burn takes a tenth of the maximum and not of what is left: two burns leave 0.8, where a
// tenth of the remainder would leave 0.81, far outside the tolerance.
TEST(MovementStep, LavaBurnsTheLocalPlayerEvery200Ms)
{
    Course course;
    Creature& me = playerOn(course, 32.5, 52.5);
    const float most = me.entity.health;
    for (int i = 0; i < 25; ++i) { // 400 ms: crossings at 208 and 400
        // The clock is moved by hand because the burns fall where it crosses a multiple of 200.
        // Step 13 goes from 192 to 208 and step 25 from 384 to 400, so 25 steps hold exactly two
        // crossings.
        course.world.elapsedMs += 16.0f;
        course.world.moveCreature(me, 16.0f);
    }
    EXPECT_TRUE(me.entity.physicsFlags & physics::onLava);
    EXPECT_NEAR(me.entity.health, most * 0.8f, most * 1e-4f);
    EXPECT_EQ(course.world.worldUpdate.hits.size(), 2u);
    EXPECT_NEAR(me.stepOffset, 0.75f, 0.5f) << "sinking in";
    EXPECT_GT(me.stepOffset, 0.1f);

    // The same 400 ms with status effect 26, which lasts longer than the run. Health must stay at
    // the maximum exactly.
    Course shielded;
    Creature& other = playerOn(shielded, 32.5, 52.5);
    StatusEffect shield;
    shield.type = 26;
    shield.time = 10000.0f;
    other.addStatusEffect(shield, false);
    for (int i = 0; i < 25; ++i) {
        shielded.world.elapsedMs += 16.0f;
        shielded.world.moveCreature(other, 16.0f);
    }
    EXPECT_EQ(other.entity.health, other.maxHitPoints());
}

TEST(MovementStep, FootstepsOnlyAboveFiveBlocksASecond)
{
    for (float speed : {6.0f, 5.0f}) {
        Course course;
        Creature& me = playerOn(course, 2.5, 30.5);
        for (int i = 0; i < 150; ++i) {
            // Set again before each step, since there is no input and friction would otherwise
            // bring the player to a halt within the run.
            me.entity.velocity[0] = speed;
            me.entity.velocity[1] = 0.0f;
            course.world.moveCreature(me, 16.0f);
        }
        // After friction (no input) the step reads about 5.5 and 4.6 blocks/s.
        const int steps = countSounds(course.world, 35);
        // Merely tells the two passes of the loop apart, 6 from 5; it is not the limit under test.
        if (speed > 5.5f) {
            const float phase = me.walkPhase;
            // The phase grows by pi for each half cycle of the walk, and a foot lands at each. A
            // phase of 16, for instance, divides to 5.09 and means five sounds.
            EXPECT_EQ(steps, static_cast<int>(phase / 3.14159265f)) << "one a half cycle";
            EXPECT_GE(steps, 5);
        } else {
            EXPECT_EQ(steps, 0);
        }
    }
}

// The fall of ten blocks takes under a second and the run lasts 3.2 s, so the count of one also
// covers the time spent in the water: staying wet must not splash again.
TEST(MovementStep, JumpIntoThePoolSplashesOnce)
{
    Course course;
    Creature& me = playerOn(course, 43.5, 43.5, 10.0);
    for (int i = 0; i < 200; ++i)
        course.world.moveCreature(me, 16.0f);
    EXPECT_TRUE(me.entity.physicsFlags & physics::inWater);
    int splashes = 0;
    for (const ParticleBurst& b : course.world.worldUpdate.particleBursts)
        splashes += b.kind == 6 && b.count == 15 ? 1 : 0;
    EXPECT_EQ(splashes, 1);
    EXPECT_EQ(countSounds(course.world, 34), 1);
}

TEST(MovementStep, IdleCreatureTurnsNeitherToItsWayNorItsAim)
{
    Course course;
    Creature& idle = course.walker(4, 20.5, 30.5, 0.0);
    idle.entity.rotation[2] = 30.0f;
    idle.aimVector() = {5.0f, 0.0f, 0.0f};
    // Set equal to the aim so that no easing of the aim itself delays the turn measured below.
    idle.smoothedAim = {5.0f, 0.0f, 0.0f};
    for (int i = 0; i < 60; ++i)
        course.world.moveCreature(idle, 16.0f);
    EXPECT_EQ(idle.entity.rotation[2], 30.0f);

    // Acting, the same creature turns to its aim (+x is −90).
    idle.entity.action = 9; // held: counts as acting past its end
    // The turn is gradual. The 3.2 s give it time to cover the 120 degrees from 30 to −90.
    for (int i = 0; i < 200; ++i)
        course.world.moveCreature(idle, 16.0f);
    EXPECT_TRUE(idle.stateFlags() & state::acting);
    EXPECT_NEAR(idle.entity.rotation[2], -90.0f, 1.0f);
}

// The temperature of the land at a block, as the chill reads it.
float temperatureAt(const World& w, int32_t x, int32_t y)
{
    // Both samples are needed: the biomes give the land's mix, and the kind and weight of the
    // place at the block enter into the temperature taken from it.
    PlaceSample place;
    w.samplePlace(x, y, place);
    BiomeSample biomes;
    w.sampleBiomes(x, y, biomes);
    return biomes.temperature(place.kind, place.weight);
}

// A zone of water five blocks deep over rock, holding the block (x, y).
void floodZoneAt(World& w, int32_t x, int32_t y)
{
    const int32_t zx = blockToZone(x), zy = blockToZone(y);
    Zone* zone = w.insertZone(new Zone(&w, zx, zy));
    const Block rock{100, 100, 100, BlockType::rock, 0, 0};
    const Block water{255, 255, 255, BlockType::water, 0, 0};
    for (int32_t bx = zx * Zone::size; bx < (zx + 1) * Zone::size; ++bx) {
        for (int32_t by = zy * Zone::size; by < (zy + 1) * Zone::size; ++by) {
            Field* column = zone->columnAt(bx, by);
            column->baseHeight = -20;
            // Forty blocks from −20 reach up to z 19. They are laid out as dry air first, then the
            // loop below turns −20 to −1 into rock and 0 to 4 into water, leaving air above the
            // surface at 5.
            column->blocks.assign(40, Block{255, 255, 255, BlockType::empty, BlockFlag::dry, 0});
            for (int32_t z = -20; z < 5; ++z)
                w.setBlockAt(bx, by, z, z < 0 ? rock : water);
        }
    }
}

TEST(MovementStep, ColdWaterChillsTheLocalPlayerAndKeepsItNearFull)
{
    World probe;
    probe.initialise(123, "");
    int32_t coldX = 0, warmX = 0;
    bool cold = false, warm = false;
    // Tries one block in every 512 along y = 32 and stops once it has both kinds. Land from 0.2 to
    // 0.3 is taken for neither, which keeps both finds clear of the limit between cold and warm.
    for (int32_t k = -300; k <= 300 && !(cold && warm); ++k) {
        const float t = temperatureAt(probe, k * 512 + 32, 32);
        if (t < 0.2f && !cold) {
            cold = true;
            coldX = k * 512 + 32;
        } else if (t > 0.3f && !warm) {
            warm = true;
            warmX = k * 512 + 32;
        }
    }
    ASSERT_TRUE(cold && warm) << "seed 123 has cold and warm land along y = 32";

    struct Case {
        const char* what;
        bool coldWater;
        // Milliseconds left of status effect 29 before the step.
        float chillLeft; // 0: none before
        bool warded;     // status effect 27
        float chillAfter; // 0: none after
    };
    const Case cases[] = {
        {"chilled on entering", true, 0.0f, false, 10000.0f},
        {"renewed at 9,800 ms", true, 9800.0f, false, 10000.0f},
        {"left alone above it", true, 9900.0f, false, 9900.0f},
        {"warded", true, 0.0f, true, 0.0f},
        {"warm water", false, 0.0f, false, 0.0f},
    };
    for (const Case& c : cases) {
        // A new world with the probe's seed has the same land, so the coordinates found above
        // still hold in it.
        World w;
        w.initialise(123, "");
        const int32_t x = c.coldWater ? coldX : warmX;
        floodZoneAt(w, x, 32);
        Creature* me = test::addLocalPlayer(w, 1, x + 0.5, 32.5);
        me->entity.appearance.scale = {0.8f, 0.8f, 1.8f};
        // The centre at 2 puts the feet at 1.1 and the head at 2.9, wholly inside water that
        // reaches from 0 to 5.
        me->entity.position.z = static_cast<int64_t>(2.0 * fixedOne);
        me->entity.health = me->maxHitPoints();
        if (c.chillLeft > 0.0f) {
            StatusEffect chill;
            chill.type = 29;
            chill.value = 0.75f;
            chill.time = c.chillLeft;
            me->addStatusEffect(chill, true);
        }
        if (c.warded) {
            StatusEffect ward;
            ward.type = 27;
            ward.time = 60000.0f;
            me->addStatusEffect(ward, false);
        }
        w.moveCreature(*me, 16.0f);
        ASSERT_TRUE(me->entity.physicsFlags & physics::inWater) << c.what;
        const StatusEffect* chill = me->findStatusEffect(29);
        if (c.chillAfter == 0.0f) {
            EXPECT_EQ(chill, nullptr) << c.what;
            continue;
        }
        ASSERT_NE(chill, nullptr) << c.what;
        EXPECT_EQ(chill->time, c.chillAfter) << c.what;
        EXPECT_EQ(chill->value, 0.75f) << c.what;
        // An effect that was left alone must send no notice, so the time tells whether one is
        // expected. The comparison is exact because both values are table literals, and
        // moveCreature does not age the effect.
        const bool renewed = c.chillAfter != c.chillLeft;
        ASSERT_EQ(w.worldUpdate.statusEffects.size(), renewed ? 1u : 0u) << c.what;
        if (renewed) {
            EXPECT_EQ(w.worldUpdate.statusEffects[0].replace, 0) << c.what;
        }
    }
}

// A pet in water fills its owner's pet meter, the value saved with the
// owner's character, at 0.05 a second up to 1.
TEST(MovementStep, AWetPetRaisesItsOwnersSavedPetMeter)
{
    for (const float before : {0.5f, 0.999f}) {
        World w;
        floodZoneAt(w, 32, 32);
        // The owner hovers at height 20, well above the surface at 5, so the gain can come from
        // the pet alone.
        Creature* owner = makeCreature(1, creature_kind::kPlayer, 40.5, 40.5, 20.0);
        owner->savedValueA = before;
        Creature* pet = makeCreature(2, creature_kind::kPeaceful, 32.5, 32.5, 2.0);
        pet->entity.linkedCreatureId = owner->id;
        pet->entity.health = 100.0f;
        w.addCreature(std::unique_ptr<Creature>(owner));
        w.addCreature(std::unique_ptr<Creature>(pet));
        // A tenth of a second at 0.05 a second adds 0.005: 0.5 becomes 0.505, while 0.999 would
        // pass 1 and is capped.
        w.moveCreature(*pet, 100.0f);
        ASSERT_TRUE(pet->entity.physicsFlags & physics::inWater);
        EXPECT_FLOAT_EQ(owner->savedValueA, std::min(before + 0.005f, 1.0f)) << before;
    }
}

// The 60 steps are 0.96 s, about seven blocks at full speed, so at least two areas must have been
// left behind.
TEST(MovementStep, FlameRushLeavesOneAreaEveryFewBlocks)
{
    Course course;
    Creature& rusher = course.walker(6, 2.5, 24.5, 0.0);
    StatusEffect rush;
    rush.type = 16;
    rush.time = 100000.0f;
    rusher.addStatusEffect(rush, false);
    rusher.entity.acceleration = {40.0f, 0.0f, 0.0f};
    for (int i = 0; i < 60; ++i)
        course.world.moveCreature(rusher, 16.0f);
    const auto& areas = course.world.projectiles;
    ASSERT_GE(areas.size(), 2u);
    // Each area is both put into the world and queued for sending, so the two lists stay the same
    // length.
    EXPECT_EQ(areas.size(), course.world.worldUpdate.projectiles.size());
    const Projectile& first = areas.front();
    EXPECT_EQ(first.ownerId, rusher.id);
    EXPECT_EQ(first.kind, projectile_kind::area);
    EXPECT_EQ(first.damageType, projectile_damage::flames);
    EXPECT_EQ(first.size, 5.0f);
    EXPECT_EQ(first.lifetime, 5000);
    EXPECT_NEAR(first.position.z / 65536.0, 0.01, 0.01) << "at the feet";
    // An area is laid on the first step that ends three or more blocks from the last one. A step
    // covers about 0.125 blocks, so the gap overshoots 3 slightly but stays well under 3.5.
    for (size_t i = 1; i < areas.size(); ++i) {
        const double apart = (areas[i].position.x - areas[i - 1].position.x) / 65536.0;
        EXPECT_GE(apart, 3.0);
        EXPECT_LT(apart, 3.5);
    }
    // × 1.3 on the walking speed.
    EXPECT_NEAR(rusher.entity.velocity[0], 7.8f, 0.4f);
}

} // namespace
} // namespace zarn
