/*
 * Strikes blows in the Fight fixture, and once through World::resolveHit directly, and checks what
 * is left behind: the returned flag, the hit records and sounds queued in worldUpdate, and the
 * health, block power, status effects and stun timer of the two creatures. The state is set up
 * first, then one blow is struck, then the queues are read. Each case builds a new Fight, so no
 * queue, effect or timer carries over into the next. Where a test seeds the random draws, it does
 * so after the set-up and directly before the blow.
 */
#include <gtest/gtest.h>

#include <functional>

#include "tests/world/combat/combat_test_support.h"

namespace zarn {
namespace {

using test::Fight;

using test::effect;

TEST(ResolveHit, WhoCanBeHitAndHowItEnds)
{
    // One row holds the change made to a fresh fight and the outcome. The three results are
    // separate: an evaded blow queues a record without landing, and a blow on a replica can land
    // and queue a record while the target keeps its health.
    struct Case {
        const char* what;
        std::function<void(Fight&)> setUp;
        int32_t attackerAction;
        bool landed;
        int hits;         // records queued
        uint8_t lastKind; // of the last record
        bool applied;     // the target lost health
    };
    // The two roll rows fix the limit: action 125 still evades at 4999 and is hit at 5000. The
    // last row repeats the evading flag but strikes with action 140, which lands all the same.
    const Case cases[] = {
        {"wraith", [](Fight& f) { f.target->entity.race = 276; }, 0, false, 0, 0, false},
        {"object", [](Fight& f) { f.target->entity.kind = creature_kind::kObject; }, 0, false, 0, 0, false},
        {"dead", [](Fight& f) { f.target->entity.health = 0.0f; }, 0, false, 0, 0, false},
        {"replica, other attacker", [](Fight& f) { f.world.replica = 1; }, 0, false, 0, 0, false},
        {"replica, local attacker",
         [](Fight& f) {
             // On a replica the blow of the local player is still resolved and queued, but the
             // health is left alone, hence landed with applied false.
             f.world.replica = 1;
             f.world.localPlayer = f.attacker;
         },
         0, true, 1, hit_kind::normal, false},
        {"replica, local target",
         [](Fight& f) {
             // Being the target is not enough on a replica: no record is queued unless the local
             // player strikes.
             f.world.replica = 1;
             f.world.localPlayer = f.target;
         },
         0, false, 0, 0, false},
        {"landed", [](Fight&) {}, 0, true, 1, hit_kind::normal, true},
        {"charge off the ground", [](Fight& f) { f.attacker->entity.action = 75; }, 0, false, 0, 0, false},
        {"evading flag", [](Fight& f) { f.target->entity.actionVariant = 0x80; }, 0, false, 1, hit_kind::evaded, false},
        {"stuck", [](Fight& f) { f.target->entity.physicsFlags = 0x20; }, 0, false, 1, hit_kind::evaded, false},
        {"early roll", [](Fight& f) { f.target->entity.action = 125; f.target->entity.actionTime = 4999.0f; }, 0, false, 1, hit_kind::evaded, false},
        {"late roll", [](Fight& f) { f.target->entity.action = 125; f.target->entity.actionTime = 5000.0f; }, 0, true, 1, hit_kind::normal, true},
        {"assassination is not evaded", [](Fight& f) { f.target->entity.actionVariant = 0x80; }, 140, true, 1, hit_kind::normal, true},
    };
    for (const Case& c : cases) {
        Fight f;
        c.setUp(f);
        // Read after setUp, because the dead row sets the health to 0 there. Measured against the
        // 400 from before, that row would look like a blow that took health.
        const float before = f.target->entity.health;
        EXPECT_EQ(f.hit(10.0f, c.attackerAction), c.landed) << c.what;
        const auto& hits = f.world.worldUpdate.hits;
        ASSERT_EQ(static_cast<int>(hits.size()), c.hits) << c.what;
        // back() on an empty vector is undefined, so the rows that queue no record skip the
        // comparison of kinds.
        if (!hits.empty()) {
            EXPECT_EQ(hits.back().kind, c.lastKind) << c.what;
        }
        EXPECT_EQ(f.target->entity.health < before, c.applied) << c.what;
        if (c.lastKind == hit_kind::evaded) {
            EXPECT_TRUE(f.queuedSound(24)) << c.what;
        }
    }
}

// A guarded blow returns false and takes no health, yet it still queues a record and a sound. The
// rows differ in the share of the cost that the guard pays.
TEST(ResolveHit, BlockingCostsBlockPowerExceptInAParry)
{
    struct Case {
        const char* what;
        uint8_t action;
        bool inParryWindow;
        float costShare; // of damage / weapon power
    };
    const Case cases[] = {
        {"guarding", 9, false, 1.0f},
        {"parry 72", 72, true, 0.0f},
        {"parry 73", 73, true, 0.0f},
        {"parry 130", 130, true, 0.0f},
        {"cyclone", 95, false, 0.5f},
    };
    for (const Case& c : cases) {
        Fight f;
        Creature& t = *f.target;
        t.entity.action = c.action;
        // The parry rows set the time to the end of the action's first phase. The other rows stay
        // at the start, where guarding and cyclone must already block.
        t.entity.actionTime = c.inParryWindow ? static_cast<float>(t.actionFirstPhase()) : 0.0f;
        t.entity.blockPower = 1.0f;
        // With a weapon power of 20, for example, guarding would cost 10 / 20 = 0.5 and cyclone
        // 0.25, while a parry costs nothing.
        const float cost = 10.0f / t.weaponPower() * c.costShare;
        EXPECT_FALSE(f.hit(10.0f)) << c.what;
        ASSERT_EQ(f.world.worldUpdate.hits.size(), 1u) << c.what;
        const HitRecord& h = f.world.worldUpdate.hits[0];
        EXPECT_EQ(h.kind, hit_kind::blocked) << c.what;
        // An unblocked blow without a stun pushes with 3.0 upward, as the criticals test shows, so
        // half of it is 1.5.
        EXPECT_FLOAT_EQ(h.impulse[2], 1.5f) << c.what << ": the impulse halved";
        // Block power may go below zero but not below −1: starting from 1, a cost of 2.5 would
        // give −1.5 and is held at −1.
        EXPECT_FLOAT_EQ(t.entity.blockPower, std::max(1.0f - cost, -1.0f)) << c.what;
        EXPECT_EQ(t.entity.health, 400.0f) << c.what;
        EXPECT_TRUE(f.queuedSound(24)) << c.what;
    }
    Fight f; // not blockable: the guard is of no use
    f.target->entity.action = 9;
    EXPECT_TRUE(f.hit(10.0f, 0, false));
    EXPECT_EQ(f.world.worldUpdate.hits.back().kind, hit_kind::normal);
}

// A shield of 30 is met by less than, more than and just its own value. The blow counts as landed
// even when the shield takes all of it.
TEST(ResolveHit, ManaShieldsAbsorbExactly)
{
    struct Case {
        float damage;
        bool landed;
        int hits;
        float healthLost;
        float shieldLeft;
    };
    const Case cases[] = {
        {30.0f, true, 1, 0.0f, 0.0f},   // all of it: only the absorbed record
        {20.0f, true, 1, 0.0f, 10.0f},  // less than the shield
        {45.0f, true, 2, 15.0f, 0.0f},  // the rest gets through
    };
    for (const Case& c : cases) {
        Fight f;
        f.target->addStatusEffect(effect(6, 30.0f), true);
        // At the limit armour is left out of the sum, so the health lost is exactly the damage
        // less the shield: 45 − 30 = 15.
        f.attacker->entity.weaponCharge = f.attacker->weaponChargeLimit(); // no defence
        EXPECT_EQ(f.hit(c.damage, 0, false), c.landed) << c.damage;
        const auto& hits = f.world.worldUpdate.hits;
        ASSERT_EQ(static_cast<int>(hits.size()), c.hits) << c.damage;
        // The absorbed record comes first; when damage gets through, the record for the rest
        // follows it. That is why index 0 is read here and not back().
        EXPECT_EQ(hits[0].kind, hit_kind::absorbed);
        // The absorbed record carries the whole damage of the blow, 45 in the last row, and not
        // just the 30 that the shield took.
        EXPECT_FLOAT_EQ(hits[0].damage, c.damage);
        EXPECT_TRUE(f.queuedSound(94));
        EXPECT_FLOAT_EQ(400.0f - f.target->entity.health, c.healthLost) << c.damage;
        // The blow does not take a used-up shield off the list. It stays there with value 0 and
        // time 0, so it must still be found.
        const StatusEffect* shield = f.target->findStatusEffect(6);
        ASSERT_NE(shield, nullptr);
        EXPECT_FLOAT_EQ(shield->value, c.shieldLeft) << c.damage;
        // Comparing the two conditions checks both directions: a shield with 10 left must also
        // keep some of its time.
        EXPECT_EQ(shield->time == 0.0f, c.shieldLeft == 0.0f) << "a used-up shield ends";
    }
}

TEST(ResolveHit, AFullChargeIgnoresDefenceAndBulwarkMultiplies)
{
    Item chest;
    chest.type = 4;
    chest.material = 1;
    chest.modifier = 7;
    chest.rarity = 3;
    // Puts the chest piece on the target and returns the armour that results, so the expected
    // damage follows the armour formula and needs no fixed number.
    auto armoured = [&](Fight& f) {
        f.target->entity.equipment[kSlotChest] = chest;
        return f.target->armor();
    };
    {
        Fight f;
        const float armour = armoured(f);
        // With no armour both blows would do 50, and the test could not tell a charged blow from
        // an uncharged one.
        ASSERT_GT(armour, 0.0f);
        f.hit(50.0f, 0, false);
        EXPECT_FLOAT_EQ(f.world.worldUpdate.hits.back().damage, std::max(0.0f, 50.0f - armour))
            << "no charge: the whole armour";
    }
    {
        Fight f;
        armoured(f);
        f.attacker->entity.weaponCharge = 2 * f.attacker->weaponChargeLimit();
        f.hit(50.0f, 0, false);
        EXPECT_FLOAT_EQ(f.world.worldUpdate.hits.back().damage, 50.0f) << "charged past the limit";
    }
    {
        Fight f;
        f.attacker->entity.weaponCharge = f.attacker->weaponChargeLimit();
        f.attacker->entity.kind = creature_kind::kPlayer;
        f.attacker->entity.action = 13; // a blow that always stuns
        // Well past −3,000, so the timer does not stand in the way of a stun and a stun time of 0
        // must come from bulwark.
        f.target->entity.stunTimer = -4000.0f;
        // Three effects of one type with different sources all count, each halving what the one
        // before left: 40, 20, 10, 5.
        for (int i = 0; i < 3; ++i) {
            StatusEffect bulwark = effect(1, 0.5f);
            bulwark.sourceId = i + 1;
            f.target->statusEffects.push_back(bulwark);
        }
        test::seedLowDraws(8);
        f.hit(40.0f, 0, false, false, 1.0f);
        const HitRecord& h = f.world.worldUpdate.hits.back();
        EXPECT_FLOAT_EQ(h.damage, 5.0f) << "40 x 0.5 x 0.5 x 0.5";
        EXPECT_EQ(h.stunTime, 0) << "bulwark: no stun";
        EXPECT_FLOAT_EQ(f.target->entity.health, 395.0f);
    }
}

// The same critical blow is struck at two kinds of target. The small creature still gets a
// critical record, but no cry, no stun and no stronger push.
TEST(ResolveHit, CriticalsCryAndStunExceptOnSmallCreatures)
{
    struct Case {
        uint8_t kind;
        bool cries;
        bool stunned;
    };
    for (const Case& c : {Case{creature_kind::kCharacter, true, true},
                          Case{creature_kind::kSmallCreature, false, false}}) {
        Fight f;
        f.target->entity.kind = c.kind;
        f.target->entity.race = 0; // cries with sound 63
        // Just past the limit of −3,000, so a stun is allowed. When it comes, the timer jumps to
        // 3000; otherwise it must stay at −3001.
        f.target->entity.stunTimer = -3001.0f;
        f.attacker->entity.kind = creature_kind::kPlayer;
        test::seedLowDraws(8);
        EXPECT_TRUE(f.hit(20.0f, 0, false, true, 1.0f));
        const HitRecord& h = f.world.worldUpdate.hits.back();
        EXPECT_EQ(h.critical, 1);
        EXPECT_EQ(f.queuedSound(63), c.cries) << int(c.kind);
        EXPECT_EQ(f.queuedSound(23), c.stunned) << int(c.kind);
        EXPECT_EQ(h.stunTime, c.stunned ? 3000 : 0) << int(c.kind);
        // A stun raises the upward push from 3 to 10, so impulse, timer and stun time have to
        // change together.
        EXPECT_EQ(h.impulse[2], c.stunned ? 10.0f : 3.0f) << int(c.kind);
        EXPECT_EQ(f.target->entity.stunTimer, c.stunned ? 3000.0f : -3001.0f) << int(c.kind);
    }
    Fight f; // a stun timer not yet past −3,000 cannot be stunned again
    f.attacker->entity.kind = creature_kind::kPlayer;
    test::seedLowDraws(8);
    f.hit(20.0f, 0, false, false, 1.0f);
    EXPECT_EQ(f.world.worldUpdate.hits.back().stunTime, 0);
}

TEST(ResolveHit, SideEffectsOfTheAttack)
{
    {
        Fight f; // an ambush leaves a wound of a fifth of the base damage
        f.attacker->entity.weaponCharge = f.attacker->weaponChargeLimit();
        // The attacker's action 18 makes this blow the ambush. The full charge keeps armour out,
        // and the wound is 50 / 5 = 10.
        f.hit(50.0f, 18, false);
        const StatusEffect* wound = f.target->findStatusEffect(4);
        ASSERT_NE(wound, nullptr);
        EXPECT_FLOAT_EQ(wound->value, 10.0f);
        EXPECT_EQ(wound->time, 3000.0f);
        EXPECT_EQ(wound->sourceId, f.attacker->id);
        // The wound is also queued in the world update, under the id of the creature that bears it
        // and not of the one that caused it.
        ASSERT_EQ(f.world.worldUpdate.statusEffects.size(), 1u);
        EXPECT_EQ(f.world.worldUpdate.statusEffects[0].subjectId, f.target->id);
    }
    {
        Fight f; // life drain and war frenzy heal the attacker
        f.attacker->entity.weaponCharge = f.attacker->weaponChargeLimit();
        // Lowered to leave room for healing, since health does not rise above maxHitPoints.
        f.attacker->entity.health = 100.0f;
        f.attacker->addStatusEffect(effect(2, 0.0f), true);
        f.hit(50.0f, 0, false, false, 0.0f, 7);
        const auto& hits = f.world.worldUpdate.hits;
        ASSERT_EQ(hits.size(), 3u);
        EXPECT_EQ(hits[0].targetId, f.attacker->id);
        // Healing is queued as a hit on the attacker with negative damage: −5 is a tenth of the 50
        // and −25 is half of it.
        EXPECT_FLOAT_EQ(hits[0].damage, -5.0f);
        EXPECT_FLOAT_EQ(hits[1].damage, -25.0f);
        // 100 + 5 + 25 = 130, unless the attacker's maximum is lower.
        EXPECT_FLOAT_EQ(f.attacker->entity.health, std::min(130.0f, f.attacker->maxHitPoints()));
        EXPECT_TRUE(f.queuedSound(42)) << "a magic blow sounds 42";
    }
    {
        Fight f; // without an attacker: a flash of 0.5 and nothing of a weapon
        // Called on the world itself, because the attacker has to be null here. The record then
        // carries attacker id 0, no sound is queued, and the target goes from 400 to 370.
        EXPECT_TRUE(f.world.resolveHit(*f.target, nullptr, 30.0f, false, false, 1.0f, {0, 0, 0}, 0, 0, true));
        EXPECT_EQ(f.target->hitFlash(), 0.5f);
        EXPECT_EQ(f.world.worldUpdate.hits.back().attackerId, 0);
        EXPECT_TRUE(f.world.worldUpdate.sounds.empty());
        EXPECT_FLOAT_EQ(f.target->entity.health, 370.0f);
    }
}

} // namespace
} // namespace zarn
