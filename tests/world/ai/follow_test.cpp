/*
 * Calls the AI's follow, group, support, wander, latch and mirror decisions directly and checks
 * what each leaves behind. Before a creature is sent anywhere, its position and body size are
 * copied into a CreatureAIState. Results such as followId, goal, movement and idleTimer come back
 * in that state, while actions, links and the running flag land on the creature. The return value
 * differs in meaning: a follower reports true when it goes after its leader, a supporter when it
 * casts.
 */
#include <gtest/gtest.h>

#include "core/random/crt_random.h"
#include "tests/world/ai/ai_test_world.h"

namespace zarn {
namespace {

using test::AiGround;
namespace kind = creature_kind;

struct Follow : AiGround {
    CreatureAIState state;
    // A one-time copy: call it after the creature is placed, and again if the creature is moved.
    void track(const Creature& c)
    {
        state.position = c.entity.position;
        state.size = c.bodySize();
    }
};

TEST(CreatureFollow, APetStopsWithinFourBlocksRunsBeyondEightAndJumpsToAFarTeleporter)
{
    struct Case {
        const char* name;
        double petX; // the owner faces +x from 20.5, so its right-side point is at 22.5
        bool follows;
        bool runs;
    };
    // Measured from 22.5, the pet is 2.5, 5.5, 9 and 17.5 blocks away, so the rows fall on both
    // sides of the limits at 4 and 8.
    const Case cases[] = {
        {"within 4 blocks of the side point", 25.0, false, false},
        {"walking", 28.0, true, false},
        {"running", 31.5, true, true},
        {"far, owner walking", 40.0, true, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Follow f;
        f.creature(1, kind::kPlayer, 20.5, 20.5);
        Creature& pet = f.creature(2, kind::kPeaceful, k.petX, 20.5);
        pet.carrierId() = 1;
        f.track(pet);
        EXPECT_EQ(f.ai().followCarrier(pet, f.state, 40), k.follows);
        EXPECT_EQ((pet.stateFlags() & ai_state_flag::kRunning) != 0, k.runs);
        EXPECT_EQ(f.state.followId, k.follows ? 1 : 0);
    }
}

TEST(CreatureFollow, APetFarBehindLandsOnAnOwnerWhoJustTeleported)
{
    // The jump needs the owner's action to be less than 500 ms old: at 100 the pet lands, at 500
    // it no longer does.
    for (float ownerTime : {100.0f, 500.0f}) {
        SCOPED_TRACE(ownerTime);
        AiGround g({{0, 0}, {1, 0}, {2, 0}});
        Creature& owner = g.creature(1, kind::kPlayer, 20.5, 20.5);
        owner.entity.action = 155;
        owner.entity.actionTime = ownerTime;
        Creature& pet = g.creature(2, kind::kPeaceful, 130.5, 20.5);
        pet.carrierId() = 1;
        CreatureAIState state;
        state.position = pet.entity.position;
        state.size = pet.bodySize();
        g.ai().followCarrier(pet, state, 40);
        // Exact equality, because the pet is set down on the owner; it starts 110 blocks away, too
        // far to walk in one 40 ms pass.
        EXPECT_EQ(pet.entity.position == owner.entity.position, ownerTime < 500.0f);
    }
}

TEST(CreatureFollow, AGroupFollowsItsSmallestLivingIdAndTheLeaderFollowsNobody)
{
    Follow f;
    // Id 3 is in the world but dead, and id 1 is only listed, so both must be passed over before 5
    // is taken as leader.
    Creature& gone = f.creature(3, kind::kHostile, 20.5, 20.5);
    gone.entity.health = 0.0f;
    Creature& leader = f.creature(5, kind::kHostile, 20.5, 30.5);
    Creature& member = f.creature(7, kind::kHostile, 40.5, 30.5);
    for (Creature* c : {&leader, &member})
        c->groupIds() = {1, 3, 5, 7}; // 1 is not in the world
    f.track(member);
    EXPECT_TRUE(f.ai().followGroup(member, f.state, 40));
    EXPECT_EQ(f.state.followId, 5);
    EXPECT_TRUE(member.stateFlags() & ai_state_flag::kRunning); // more than 16 blocks
    CreatureAIState leaderState;
    EXPECT_FALSE(f.ai().followGroup(leader, leaderState, 40));
}

TEST(CreatureFollow, SupportRenewsTheStrengthOnlyWhenAtMost500MsAreLeft)
{
    // With 0 no effect is pushed at all, so the pass must add it; 500 is renewed to 3,000; 501 is
    // left to run and no update is recorded. The helper casts in all three runs.
    for (float left : {0.0f, 500.0f, 501.0f}) {
        SCOPED_TRACE(left);
        Follow f;
        Creature& leader = f.creature(1, kind::kHostile, 20.5, 20.5);
        Creature& helper = f.creature(2, kind::kHostile, 25.5, 20.5);
        helper.carrierId() = 1;
        helper.entity.actionTime = 100000.0f; // done: starts its support cast
        if (left > 0.0f)
            leader.statusEffects.push_back({32, 1.1f, left, {}, 2});
        const float health = leader.entity.health;
        f.track(helper);
        EXPECT_TRUE(f.ai().supportLeader(helper, f.state, 40));
        EXPECT_EQ(helper.entity.action, 29);
        EXPECT_EQ(helper.linkId(), 1);
        const bool renewed = left <= 500.0f;
        EXPECT_EQ(leader.findStatusEffect(32)->time, renewed ? 3000.0f : left);
        EXPECT_EQ(f.world.worldUpdate.statusEffects.size(), renewed ? 1u : 0u);
        if (left == 0.0f) { // newly strengthened: same share of a larger maximum
            EXPECT_GT(leader.entity.health, health);
        }
    }
}

TEST(CreatureFollow, WanderingGoesHomeBeyond32BlocksOr4WithTheStayHomeFlag)
{
    struct Case {
        double distance;
        bool stayHome;
        bool goesHome;
        int action;
    };
    const Case cases[] = {
        {33.0, false, true, 0}, {31.0, false, false, 0},
        {5.0, true, true, 0},   {3.0, true, false, 88}, // at home it sleeps
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.distance);
        Follow f;
        Creature& c = f.creature(1, kind::kHostile, 10.5 + k.distance, 10.5);
        c.entity.physicsFlags = 0x1;
        c.homePosition() = c.entity.position;
        // Positions are fixed point with 65,536 units to a block, so 33 blocks put home 2,162,688
        // units west of the creature.
        c.homePosition().x -= static_cast<int64_t>(k.distance * 65536.0);
        c.aiFlags = k.stayHome ? ai_flag::kStayHome : 0;
        f.track(c);
        EXPECT_TRUE(f.ai().wander(c, f.state, 40));
        EXPECT_EQ(f.state.goal == c.homePosition(), k.goesHome);
        EXPECT_EQ(c.entity.action, k.action);
    }
}

TEST(CreatureFollow, ACreatureFarBeyondTheFixedPointSquareRangeStillGoesHome)
{
    Follow f;
    Creature& c = f.creature(1, kind::kHostile, 10.5, 10.5);
    c.entity.physicsFlags = 0x1;
    c.homePosition() = c.entity.position;
    // 60,000 blocks are 3,932,160,000 units, and their square, about 1.55e19, exceeds the signed
    // 64-bit limit of about 9.22e18. Wrapped round it would be negative and pass for a distance
    // inside 32 blocks.
    c.homePosition().x += int64_t{60000} * 65536; // its square overflows 64 bits
    f.track(c);
    EXPECT_TRUE(f.ai().wander(c, f.state, 40));
    EXPECT_EQ(f.state.goal, c.homePosition());
}

TEST(CreatureFollow, WithoutAnIdleChoiceACreatureStandsOneToThreeSeconds)
{
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        Follow f;
        Creature& c = f.creature(1, kind::kHostile, 10.5, 10.5);
        c.entity.physicsFlags = 0x1;
        c.homePosition() = c.entity.position;
        // This action and the leftover movement below must both be cleared by the pass, or the
        // creature would slide on while it is meant to stand.
        c.entity.action = 5;
        f.state.movement = {3.0f, 0.0f, 0.0f};
        f.track(c);
        // Seeded right before the pass, so each seed gives a repeatable wait, from 1,000 up to but
        // not including 3,000 ms.
        zarn::srand(seed);
        EXPECT_TRUE(f.ai().wander(c, f.state, 40));
        EXPECT_GE(f.state.idleTimer, 1000);
        EXPECT_LT(f.state.idleTimer, 3000);
        EXPECT_EQ(c.entity.action, 0);
        EXPECT_EQ(f.state.movement, (Vec3f{0.0f, 0.0f, 0.0f}));
    }
}

TEST(CreatureFollow, AKindEightCreatureLatchesOntoTheNearestHostileWithinFiveBlocks)
{
    Follow f;
    Creature& bug = f.creature(1, kind::kObject, 20.5, 20.5);
    // Added before the nearer one, so simply taking the first hostile in range would give 2 and
    // fail. The three are 3.5, 1.5 and 5.5 blocks away.
    f.creature(2, kind::kHostile, 24.0, 20.5);
    f.creature(3, kind::kHostile, 22.0, 20.5);
    f.creature(4, kind::kHostile, 20.5, 26.0); // beyond 5 blocks
    EXPECT_TRUE(f.ai().attachToHostile(bug, f.state));
    EXPECT_EQ(bug.linkId(), 3);
    EXPECT_EQ(bug.entity.action, 145);
    const Vec3f offset = bug.aimVector();
    EXPECT_LE(std::abs(offset[0]), 0.4f);
    EXPECT_LE(std::abs(offset[1]), 0.4f);
}

TEST(CreatureFollow, AMirrorCopiesItsLeaderAndFollowsOnlyBeyondFiveBlocks)
{
    struct Case {
        const char* name;
        uint8_t kind;
        double gap; // blocks east of the leader
        uint32_t leaderPhysics;
        bool follows;
        bool running;
        bool jumps; // lands on the leader
    };
    // The copying happens in every row; the gap only decides the movement. At 120 blocks a
    // kPeaceful creature with a grounded leader is set down on it instead of following, which is
    // why that row runs but has followId 0.
    const Case cases[] = {
        {"within 5 blocks it acts on its own", kind::kCompanion, 4.0, 0x1, false, false, false},
        {"beyond 5 it follows", kind::kCompanion, 7.0, 0x1, true, false, false},
        {"beyond 8 it runs", kind::kCompanion, 9.0, 0x1, true, true, false},
        {"a pet far behind lands on its grounded leader", kind::kPeaceful, 120.0, 0x1, false, true, true},
        {"but not on a leader in the air", kind::kPeaceful, 120.0, 0x0, true, true, false},
        {"others take the long way", kind::kCompanion, 120.0, 0x1, true, true, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        AiGround g({{0, 0}, {1, 0}, {2, 0}});
        Creature& leader = g.creature(1, kind::kPlayer, 20.5, 20.5);
        leader.entity.physicsFlags = k.leaderPhysics;
        // The leader runs in every row, yet a follower 4 or 7 blocks off must not: the lamp flag
        // is copied, the running flag depends on the creature's own distance.
        leader.stateFlags() = static_cast<uint16_t>(ai_state_flag::kLampLit | ai_state_flag::kRunning);
        leader.entity.action = 7;
        leader.entity.actionTime = 123.0f;
        leader.entity.mana = 0.6f;
        leader.charge() = 0.3f;
        leader.entity.itemInUse.type = 5;
        leader.dodgeTimer() = 300.0f;
        leader.entity.velocity = {1.0f, 2.0f, 3.0f};
        leader.aimVector() = {0.0f, 5.0f, 0.0f};
        Creature& c = g.creature(2, k.kind, 20.5 + k.gap, 20.5);
        c.carrierId() = 1;
        c.entity.acceleration = {4.0f, 0.0f, 0.0f};
        CreatureAIState state;
        state.position = c.entity.position;
        state.size = c.bodySize();
        state.movement = {4.0f, 0.0f, 0.0f};

        EXPECT_EQ(g.ai().mirrorLeader(c, state, 40), k.follows);
        EXPECT_EQ(c.entity.action, 7);
        EXPECT_EQ(c.entity.actionTime, 123.0f);
        EXPECT_EQ(c.entity.mana, 0.6f);
        EXPECT_EQ(c.charge(), 0.3f);
        EXPECT_EQ(c.entity.itemInUse.type, 5);
        EXPECT_EQ(c.dodgeTimer(), 300.0f);
        EXPECT_EQ(c.entity.velocity, (Vec3f{1.0f, 2.0f, 3.0f}));
        EXPECT_TRUE(c.stateFlags() & ai_state_flag::kLampLit);
        EXPECT_EQ((c.stateFlags() & ai_state_flag::kRunning) != 0, k.running);
        // The leader at x 20.5 aims at y 25.5; from a creature 4 blocks east that point is (-4,
        // 5). In the row that jumps the result is still -120, so the aim is worked out from the
        // place it stood before landing.
        EXPECT_NEAR(c.aimVector()[0], -static_cast<float>(k.gap), 1e-4f) << "at the point its leader aims at";
        EXPECT_NEAR(c.aimVector()[1], 5.0f, 1e-4f);
        EXPECT_EQ(state.followId, k.follows ? 1 : 0);
        EXPECT_EQ(c.entity.position == leader.entity.position, k.jumps);
        if (k.gap < 5.0) {
            EXPECT_EQ(state.movement, (Vec3f{0.0f, 0.0f, 0.0f}));
            EXPECT_EQ(c.entity.acceleration, (Vec3f{0.0f, 0.0f, 0.0f}));
        }
    }
}

TEST(CreatureFollow, ASupporterOutOfSightChasesWithinOneBlockAndGivesUpAfter15Seconds)
{
    struct Case {
        const char* name;
        bool wall;
        double gap;
        int race;
        int32_t chased; // ms already spent chasing
        bool chases;
        bool givesUp;
    };
    // The allowed distance falls from 30 blocks to 1 once the wall blocks the view, so 3 blocks is
    // too far there. With 40 ms added, 14,960 makes 15,000 and still chases, while 14,961 makes
    // 15,001 and gives up; race 276 goes on even from 30,000.
    const Case cases[] = {
        {"in sight within 30 blocks it casts", false, 20.0, 19, 0, false, false},
        {"beyond 30 blocks it walks up", false, 35.0, 19, 0, true, false},
        {"behind a wall even 3 blocks off it walks up", true, 3.0, 19, 0, true, false},
        {"still at 15 s", true, 3.0, 19, 14960, true, false},
        {"beyond 15 s it gives up", true, 3.0, 19, 14961, false, true},
        {"a Wraith never does", true, 3.0, 276, 30000, true, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Follow f;
        f.creature(1, kind::kHostile, 20.5, 20.5);
        Creature& helper = f.creature(2, kind::kHostile, 20.5 + k.gap, 20.5);
        helper.entity.race = static_cast<uint16_t>(k.race);
        helper.carrierId() = 1;
        // Creature 7 is not in the world; the entry shows that giving up clears the threat map and
        // that the other outcomes leave it alone.
        helper.threat[7] = 1.0f;
        helper.entity.actionTime = 100000.0f;
        if (k.wall)
            f.pillar(21, 20, 0, 3, f.rock);
        f.track(helper);
        f.state.chaseTimer = k.chased;
        const bool busy = f.ai().supportLeader(helper, f.state, 40);
        EXPECT_EQ(f.state.followId, k.chases ? 1 : 0);
        EXPECT_EQ(helper.entity.action == 29, !k.chases && !k.givesUp);
        // A chase returns false although followId is set, so false does not mean that nothing was
        // decided.
        EXPECT_EQ(busy, !k.chases && !k.givesUp);
        EXPECT_EQ(helper.threat.empty(), k.givesUp);
        EXPECT_EQ(f.state.giveUpCooldown, k.givesUp ? 3000 : 0);
    }
}

} // namespace
} // namespace zarn
