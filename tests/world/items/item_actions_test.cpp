/*
 * Checks eating, drinking, carrying, throwing, digging, recall and the end of a life by giving a
 * creature an action number and stepping it through World::updateCreatureAction. A test fills in
 * the fields the action reads, such as the item in use, the action time or a carrier id, then
 * looks at health, positions, effects and the events queued in worldUpdate. runAction moves the
 * action time on by itself; where direct calls follow one another, the test sets the time between
 * them. Queued events pile up over the steps, so a count covers the whole run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/rules/item_rules.h"
#include "tests/world/items/item_test_support.h"

namespace zarn {
namespace {

using test::Arena;
using test::blocks;
using test::blocksAt;
using test::runAction;
using test::soundCount;

Item itemOf(uint8_t type, int32_t subtype, uint8_t rarity = 0)
{
    Item item;
    item.type = type;
    item.subtype = subtype;
    item.rarity = rarity;
    return item;
}

// One pulse falls per 200 ms and carries share × 200 / duration of the maximum health. For the
// hostile creature on the 5,000 ms food that is 0.5 × 200 / 5,000, so 25 pulses of 2 %.
TEST(ConsumeItem, FoodHealsItsWholeAmountInPulsesOverItsDuration)
{
    struct Case {
        Item food;
        uint8_t kind;
        float share; // of the maximum health, over the whole duration
    };
    const Case cases[] = {
        {itemOf(1, 1, 4), creature_kind::kPlayer, 1.0f},  // 5,000 ms: 25 pulses of 4 %
        {itemOf(1, 1, 4), creature_kind::kHostile, 0.5f},
        {itemOf(1, 2, 0), creature_kind::kPlayer, 1.0f},  // 9,000 ms
        {itemOf(1, 3, 0), creature_kind::kCharacter, 0.5f}, // 500 ms: 2 pulses of 20 %
    };
    for (const Case& c : cases) {
        Arena a;
        Creature* eater = a.add(100, c.kind, 30.5, 30.5);
        if (c.kind == creature_kind::kPlayer)
            a.world.localPlayer = eater;
        eater->entity.action = 84;
        eater->entity.itemInUse = c.food;
        const float max = eater->maxHitPoints();
        eater->entity.health = 1.0f;
        const int duration = healDuration(c.food);
        // The extra 1,000 ms would show up pulses that go on after the duration.
        runAction(a.world, *eater, static_cast<float>(duration) + 1000.0f);
        const auto heals = a.hitsOn(100);
        // The integer division drops a pulse that is not complete: 500 / 200 gives 2, so the
        // character gets 40 % of its maximum health out of a share of 50 %.
        ASSERT_EQ(heals.size(), static_cast<size_t>(duration / 200)) << duration;
        const float pulse = max * c.share * 200.0f / static_cast<float>(duration);
        for (const HitRecord& h : heals) {
            // Healing is recorded as a hit with negative damage and no attacker. The record holds
            // a full pulse even where the health has less room left, as in the last pulse of a
            // player's full heal.
            EXPECT_EQ(h.attackerId, -1);
            EXPECT_NEAR(h.damage, -pulse, 1e-3f);
        }
        const float healed = pulse * static_cast<float>(heals.size());
        EXPECT_NEAR(eater->entity.health, std::min(1.0f + healed, max), max * 1e-4f) << duration;
        // The sound comes half as often as the pulses: 12 times in 5,000 ms, once in 500 ms.
        EXPECT_EQ(soundCount(a.world, 47), static_cast<size_t>(duration / 400));
    }
}

// Starts one point below the maximum, so the cap on health is what decides the result and not the
// size of the heal.
TEST(ConsumeItem, HealingStopsAtTheMaximum)
{
    Arena a;
    Creature* eater = a.add(100, creature_kind::kHostile, 30.5, 30.5);
    eater->entity.action = 84;
    eater->entity.itemInUse = itemOf(1, 1, 4);
    eater->entity.health = eater->maxHitPoints() - 1.0f;
    runAction(a.world, *eater, 6000.0f);
    EXPECT_FLOAT_EQ(eater->entity.health, eater->maxHitPoints());
}

// Subtypes 1 to 6 give the effect of type 22 + subtype, and a subtype outside that range (0 and 9
// here) falls back to type 22. The value is 1.2 for types 22 to 25 and 0 for 26 to 28.
TEST(ConsumeItem, PotionsGiveTheirEffectOnce)
{
    struct Case {
        int32_t subtype;
        uint8_t type;
        float value;
    };
    const Case cases[] = {{1, 23, 1.2f}, {2, 24, 1.2f}, {3, 25, 1.2f}, {4, 26, 0.0f},
                          {5, 27, 0.0f}, {6, 28, 0.0f}, {0, 22, 1.2f}, {9, 22, 1.2f}};
    for (const Case& c : cases) {
        Arena a;
        Creature* drinker = a.add(100, creature_kind::kHostile, 30.5, 30.5);
        StatusEffect poison;
        poison.type = 29;
        poison.time = 1000.0f;
        // The poison shows which potion cures. Stepping the action does not run effects down, so
        // its time is still 1,000 after 3,000 ms unless the potion changed it.
        drinker->addStatusEffect(poison, true);
        drinker->entity.action = 85;
        drinker->entity.itemInUse = itemOf(28, c.subtype);
        runAction(a.world, *drinker, 3000.0f);
        const StatusEffect* got = drinker->findStatusEffect(c.type);
        ASSERT_NE(got, nullptr) << c.subtype;
        EXPECT_FLOAT_EQ(got->value, c.value);
        EXPECT_FLOAT_EQ(got->time, 600000.0f);
        // Subtype 5 cures by setting the poison's time to 0; the effect stays in the list, which
        // is why it can still be looked up here.
        EXPECT_EQ(drinker->findStatusEffect(29)->time, c.subtype == 5 ? 0.0f : 1000.0f) << c.subtype;
        const auto& events = a.world.worldUpdate.statusEffects;
        // Counts only events in which the drinker is both creature and subject, so a second dose
        // or one credited to another creature fails the test.
        const auto given = std::count_if(events.begin(), events.end(), [&](const StatusEffectEvent& ev) {
            return ev.type == c.type && ev.creatureId == 100 && ev.subjectId == 100 && ev.replace == 0;
        });
        EXPECT_EQ(given, 1) << c.subtype;
        EXPECT_EQ(soundCount(a.world, 47), 1u);
        EXPECT_TRUE(a.hitsOn(100).empty());
    }
}

// The eater is not the local player, so on a replica its meal neither heals it nor queues a sound.
TEST(ConsumeItem, NothingOnAReplicaForAnotherCreature)
{
    Arena a;
    a.world.replica = 1;
    Creature* eater = a.add(100, creature_kind::kHostile, 30.5, 30.5);
    eater->entity.action = 84;
    eater->entity.itemInUse = itemOf(1, 1);
    eater->entity.health = 1.0f;
    runAction(a.world, *eater, 2000.0f);
    EXPECT_FLOAT_EQ(eater->entity.health, 1.0f);
    EXPECT_TRUE(a.world.worldUpdate.sounds.empty());
}

// Action 128 reads the carrier id and action 129 the link id. If that field holds the creature's
// own id, a single step ends the action and clears both ids.
TEST(Carrying, ACreatureNamingItselfLetsGo)
{
    struct Case {
        uint8_t action;
        bool viaCarrier;
    };
    for (const Case& c : {Case{128, true}, Case{129, false}}) {
        Arena a;
        Creature* me = a.add(100, creature_kind::kHostile, 30.5, 30.5);
        me->entity.action = c.action;
        me->entity.actionTime = 500.0f;
        (c.viaCarrier ? me->carrierId() : me->linkId()) = 100;
        a.world.updateCreatureAction(*me, 16.0f);
        EXPECT_EQ(me->entity.action, 0) << int{c.action};
        EXPECT_EQ(me->carrierId(), 0);
        EXPECT_EQ(me->linkId(), 0);
    }
}

// Outside a replica the pick-up takes the carried creature out of action 130 and plays sound 48.
// On a replica both are left out, while the carrier stays in action 128 either way.
TEST(Carrying, PickingUpEndsTheCarriedOnesRecovery)
{
    for (bool replica : {false, true}) {
        Arena a;
        a.world.replica = replica ? 1 : 0;
        Creature* carrier = a.add(100, creature_kind::kHostile, 30.5, 30.5);
        Creature* carried = a.add(101, creature_kind::kHostile, 30.5, 30.5, 13.0);
        carrier->entity.action = 128;
        carrier->entity.actionTime = 40.0f;
        carrier->carrierId() = 101;
        carrier->linkId() = 101;
        carried->entity.action = 130;
        a.world.updateCreatureAction(*carrier, 16.0f);
        EXPECT_EQ(carried->entity.action, replica ? 130 : 0);
        EXPECT_EQ(soundCount(a.world, 48), replica ? 0u : 1u);
        EXPECT_EQ(carrier->entity.action, 128);
    }
}

// The push is the thrower's own velocity plus 10 ahead and 5 up. Facing −x with velocity (1, 2, 0)
// that makes (1 − 10, 2, 5) = (−9, 2, 5).
TEST(Carrying, AThrowSendsTheCarriedAheadAndUp)
{
    Arena a;
    Creature* thrower = a.add(100, creature_kind::kHostile, 30.5, 30.5);
    Creature* thrown = a.add(101, creature_kind::kHostile, 30.5, 30.5, 13.0);
    thrower->entity.action = 129;
    thrower->entity.actionTime = 40.0f;
    thrower->entity.rotation[2] = 90.0f; // facing −x
    thrower->entity.velocity = {1.0f, 2.0f, 0.0f};
    thrower->linkId() = 101;
    a.world.updateCreatureAction(*thrower, 16.0f);
    EXPECT_NEAR(thrown->entity.pushVelocity[0], 1.0f - 10.0f, 1e-4f);
    EXPECT_NEAR(thrown->entity.pushVelocity[1], 2.0f, 1e-4f);
    EXPECT_NEAR(thrown->entity.pushVelocity[2], 5.0f, 1e-4f);
    ASSERT_EQ(soundCount(a.world, 15), 1u);
    EXPECT_EQ(a.world.worldUpdate.sounds[0].emitterId, 100);
    EXPECT_GE(a.world.worldUpdate.sounds[0].pitch, 2.0f);
    EXPECT_EQ(thrower->entity.action, 129);
    // The throw itself does not end the action; it runs on until its time is up, which is the case
    // by 2,001 ms.
    thrower->entity.actionTime = 2001.0f;
    a.world.updateCreatureAction(*thrower, 16.0f);
    EXPECT_EQ(thrower->entity.action, 0);
}

TEST(Digging, TheSproutItCarriesStartsGrowingOnce)
{
    Arena a;
    Creature* digger = a.add(100, creature_kind::kHostile, 30.5, 30.5);
    Creature* sprout = a.add(101, creature_kind::kObject, 31.5, 30.5);
    sprout->entity.race = 302;
    digger->entity.action = 154;
    digger->carrierId() = 101;
    // The last step taken here starts at 1,792 ms and leaves the action time at 1,808, so the
    // direct call below is the first step past 1,800 ms and the one that starts the growth.
    runAction(a.world, *digger, 1800.0f);
    EXPECT_EQ(sprout->progress(), 0);
    EXPECT_FALSE(a.world.worldUpdate.particleBursts.empty());
    a.world.updateCreatureAction(*digger, 16.0f);
    digger->entity.actionTime += 16.0f;
    EXPECT_EQ(sprout->progress(), 1);
    EXPECT_EQ(sprout->entity.action, 153);
    // Clearing the sprout's action makes a second start visible, as it would put 153 back.
    sprout->entity.action = 0;
    a.world.updateCreatureAction(*digger, 16.0f);
    EXPECT_EQ(sprout->entity.action, 0) << "once only";
}

TEST(Recall, ThePlayerAndItsPetGoToTheHomeCell)
{
    Arena a;
    a.world.initialise(123, "");
    Creature* me = test::addLocalPlayer(a.world, 1, 30.5, 30.5);
    Creature* pet = a.add(-5, creature_kind::kCompanion, 31.5, 30.5);
    me->petId = -5;
    me->homeCell() = {-3, 7};
    me->entity.action = 117;
    const float p1 = static_cast<float>(me->actionFirstPhase());
    // Stops short of the end of the first phase to show that nobody moves early; the next run
    // carries on from the same action time and crosses it.
    runAction(a.world, *me, p1 - 16.0f);
    EXPECT_EQ(me->entity.position, blocksAt(30.5, 30.5, 0.0));
    runAction(a.world, *me, p1 + 100.0f);
    // Cells are 16 blocks wide and positions hold 65,536 units a block. The arrival point lies 6
    // blocks into the cell along x and 8 along y, so cell (−3, 7) gives block (−42, 120).
    const WorldPosition home{(-3 * 16 + 6) * 65536, (7 * 16 + 8) * 65536,
                             int64_t{a.world.cellBaseHeight(-3, 7, 0)} * 65536};
    EXPECT_EQ(me->entity.position, home);
    EXPECT_EQ(pet->entity.position, home);
}

TEST(LifeEnds, AtTheEndOfTheFirstPhaseForTheLocalPlayerOnly)
{
    Arena a;
    Creature* me = test::addLocalPlayer(a.world, 1, 30.5, 30.5);
    Creature* other = a.add(100, creature_kind::kHostile, 31.5, 30.5);
    for (Creature* c : {me, other}) {
        c->entity.health = 100.0f;
        c->entity.action = 133;
        // Eight milliseconds before the end of the phase, so that the one step of 16 ms passes
        // over it.
        c->entity.actionTime = static_cast<float>(c->actionFirstPhase()) - 8.0f;
        a.world.updateCreatureAction(*c, 16.0f);
    }
    EXPECT_EQ(me->entity.health, 0.0f);
    EXPECT_EQ(other->entity.health, 100.0f);
}

} // namespace
} // namespace zarn
