/*
 * Checks what a creature decides in a fight pass: whom it turns on, and when it chases, gives up,
 * drinks, eats or releases a charged move. Each test places creatures, sets threat, actions and
 * timers by hand, calls fight() and reads the busy result, the creature and the AI state kept by
 * the fixture. That state outlives a call, so repeated calls in one test build on each other,
 * while table-driven tests make a new ground for every row. The last test goes through a whole AI
 * update instead.
 */
#include <gtest/gtest.h>

#include "core/random/crt_random.h"

#include <utility>
#include "tests/world/ai/fight_fixture.h"

namespace zarn {
namespace {

using Fight = test::FightGround;
namespace kind = creature_kind;

// Player 2 is 2 blocks off and player 3 is 10 off, yet 3 must win: list order decides, not
// distance. The dead player 5 comes after 3, so it would be chosen if it were not skipped.
TEST(CreatureFight, AcquiresTheLastQualifyingCreatureOfTheListAndMarksItsThreat)
{
    Fight f;
    Creature& m = f.monster(1, 20.5, 20.5);
    f.creature(2, kind::kPlayer, 22.5, 20.5);
    f.creature(3, kind::kPlayer, 30.5, 20.5);
    Creature& tooFar = f.creature(4, kind::kPlayer, 50.5, 20.5); // beyond 20 blocks
    (void)tooFar;
    Creature& dead = f.creature(5, kind::kPlayer, 21.5, 21.5);
    dead.entity.health = 0.0f;
    // Emptied so that the single threat entry counted below can only come from the fight pass, not
    // from the setup.
    f.world.worldUpdate = {};

    EXPECT_TRUE(f.fight(m));
    EXPECT_EQ(m.threat.count(2), 0u);
    EXPECT_FLOAT_EQ(m.threat.at(3), 0.1f);
    ASSERT_EQ(f.world.worldUpdate.threats.size(), 1u);
    EXPECT_EQ(f.world.worldUpdate.threats[0].attackerId, 3);
    EXPECT_EQ(f.state.followId, 3); // out of reach: chasing it
}

// Both stale entries, 50 and 40, far outweigh the 0.1 a newly seen creature starts with, so either
// could hold the monster's attention unless it is erased.
TEST(CreatureFight, ThreatOfVanishedOrDeadCreaturesIsDroppedSoANewTargetIsFound)
{
    Fight f;
    Creature& m = f.monster(1, 20.5, 20.5);
    Creature& dead = f.creature(2, kind::kPlayer, 40.5, 40.5);
    dead.entity.health = 0.0f;
    f.creature(3, kind::kPlayer, 25.5, 20.5);
    m.threat[99] = 50.0f; // a creature no longer in the world
    m.threat[2] = 40.0f;
    EXPECT_TRUE(f.fight(m));
    EXPECT_EQ(m.threat.count(99), 0u);
    EXPECT_EQ(m.threat.count(2), 0u);
    EXPECT_EQ(m.threatTarget(), 3);
}

TEST(CreatureFight, APetFightsOnlyWhatItsCarrierHitAndNotWhileTheCarrierRides)
{
    Fight f;
    Creature& owner = f.creature(1, kind::kPlayer, 20.5, 20.5);
    Creature& pet = f.creature(2, kind::kPeaceful, 21.5, 20.5);
    pet.entity.physicsFlags = 0x1;
    pet.carrierId() = 1;
    f.monster(3, 30.5, 20.5);
    f.monster(4, 32.5, 20.5);
    pet.threat[4] = 10.0f; // its own threat does not count

    EXPECT_FALSE(f.fight(pet)); // the owner hit nothing yet
    // Creature 3 is the one hit while the pet's own threat names 4, so followId shows which of the
    // two records was used.
    owner.hitCounts()[3] = 2.0f;
    EXPECT_TRUE(f.fight(pet));
    EXPECT_EQ(f.state.followId, 3);
    owner.entity.action = 118;
    EXPECT_FALSE(f.fight(pet));
}

TEST(CreatureFight, ATargetInAction140LosesItsThreatAndIsNotFought)
{
    Fight f;
    Creature& m = f.monster(1, 20.5, 20.5);
    Creature& p = f.creature(2, kind::kPlayer, 21.5, 20.5);
    m.threat[2] = 5.0f;
    p.entity.action = 140;
    p.entity.actionTime = 0.0f;
    EXPECT_FALSE(f.fight(m));
    // The entry is set to zero rather than erased; at() would throw if it were gone.
    EXPECT_EQ(m.threat.at(2), 0.0f);
    EXPECT_EQ(m.entity.action, 0);
}

TEST(CreatureFight, WithoutAClearLineTheRangeIsOneBlockSoACloseTargetIsChased)
{
    for (bool wall : {false, true}) {
        SCOPED_TRACE(wall ? "wall between" : "open ground");
        Fight f;
        Creature& m = f.monster(1, 20.5, 20.5);
        f.creature(2, kind::kPlayer, 22.5, 20.5); // within 2.4 blocks
        m.threat[2] = 1.0f;
        // The pillar stands at x 21, between the two at 20.5 and 22.5. Their gap of 2 blocks is
        // inside the open reach of 2.4 but beyond the 1 block left without a clear line.
        if (wall)
            f.pillar(21, 20, 0, 3, f.rock);
        EXPECT_TRUE(f.fight(m));
        EXPECT_EQ(f.state.followId, wall ? 2 : 0); // chasing, or standing to fight
        EXPECT_EQ(f.state.chaseTimer, wall ? 40 : 0);
    }
}

TEST(CreatureFight, GivesUpAfterFifteenSecondsOfChasingAndForgetsForThreeSeconds)
{
    Fight f;
    Creature& m = f.monster(1, 20.5, 20.5);
    f.creature(2, kind::kPlayer, 35.5, 20.5);
    m.threat[2] = 1.0f;
    // The first pass brings the timer to 14,960 + 40 = 15,000, still allowed because the limit
    // must be exceeded; the second goes past it, clears the threat and starts the cooldown.
    f.state.chaseTimer = 14960;
    EXPECT_TRUE(f.fight(m)); // 15,000 still chases
    EXPECT_FALSE(f.fight(m));
    EXPECT_TRUE(m.threat.empty());
    EXPECT_EQ(f.state.giveUpCooldown, 3000);
    EXPECT_FALSE(f.fight(m)); // sees the player but acquires nothing yet
    EXPECT_TRUE(m.threat.empty());
}

// No enemy is placed, so drinking does not depend on having a target. The limit is strict: at
// exactly 0.25 of maximum health the potion stays, at 0.2 it goes.
TEST(CreatureFight, DrinksAPotionOnlyBelowAQuarterOfItsHealth)
{
    for (float part : {0.25f, 0.2f}) {
        SCOPED_TRACE(part);
        Fight f;
        Creature& m = f.monster(1, 20.5, 20.5);
        Item potion;
        potion.type = 1;
        potion.subtype = 1;
        m.inventory.bags.resize(1);
        m.inventory.bags[0].push_back({1, potion});
        m.entity.health = part * m.maxHitPoints();
        m.entity.actionTime = 100000.0f; // done
        zarn::srand(4);
        const bool busy = f.fight(m);
        const bool drank = part < 0.25f;
        EXPECT_EQ(busy, drank);
        EXPECT_EQ(m.entity.action, drank ? 84 : 0);
        EXPECT_EQ(m.inventory.bags[0][0].count, drank ? 0 : 1);
        EXPECT_EQ(m.inventory.bags[0][0].item.type, drank ? 0 : 1);
    }
}

TEST(CreatureFight, AStaleActionEndsButTheListedIdleOnesStay)
{
    struct Case {
        int action;
        float time;
        int after;
    };
    // An action is stale only past 10,000 ms: 10,001 resets 5 to 0 while 10,000 leaves it. Actions
    // 88 and 138 stay even at twice that time.
    const Case cases[] = {{5, 10001.0f, 0}, {5, 10000.0f, 5}, {88, 20000.0f, 88}, {138, 20000.0f, 138}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        Fight f;
        Creature& m = f.monster(1, 20.5, 20.5);
        m.entity.action = static_cast<uint8_t>(c.action);
        m.entity.actionTime = c.time;
        f.fight(m);
        EXPECT_EQ(m.entity.action, c.after);
    }
}

TEST(CreatureFight, ChargedSpecialMovesBuildUpAndReleaseByTheFighterKind)
{
    struct Case {
        const char* name;
        int classId; // 146 charges 65, 147 charges 64, 149 (ranged) charges 25
        int action;
        float charge;
        int after;
        bool atStrike; // released at the strike's start rather than at 0
        // Weapons (subtype of a type-3 item, 0 none) and specialisation for
        // the moves that come from what the fighter holds.
        int right = 0;
        int left = 0;
        int specialization = 0;
    };
    // Mana is 0.9 in every row, so melee moves, the guard and off-hand bows release at a charge of
    // 0.9, whereas a ranged class or a right-hand bow lets go at a fixed 0.8. The hand also sets
    // the order for subtype 8: left fires (27) before reloading (28), right reloads first.
    const Case cases[] = {
        {"melee begins charging", 146, 0, 0.0f, 65, false},
        {"melee keeps charging below its mana", 146, 65, 0.89f, 65, false},
        {"melee releases at its mana", 146, 65, 0.9f, 17, true},
        {"another melee charge", 147, 64, 1.0f, 12, true},
        {"ranged begins charging", 149, 0, 0.0f, 25, false},
        {"ranged keeps charging below 0.8", 149, 25, 0.79f, 25, false},
        {"ranged lets go at 0.8 from the start", 149, 25, 0.8f, 23, false},
        {"a one-handed blade strikes at once", 0, 0, 0.0f, 6, false, 5},
        {"a shield raises its guard", 0, 0, 0.0f, 9, false, 0, 13},
        {"the guard holds below its mana", 0, 9, 0.5f, 9, false, 0, 13},
        {"the guard bursts at its mana", 0, 9, 0.9f, 116, false, 0, 13},
        {"a two-handed weapon winds up", 0, 0, 0.0f, 60, false, 15},
        {"and swings at its mana", 0, 60, 0.9f, 61, true, 15},
        {"or spins in the second specialisation", 0, 60, 0.9f, 62, false, 15, 0, 1},
        {"a bow in the off hand draws", 0, 0, 0.0f, 26, false, 0, 6},
        {"and shoots at its mana", 0, 26, 0.9f, 56, true, 0, 6},
        {"an off-hand crossbow fires before it reloads", 0, 0, 0.0f, 27, false, 0, 8},
        {"and fires again once reloaded", 0, 28, 0.9f, 27, true, 0, 8},
        {"an archer draws", 0, 0, 0.0f, 26, false, 6},
        {"and lets go at 0.8 from the start", 0, 26, 0.8f, 56, false, 6},
        {"a crossbowman reloads first", 0, 0, 0.0f, 28, false, 8},
        {"and fires at 0.8 from the start", 0, 28, 0.8f, 27, false, 8},
        {"a ranged class without a charge uses its special attack", 150, 0, 0.0f, 24, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Fight f;
        Creature& m = f.monster(1, 20.5, 20.5);
        f.creature(2, kind::kPlayer, 21.5, 20.5);
        m.threat[2] = 1.0f;
        m.entity.classId = static_cast<uint8_t>(k.classId);
        m.entity.specialization = static_cast<uint8_t>(k.specialization);
        for (auto [slot, subtype] : {std::pair{kSlotRightHand, k.right}, std::pair{kSlotLeftHand, k.left}})
            if (subtype != 0) {
                m.entity.equipment[slot].type = 3;
                m.entity.equipment[slot].subtype = subtype;
            }
        m.entity.appearance.flags |= appearance_flag::kGreaterBoss; // never dodges
        m.entity.mana = 0.9f;
        m.charge() = k.charge;
        m.entity.action = static_cast<uint8_t>(k.action);
        // Read after the action is set, since the length is that of the current action; one more
        // puts the timer just past its end.
        const float done = static_cast<float>(m.actionDuration()) + 1.0f;
        m.entity.actionTime = done;
        EXPECT_TRUE(f.fight(m));
        EXPECT_EQ(m.entity.action, k.after);
        // An unchanged action must keep its finished timer, which shows that the pass did not
        // restart the charge. A changed one starts at 0 or, when released at the strike, at the
        // value of its first phase.
        const float expected = k.after == k.action ? done
                               : k.atStrike        ? static_cast<float>(m.actionFirstPhase(k.after))
                                                   : 0.0f;
        EXPECT_EQ(m.entity.actionTime, expected);
    }
}

TEST(CreatureFight, ACharacterAtHalfHealthEatsWhenNothingThreatensIt)
{
    struct Case {
        const char* name;
        uint8_t kind;
        float health; // of its maximum
        uint32_t looks;
        bool threatened;
        bool eats;
    };
    const Case cases[] = {
        {"a character below half", kind::kCharacter, 0.4f, 0, false, true},
        {"at half", kind::kCharacter, 0.5f, 0, false, false},
        {"one that never eats", kind::kCharacter, 0.4f, 0x800, false, false},
        {"in a fight", kind::kCharacter, 0.4f, 0, true, false},
        {"a monster", kind::kHostile, 0.4f, 0, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Fight f;
        Creature& c = f.creature(1, k.kind, 20.5, 20.5);
        c.entity.physicsFlags = 0x1;
        c.entity.health = k.health * c.maxHitPoints();
        c.entity.appearance.flags |= k.looks;
        if (k.threatened) {
            f.creature(2, kind::kHostile, 40.5, 20.5);
            // The creature is 20 blocks away: being on the threat map is enough to stop the meal,
            // without anyone close by.
            c.threat[2] = 1.0f;
        }
        // Starts the character moving, so the zero checked below proves that beginning to eat
        // brings it to a halt.
        c.entity.acceleration = {1.0f, 0.0f, 0.0f};
        const bool busy = f.fight(c);
        EXPECT_EQ(c.entity.action == 85, k.eats);
        if (!k.eats)
            continue;
        EXPECT_TRUE(busy);
        EXPECT_EQ(c.entity.itemInUse.type, 1);
        EXPECT_EQ(c.entity.itemInUse.subtype, 4);
        EXPECT_EQ(c.entity.acceleration, (Vec3f{0.0f, 0.0f, 0.0f}));
        c.entity.actionTime = 4999.0f;
        EXPECT_TRUE(f.fight(c)) << "and keeps at it for 5 s";
    }
}

} // namespace
} // namespace zarn

namespace zarn {
namespace {

// Nothing sets the threat by hand here: one 40 ms update has to notice the player 10 blocks east,
// take it as target and turn that into running along +x.
TEST(CreatureFightDriven, APassMakesAMonsterSeeingAPlayerRunAtIt)
{
    test::AiGround g;
    Creature& m = g.creature(1, creature_kind::kHostile, 20.5, 20.5);
    m.entity.race = 19;
    m.entity.physicsFlags = 0x1;
    g.creature(2, creature_kind::kPlayer, 30.5, 20.5);
    g.ai().update(40);
    EXPECT_EQ(m.threatTarget(), 2);
    EXPECT_TRUE(m.stateFlags() & ai_state_flag::kRunning);
    EXPECT_GT(m.entity.acceleration[0], 0.0f); // toward the player
}

} // namespace
} // namespace zarn
