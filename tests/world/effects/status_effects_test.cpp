/*
 * Pushes status effects onto one side of a Fight, or starts them through applySkillEffect and
 * applyStatusEffect, then steps that creature with updateConditions and checks what the steps
 * leave behind. The results show in three places: the creature's own health and effect list, the
 * hit records, and the effect records queued in worldUpdate. Those records pile up across steps,
 * so a count covers the whole life of a Fight, and each case builds a new one to start from empty
 * lists. Times and steps are in milliseconds.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/world/combat/combat_test_support.h"

namespace zarn {
namespace {

using test::Fight;
using test::makeCreature;

using test::effect;

int countHitsBy(const World& w, int64_t attacker, uint8_t kind = hit_kind::normal)
{
    int n = 0;
    for (const HitRecord& h : w.worldUpdate.hits)
        n += h.attackerId == attacker && h.kind == kind;
    return n;
}

// A hit falls each time the remaining time drops past a multiple of 400, with 0 left out. From
// 3000 the marks are 2800, 2400 and so on down to 400, which makes 7; 200 steps of 16 cover 3200
// ms, so the effect is also gone by the end. Starting on 400 and landing on 0 passes no mark,
// while 401 falls to 385 in its first step and hits once.
TEST(StatusEffects, AWoundHitsAtEveryCrossingOf400Milliseconds)
{
    struct Case {
        const char* what;
        float time;
        float step;
        int steps;
        int hits;
    };
    const Case cases[] = {
        {"3,000 ms in steps of 16", 3000.0f, 16.0f, 200, 7},
        {"reaching exactly 0 does not act", 400.0f, 400.0f, 1, 0},
        {"400 crossed once", 401.0f, 16.0f, 30, 1},
    };
    for (const Case& c : cases) {
        Fight f;
        f.target->statusEffects.push_back(effect(4, 2.0f, c.time, f.attacker->id));
        for (int i = 0; i < c.steps; ++i)
            f.world.updateConditions(*f.target, c.step);
        EXPECT_EQ(countHitsBy(f.world, f.attacker->id), c.hits) << c.what;
        EXPECT_EQ(f.target->findStatusEffect(4), nullptr) << c.what;
    }
    Fight f; // a wound whose source is gone still hurts, without an attacker
    f.target->statusEffects.push_back(effect(4, 2.0f, 401.0f, 999));
    f.world.updateConditions(*f.target, 16.0f);
    EXPECT_EQ(countHitsBy(f.world, 0), 1);
}

TEST(StatusEffects, ExpiryEndsLivesAndValuesEndTheirOwn)
{
    Fight f;
    Creature& c = *f.target;
    // Three ways to end or stay: type 15 goes from 10 to -6 ms and takes the creature's health
    // with it, type 30 stays although its time is already negative, and type 31 goes with 900 ms
    // left because its value is almost nothing.
    c.statusEffects = {effect(15, 0.0f, 10.0f), effect(30, 0.5f, -100.0f), effect(31, 0.000001f, 900.0f)};
    f.world.updateConditions(c, 16.0f);
    EXPECT_EQ(c.entity.health, 0.0f) << "a summoned copy's time ran out";
    EXPECT_TRUE(f.world.worldUpdate.hits.empty()) << "no hit record, no loot";
    ASSERT_EQ(c.statusEffects.size(), 1u);
    EXPECT_EQ(c.statusEffects.front().type, 30) << "kept by its value, not its time";
    f.world.updateConditions(c, 16.0f);
    EXPECT_TRUE(c.statusEffects.empty()) << "the dead lose their effects";
}

TEST(StatusEffects, HealingOverTimeIsRecordedButNotApplied)
{
    Fight f;
    Creature& c = *f.target;
    c.entity.health = 10.0f;
    // One step takes the time from 1010 to 994 and yields one record under source 77. The amount
    // is the value times the largest health; the record carries it as negative damage, and the
    // health rises by the same amount, capped at the maximum.
    c.statusEffects.push_back(effect(17, 0.1f, 1010.0f, 77));
    f.world.updateConditions(c, 16.0f);
    const float heal = 0.1f * c.maxHitPoints();
    ASSERT_EQ(countHitsBy(f.world, 77), 1);
    EXPECT_FLOAT_EQ(f.world.worldUpdate.hits.back().damage, -heal);
    EXPECT_FLOAT_EQ(c.entity.health, std::min(10.0f + heal, c.maxHitPoints()));
}

TEST(StatusEffects, TheGroupBonusFollowsTheFightingPlayers)
{
    struct Case {
        int players;
        float bonus; // 0: none
    };
    for (const Case& c : {Case{1, 0.0f}, Case{2, 1.5f}, Case{3, 2.0f}}) {
        Fight f;
        for (int i = 0; i < c.players; ++i) {
            Creature* p = makeCreature(100 + i, creature_kind::kPlayer, 2.0, 0.0, 10.0);
            f.world.addCreature(std::unique_ptr<Creature>(p));
            f.target->threat[p->id] = 0.0f; // any value counts
        }
        // A dead player stays in the threat table with a high value, yet must not raise the bonus:
        // with two living players it is still 1.5, not 2.
        Creature* dead = makeCreature(200, creature_kind::kPlayer, 2.0, 0.0, 10.0);
        dead->entity.health = 0.0f;
        f.world.addCreature(std::unique_ptr<Creature>(dead));
        f.target->threat[dead->id] = 5.0f;
        f.world.updateConditions(*f.target, 16.0f);
        const StatusEffect* bonus = f.target->findStatusEffect(32);
        ASSERT_EQ(bonus != nullptr, c.bonus > 0.0f) << c.players;
        if (!bonus)
            continue;
        EXPECT_EQ(bonus->value, c.bonus) << c.players;
        EXPECT_EQ(f.world.worldUpdate.statusEffects.size(), 1u) << c.players;
        // The second step finds the same fighters, so the bonus must be recognised as already
        // present and no further record queued.
        f.world.updateConditions(*f.target, 16.0f);
        EXPECT_EQ(f.world.worldUpdate.statusEffects.size(), 1u) << c.players << ": not queued twice";
    }
}

// A creature carrying group bonuses from several creatures, whose product
// passes the float range, and one running out: its health and largest
// health stay finite numbers through the steps.
TEST(StatusEffects, StepsKeepHealthFiniteUnderPiledBonuses)
{
    for (const float health : {1.0f, 50.0f, 3.0e38f}) {
        Fight f;
        Creature& c = *f.target;
        // Four factors of 1e10 already make 1e40, past the float limit of about 3.4e38. The
        // effects are spread over sources 100 to 103, and the first one's 16 ms are used up by the
        // first step, so the maximum is also worked out while the set changes.
        for (int i = 0; i < 64; ++i)
            c.statusEffects.push_back(effect(32, 1.0e10f, i == 0 ? 16.0f : 10000.0f, 100 + i % 4));
        c.entity.health = health;
        for (int step = 0; step < 3; ++step) {
            f.world.updateConditions(c, 16.0f);
            EXPECT_TRUE(std::isfinite(c.maxHitPoints())) << health << ", step " << step;
            EXPECT_TRUE(std::isfinite(c.entity.health)) << health << ", step " << step;
            EXPECT_LE(c.entity.health, c.maxHitPoints()) << health << ", step " << step;
        }
    }
}

TEST(StatusEffects, SkillEffectsAndCancelling)
{
    struct Case {
        int32_t action;
        uint8_t type;
        float value; // < 0: four times the spell power
        float time;
        uint8_t replace;
    };
    const Case cases[] = {
        {113, 1, 0.5f, 10000.0f, 1},
        {115, 6, -1.0f, 30000.0f, 1},
        {146, 16, 2.0f, 10000.0f, 1},
        {112, 12, 2.0f, 10000.0f, 1},
        {109, 3, 0.0f, 20000.0f, 0},
        {141, 13, 0.0f, 20000.0f, 1},
        {114, 2, 0.0f, 10000.0f, 1},
    };
    for (const Case& c : cases) {
        Fight f;
        Creature& me = *f.attacker;
        // Every case starts stunned, so that the check at the end of the loop can show that action
        // 113 alone clears the stun.
        me.entity.stunTimer = 500.0f;
        const int32_t cooldown = f.world.applySkillEffect(me, c.action);
        EXPECT_EQ(cooldown, me.skillCooldown(c.action));
        EXPECT_EQ(me.cooldowns[c.action], static_cast<float>(cooldown));
        const StatusEffect* e = me.findStatusEffect(c.type);
        ASSERT_NE(e, nullptr) << c.action;
        EXPECT_FLOAT_EQ(e->value, c.value < 0.0f ? 4.0f * me.spellPower(false) : c.value) << c.action;
        EXPECT_EQ(e->time, c.time) << c.action;
        EXPECT_EQ(e->sourceId, me.id) << c.action;
        ASSERT_EQ(f.world.worldUpdate.statusEffects.size(), 1u) << c.action;
        EXPECT_EQ(f.world.worldUpdate.statusEffects[0].replace, c.replace) << c.action;
        EXPECT_EQ(me.entity.stunTimer, c.action == 113 ? 0.0f : 500.0f) << c.action;
    }
    Fight f;
    EXPECT_EQ(f.world.applySkillEffect(*f.attacker, 55), f.attacker->skillCooldown(55));
    EXPECT_TRUE(f.attacker->statusEffects.empty()) << "outside the table: only the cooldown";
    EXPECT_TRUE(f.world.worldUpdate.statusEffects.empty());

    f.world.cancelStatusEffect(*f.attacker, 12);
    EXPECT_TRUE(f.world.worldUpdate.statusEffects.empty()) << "nothing to cancel";
    f.world.applyStatusEffect(*f.attacker, effect(12, 2.0f, 5000.0f), true);
    // Cancelling does not erase the effect: it sets the time to 0 and queues a second record with
    // time 0, after the one from applying it. The entry itself stays in the list until
    // updateConditions runs.
    f.world.cancelStatusEffect(*f.attacker, 12);
    ASSERT_EQ(f.world.worldUpdate.statusEffects.size(), 2u);
    EXPECT_EQ(f.world.worldUpdate.statusEffects[1].time, 0.0f);
    EXPECT_EQ(f.attacker->findStatusEffect(12)->time, 0.0f) << "removed by the next step";
    f.world.updateConditions(*f.attacker, 16.0f);
    EXPECT_EQ(f.attacker->findStatusEffect(12), nullptr);
}

} // namespace
} // namespace zarn
