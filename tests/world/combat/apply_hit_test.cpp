/*
 * Sends single hit records through applyHit and checks the effects: health and timers on the
 * target, threat and last opponents on those around, and the threat and kill records collected in
 * worldUpdate. Negative damage heals, and attacker 0 stands for no creature. Each case starts from
 * a new Fight, whose target has 400 health. Creatures added by hand must be in the world before
 * the hit, because its effects spread to them too.
 */
#include <gtest/gtest.h>

#include "tests/world/combat/combat_test_support.h"

namespace zarn {
namespace {

using test::Fight;
using test::makeCreature;

HitRecord blow(int64_t attacker, int64_t target, float damage)
{
    HitRecord h;
    h.attackerId = attacker;
    h.targetId = target;
    h.damage = damage;
    return h;
}

TEST(ApplyHit, ABlowRaisesThreatAndCallsNearbyAllies)
{
    Fight f;
    World& w = f.world;
    f.attacker->entity.kind = creature_kind::kPlayer;
    f.target->entity.kind = creature_kind::kHostile;
    // The target stands at x 1, so ally is 4 blocks away, farAlly 9 and busyAlly 1.
    Creature* ally = makeCreature(30, creature_kind::kHostile, 5.0, 0.0, 10.0);
    Creature* farAlly = makeCreature(31, creature_kind::kHostile, 10.0, 0.0, 10.0);
    Creature* busyAlly = makeCreature(32, creature_kind::kHostile, 2.0, 0.0, 10.0);
    // An entry for the attacker already exists here, so the call for help must leave it at 3 and
    // not reset it to 0.5.
    busyAlly->threat[f.attacker->id] = 3.0f;
    // The world takes ownership; the raw pointers remain usable for the checks while the creatures
    // stay in it.
    for (Creature* c : {ally, farAlly, busyAlly})
        w.addCreature(std::unique_ptr<Creature>(c));
    test::addLocalPlayer(w, 1, 500.0, 0.0);

    w.applyHit(blow(f.attacker->id, f.target->id, 10.0f));

    EXPECT_FLOAT_EQ(f.target->entity.health, 390.0f);
    EXPECT_FLOAT_EQ(f.target->threat[f.attacker->id], 20.01f) << "a player's plain blow: 2 x damage + 0.01";
    EXPECT_EQ(f.attacker->hitCounts()[f.target->id], 1.0f);
    EXPECT_EQ(f.attacker->lastOpponentId, f.target->id);
    EXPECT_EQ(f.target->lastOpponentId, f.attacker->id);
    EXPECT_EQ(ally->threat[f.attacker->id], 0.5f);
    EXPECT_EQ(farAlly->threat.count(f.attacker->id), 0u) << "9 blocks from the target";
    EXPECT_EQ(busyAlly->threat[f.attacker->id], 3.0f);
    const auto& threats = w.worldUpdate.threats;
    // One record is for the target and one for the ally that joined; the far and the busy ally add
    // none.
    ASSERT_EQ(threats.size(), 2u);
    EXPECT_EQ(threats[0].holderId, f.target->id);
    EXPECT_FLOAT_EQ(threats[0].threat, 20.01f);
    EXPECT_EQ(threats[1].holderId, ally->id);
    EXPECT_EQ(threats[1].threat, 0.5f);

    // The list is emptied first so that the check below sees only what this call queues.
    w.worldUpdate.threats.clear();
    f.target->entity.health = 0.0f;
    w.queueThreat(*f.attacker, *f.target);
    EXPECT_TRUE(w.worldUpdate.threats.empty()) << "nothing for the dead";
}

TEST(ApplyHit, AppliedRecordsByKind)
{
    struct Case {
        const char* what;
        uint8_t kind;
        int32_t stun;
        int32_t knockback;
        float health;
        float stunTimer;
        float knockbackTimer;
    };
    // A new target has stunTimer −3000 and timerB 0, so those values mean the timer was left
    // alone. Knockback lands in timerB; the bonus kind carries it without damage or stun.
    const Case cases[] = {
        {"normal", hit_kind::normal, 1500, 600, 390.0f, 1500.0f, 600.0f},
        {"blocked: nothing", hit_kind::blocked, 1500, 600, 400.0f, -3000.0f, 0.0f},
        {"evaded: threat only", hit_kind::evaded, 1500, 600, 400.0f, -3000.0f, 0.0f},
        {"bonus: no damage", hit_kind::specialisationBonus, 1500, 600, 400.0f, -3000.0f, 600.0f},
    };
    for (const Case& c : cases) {
        Fight f;
        HitRecord h = blow(f.attacker->id, f.target->id, 10.0f);
        h.kind = c.kind;
        h.stunTime = c.stun;
        h.knockbackTime = c.knockback;
        f.world.applyHit(h);
        EXPECT_FLOAT_EQ(f.target->entity.health, c.health) << c.what;
        EXPECT_EQ(f.target->entity.stunTimer, c.stunTimer) << c.what;
        EXPECT_EQ(f.target->entity.timerB, c.knockbackTimer) << c.what;
    }
    Fight f; // a heal is capped at the maximum
    f.target->entity.health = 10.0f;
    f.world.applyHit(blow(0, f.target->id, -1.0e6f));
    EXPECT_EQ(f.target->entity.health, f.target->maxHitPoints());
    Fight sleeper; // a blow wakes a sleeper, stunned
    sleeper.target->entity.action = 88;
    // The blow sets no stunTime of its own, yet the stun is 3000: waking supplies it.
    sleeper.world.applyHit(blow(0, sleeper.target->id, 1.0f));
    EXPECT_EQ(sleeper.target->entity.action, 0);
    EXPECT_EQ(sleeper.target->entity.stunTimer, 3000.0f);
}

TEST(ApplyHit, DeathLeavesKillRecordsAndForgetsTheVictim)
{
    struct Case {
        const char* what;
        std::vector<int64_t> holders; // threat map of the victim
        int32_t race;
        int32_t sound;
    };
    const Case cases[] = {
        {"nobody fought it", {}, 500, 27},
        {"two fought it", {10, 30}, 500, 27},
        {"race 285", {}, 285, 45},
    };
    for (const Case& c : cases) {
        Fight f;
        World& w = f.world;
        Creature* other = makeCreature(30, creature_kind::kHostile, 3.0, 0.0, 10.0);
        Creature* pet = makeCreature(40, creature_kind::kPeaceful, 1.0, 1.0, 10.0);
        w.addCreature(std::unique_ptr<Creature>(other));
        w.addCreature(std::unique_ptr<Creature>(pet));
        Creature& victim = *f.target;
        victim.petId = pet->id;
        victim.entity.race = c.race;
        // Holders enter with zero threat: having an entry is enough to get a kill record, whatever
        // its amount.
        for (int64_t id : c.holders)
            victim.threat[id] = 0.0f;
        // References to the victim and to its pet are planted on both creatures, since the two
        // deaths must each be cleared from them.
        other->lastOpponentId = victim.id;
        f.attacker->lastOpponentId = pet->id;
        other->threat[victim.id] = 1.0f;
        other->threat[pet->id] = 1.0f;

        w.applyHit(blow(0, victim.id, 1000.0f));

        EXPECT_EQ(victim.entity.health, 0.0f) << c.what;
        EXPECT_EQ(pet->entity.health, 0.0f) << c.what;
        EXPECT_TRUE(f.queuedSound(c.sound)) << c.what;
        const auto& kills = w.worldUpdate.kills;
        // Without holders one record with holder 0 is still left, so the death does not go
        // unreported.
        if (c.holders.empty()) {
            ASSERT_EQ(kills.size(), 1u) << c.what;
            EXPECT_EQ(kills[0].holderId, 0) << c.what;
        } else {
            ASSERT_EQ(kills.size(), c.holders.size()) << c.what;
            for (size_t i = 0; i < kills.size(); ++i)
                EXPECT_EQ(kills[i].holderId, c.holders[i]) << c.what;
        }
        // Together with the size checks this shows that the pet's death adds no kill record of its
        // own.
        for (const KillRecord& k : kills)
            EXPECT_EQ(k.victimId, victim.id) << c.what;
        EXPECT_EQ(other->lastOpponentId, 0) << c.what;
        EXPECT_EQ(f.attacker->lastOpponentId, 0) << c.what;
        EXPECT_TRUE(other->threat.empty()) << c.what;
    }
}

TEST(ApplyHit, HealingDrawsTheThreatOfTheHealedsFoes)
{
    Fight f;
    World& w = f.world;
    Creature* healer = makeCreature(50, creature_kind::kCharacter, 2.0, 0.0, 10.0);
    w.addCreature(std::unique_ptr<Creature>(healer));
    // This entry is what makes the attacker a foe of the healed; the heal of 5 then gives it 0.5
    // threat toward the healer.
    f.attacker->threat[f.target->id] = 4.0f; // the hostile fights the target
    f.target->entity.health = 10.0f;
    w.applyHit(blow(healer->id, f.target->id, -5.0f));
    EXPECT_FLOAT_EQ(f.target->entity.health, 15.0f);
    EXPECT_FLOAT_EQ(f.attacker->threat[healer->id], 0.5f);
    ASSERT_FALSE(w.worldUpdate.threats.empty());
    EXPECT_EQ(w.worldUpdate.threats[0].holderId, f.attacker->id);
}

} // namespace
} // namespace zarn
