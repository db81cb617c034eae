/*
 * Tests creature actions by number: summoning, teleporting, taming, healing, requests to the host
 * and a mana channel. Each test builds an arena, writes an action and its time straight into a
 * creature, runs single 16 ms updates and reads the outcome from creatures, status effects and the
 * world's update lists. Effects happen when the action time reaches a mark, so the chosen starting
 * time decides what a test sees. Marks are mostly computed from the action's phase lengths, so the
 * tests follow those lengths if they change.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/world/actions/action_test_support.h"
#include "world/combat/hit_record.h"

namespace zarn::test {
namespace {

// Milliseconds per update. Tests that aim at a mark start on it or less than one step before it,
// so a single update is enough.
constexpr float step = 16.0f;

// Sets only these two fields and leaves the rest of the creature alone, so no start condition or
// cost applies here. Calling it again rewinds the action for another try.
void startAction(Creature& c, uint8_t action, float t)
{
    c.entity.action = action;
    c.entity.actionTime = t;
}

// Positions are fixed point with 65536 units to a block: a z of 688128 reads as 10.5.
float heightOf(const Creature& c) { return static_cast<float>(c.entity.position.z) / 65536.0f; }
float xOf(const Creature& c) { return static_cast<float>(c.entity.position.x) / 65536.0f; }

int countBoundTo(const World& w, int64_t id)
{
    return static_cast<int>(std::count_if(w.creatures.begin(), w.creatures.end(),
                                          [&](const auto& c) { return c->carrierId() == id; }));
}

TEST(Summoning, AtMostThreeSummonsAndAFourthAttemptLeavesNoTrace)
{
    Arena a;
    Creature* summoner = a.add(5, creature_kind::kHostile, 20.0, 20.0);
    summoner->summonMode = 0;
    summoner->summonKinds = {28};
    summoner->entity.level = 7;
    summoner->entity.faction = 4;
    // The summon happens at the end of the first phase. Each attempt puts the time back on that
    // mark, since an action left to run on would have passed it.
    const float p1 = static_cast<float>(summoner->actionFirstPhase(101));
    for (int attempt = 0; attempt < 4; ++attempt) {
        startAction(*summoner, 101, p1);
        a.world.updateCreatureAction(*summoner, step);
    }
    EXPECT_EQ(countBoundTo(a.world, summoner->id), 3);
    // The summoner and three summons. Together with the count above, this shows that the fourth
    // attempt did not leave an unbound creature behind either.
    EXPECT_EQ(a.world.creatures.size(), 4u);
    for (const auto& c : a.world.creatures) {
        if (c.get() == summoner)
            continue;
        EXPECT_LT(c->id, 0);
        EXPECT_EQ(c->entity.race, 28);
        EXPECT_EQ(c->entity.kind, creature_kind::kHostile);
        // Level 7 and faction 4 were set on the summoner, so finding them here shows they are
        // handed down.
        EXPECT_EQ(c->entity.level, 7);
        EXPECT_EQ(c->entity.faction, 4);
        EXPECT_EQ(c->aiFlags, 176);
        EXPECT_EQ(c->entity.appearance.flags & 0x800u, 0x800u);
        EXPECT_EQ(c->entity.appearance.flags & 0x200u, 0u);
        EXPECT_FLOAT_EQ(c->entity.health, c->maxHitPoints());
    }
}

// Mode 1 takes the summoner's own race, 43. Mode 2 takes the race of the last opponent, 96, but
// falls back to 43 when that creature is not in the world. Mode 0 gives 37 here, where the test
// sets no summonKinds.
TEST(Summoning, ModesChooseWhoseLooksTheSummonTakes)
{
    struct Case {
        int32_t mode;
        bool opponentHere;
        int32_t race;
    };
    const Case cases[] = {{1, true, 43}, {2, true, 96}, {2, false, 43}, {0, true, 37}};
    for (const Case& c : cases) {
        Arena a;
        Creature* summoner = a.add(5, creature_kind::kCompanion, 20.0, 20.0);
        summoner->entity.race = 43;
        summoner->summonMode = c.mode;
        summoner->lastOpponentId = 9;
        if (c.opponentHere)
            a.add(9, creature_kind::kHostile, 25.0, 20.0)->entity.race = 96;
        startAction(*summoner, 102, static_cast<float>(summoner->actionFirstPhase(102)));
        a.world.updateCreatureAction(*summoner, step);
        // A new creature goes to the end of the list. The carrier check must stop the test on
        // failure, because the last entry would then be the summoner or the opponent and the
        // remaining checks would describe the wrong creature.
        const Creature& made = *a.world.creatures.back();
        ASSERT_EQ(made.carrierId(), summoner->id) << c.mode;
        EXPECT_EQ(made.entity.race, c.race) << c.mode << " " << c.opponentHere;
        EXPECT_EQ(made.entity.kind, creature_kind::kCompanion);
        EXPECT_EQ(made.aiFlags, 4096);
    }
}

TEST(Teleport, LandsOnTheNearestFreeSpotAndSpendsManaEvenWhenBlocked)
{
    for (bool tooBig : {false, true}) {
        Arena a;
        Creature* mage = a.add(5, creature_kind::kHostile, 20.0, 20.0);
        mage->entity.mana = 1.0f;
        // The aim is relative to the body: 10 blocks along x from 20 gives a goal at x = 30.
        mage->aimVector() = {10.0f, 0.0f, 0.0f};
        if (tooBig) // no spot near the goal holds this body
            mage->entity.appearance.scale = {30.0f, 30.0f, 30.0f};
        startAction(*mage, 51, static_cast<float>(mage->actionFirstPhase(51)));
        a.world.updateCreatureAction(*mage, step);
        // Mana goes from 1 to 0 in both cases; being blocked does not refund it, it only leaves
        // the body where it was.
        EXPECT_EQ(mage->entity.mana, 0.0f) << tooBig;
        EXPECT_NEAR(xOf(*mage), tooBig ? 20.0f : 30.0f, 1e-3f) << tooBig;
        EXPECT_NEAR(heightOf(*mage), 10.5f, 1e-3f) << tooBig;
    }
}

TEST(Teleport, LowersToTheGroundButNeverIntoWater)
{
    for (bool pool : {false, true}) {
        Arena a;
        // Replaces the top five blocks of ground, z 5 to 9, in 13 × 13 columns around the landing
        // point (30, 20). The margin of six blocks keeps the spot well inside the pit or pool.
        for (int32_t x = 24; x < 37; ++x)
            for (int32_t y = 14; y < 27; ++y)
                for (int32_t z = 5; z < 10; ++z)
                    a.world.findZone(0, 0)->columnAt(x, y)->blocks[static_cast<size_t>(z)] =
                        pool ? Block(40, 80, 200, BlockType::water, 0, 0) : airBlock;
        Creature* mage = a.add(5, creature_kind::kHostile, 20.0, 20.0, 10.5);
        mage->entity.mana = 1.0f;
        mage->aimVector() = {10.0f, 0.0f, 2.0f}; // toward a point in the air
        startAction(*mage, 51, static_cast<float>(mage->actionFirstPhase(51)));
        a.world.updateCreatureAction(*mage, step);
        EXPECT_NEAR(xOf(*mage), 30.0f, 1e-3f);
        // Over the pool it stops on the surface; over the dug pit it sinks
        // to the pit's floor.
        EXPECT_NEAR(heightOf(*mage), pool ? 10.5f : 5.5f, 1e-3f) << pool;
        // The recorded fall start must move with the body. Left at 10.5, it would stand five
        // blocks above the pit's floor.
        EXPECT_NEAR(mage->fallStartHeight, heightOf(*mage), 1e-3f);
    }
}

// A wolf that meets the conditions for taming: its last opponent is the tamer, who is using an
// item of type 21 whose subtype, 28, equals the wolf's race. Tests spoil one of these to see
// taming refused. The world owns both creatures; the pointers only refer to them.
struct Taming : Arena {
    Taming()
    {
        tamer = add(1, creature_kind::kPlayer, 20.0, 20.0);
        wolf = add(300, creature_kind::kHostile, 22.0, 20.0);
        wolf->entity.race = 28;
        wolf->lastOpponentId = tamer->id;
        tamer->entity.itemInUse.type = 21;
        tamer->entity.itemInUse.subtype = 28;
    }

    void attempt()
    {
        // One millisecond before the end of the first phase, so the step crosses the mark once and
        // counts as exactly one try.
        startAction(*wolf, 126, static_cast<float>(wolf->actionFirstPhase(126)) - 1.0f);
        world.updateCreatureAction(*wolf, step);
    }

    Creature* tamer = nullptr;
    Creature* wolf = nullptr;
};

TEST(BeingTamed, FiveTriesWithinFiveSecondsMakeAPet)
{
    Taming t;
    for (int i = 0; i < 4; ++i)
        t.attempt();
    EXPECT_EQ(t.wolf->id, 300);
    // Each try adds 0.2, so four give 0.8 and the fifth reaches the 1.0 that completes the taming.
    EXPECT_NEAR(t.wolf->findStatusEffect(7)->value, 0.8f, 1e-5f);
    EXPECT_EQ(t.wolf->entity.weaponCharge, 4);
    t.attempt();
    EXPECT_LT(t.wolf->id, 0);
    EXPECT_EQ(t.wolf->entity.kind, creature_kind::kPeaceful);
    EXPECT_EQ(t.wolf->carrierId(), t.tamer->id);
    EXPECT_EQ(t.tamer->petId, t.wolf->id);
    // The same object lives on under its new negative id, so pointers to it stay good while
    // lookups by 300 find nothing. The old id is also entered among the dead creatures.
    EXPECT_EQ(t.world.getCreature(t.wolf->id), t.wolf);
    EXPECT_EQ(t.world.getCreature(300), nullptr);
    EXPECT_TRUE(t.world.worldState.deadCreatures.contains(300));
    // The last effect 7 holds the progress; this one names the new owner.
    EXPECT_EQ(t.wolf->statusEffects.back().type, 7);
    EXPECT_EQ(t.wolf->statusEffects.back().value, 1.0f);
    EXPECT_EQ(t.wolf->statusEffects.back().sourceId, t.tamer->id);
    // Each try told the tamer how far it got.
    std::vector<float> told;
    for (const HitRecord& h : t.world.worldUpdate.hits)
        if (h.kind == hit_kind::taming && h.targetId == t.tamer->id)
            told.push_back(h.damage);
    ASSERT_EQ(told.size(), 5u);
    EXPECT_NEAR(told[0], 0.2f, 1e-5f);
    EXPECT_EQ(told[4], 1.0f);
}

// Progress is kept in the status effect itself. After three tries it would be 0.6, but with the
// effect gone the next try starts again at 0.2 instead of reaching 0.8.
TEST(BeingTamed, ProgressIsForgottenOnceTheEffectIsGone)
{
    Taming t;
    for (int i = 0; i < 3; ++i)
        t.attempt();
    t.wolf->statusEffects.clear(); // more than five seconds since the last try
    t.attempt();
    EXPECT_NEAR(t.wolf->findStatusEffect(7)->value, 0.2f, 1e-5f);
}

TEST(BeingTamed, OnlyTheFoodOfThisRaceTames)
{
    struct Case {
        uint8_t type;
        int32_t subtype;
        bool replica;
    };
    // In turn: food for another race, the wrong item type, no item, and the right food in a world
    // marked as a replica. None may leave progress or send a hit record.
    const Case cases[] = {{21, 29, false}, {11, 28, false}, {0, 0, false}, {21, 28, true}};
    for (const Case& c : cases) {
        Taming t;
        t.tamer->entity.itemInUse.type = c.type;
        t.tamer->entity.itemInUse.subtype = c.subtype;
        t.world.replica = c.replica ? 1 : 0;
        t.attempt();
        EXPECT_EQ(t.wolf->findStatusEffect(7), nullptr) << int{c.type} << " " << c.subtype;
        EXPECT_TRUE(t.world.worldUpdate.hits.empty());
    }
}

TEST(HealingStream, HealsTheCasterAndEndsWhenManaRunsOut)
{
    Arena a;
    Creature* healer = a.add(5, creature_kind::kHostile, 20.0, 20.0);
    // Four and six blocks from the healer, on either side of the stream's reach.
    Creature* friendNear = a.add(6, creature_kind::kHostile, 24.0, 20.0);
    Creature* friendFar = a.add(7, creature_kind::kHostile, 26.0, 20.0);
    healer->entity.health = friendNear->entity.health = friendFar->entity.health = 10.0f;
    healer->entity.mana = 1.0f;
    const float p1 = static_cast<float>(healer->actionFirstPhase(135));
    const float p2 = static_cast<float>(healer->actionSecondPhase(135));
    // A pulse comes every sixteenth of the whole action, cut to a whole number: a length of 1000
    // would give 62, not 62.5. The cut must match the action's own, or the start below could miss
    // the mark.
    const float period = static_cast<float>(static_cast<int32_t>((p1 + p2) * 0.0625f));
    ASSERT_GT(period, 1.0f);
    startAction(*healer, 135, period - 1.0f);
    a.world.updateCreatureAction(*healer, step);
    EXPECT_GT(healer->entity.health, 10.0f);
    EXPECT_GT(friendNear->entity.health, 10.0f);
    EXPECT_EQ(friendFar->entity.health, 10.0f);
    // One pulse costs 1/32 of full mana, 0.03125.
    EXPECT_FLOAT_EQ(healer->entity.mana, 1.0f - 1.0f / 32.0f);

    // Less than one pulse costs, so the update moves the time straight to the end of the second
    // phase, with no step added on top.
    healer->entity.mana = 0.01f;
    startAction(*healer, 135, period + 1.0f);
    a.world.updateCreatureAction(*healer, step);
    EXPECT_EQ(healer->entity.actionTime, p1 + p2);
}

TEST(HostRequests, SkillsAskTheHostAtTheirMarks)
{
    struct Case {
        uint8_t action;
        bool summoned;
        uint8_t kind; // 0: nothing asked
    };
    const Case cases[] = {
        {143, false, Interaction::shadowClones},
        {143, true, 0}, // a clone makes no clones
        {149, false, Interaction::heroicShout},
        {144, false, Interaction::waterBubble},
    };
    for (const Case& c : cases) {
        Arena a;
        Creature* caster = a.add(5, creature_kind::kHostile, 20.0, 20.0);
        if (c.summoned)
            caster->entity.appearance.flags |= 0x800;
        const int32_t p1 = caster->actionFirstPhase(c.action);
        // Action 143 asks at its very start, 149 at the end of its first phase, and 144 at an
        // eighth of that phase. The division is done in integers before the conversion, and
        // starting 1 earlier lets the step cross the mark.
        const float t = c.action == 143 ? 0.0f : c.action == 149 ? static_cast<float>(p1)
                                                                  : static_cast<float>(p1 / 8) - 1.0f;
        startAction(*caster, c.action, t);
        a.world.updateCreatureAction(*caster, step);
        if (c.kind == 0) {
            EXPECT_TRUE(caster->interactions.empty()) << int{c.action};
        } else {
            ASSERT_EQ(caster->interactions.size(), 1u) << int{c.action};
            EXPECT_EQ(caster->interactions.front().kind, c.kind);
            EXPECT_EQ(caster->interactions.front().index, -1);
        }
    }
}

TEST(SupportActions, StartsOfDashRetreatAndSelfBuffs)
{
    Arena a;
    Creature* c = a.add(5, creature_kind::kHostile, 20.0, 20.0);
    // At time 0 the first update applies the start effects: full stealth, and stamina at 0.
    startAction(*c, 52, 0.0f);
    a.world.updateCreatureAction(*c, step);
    EXPECT_EQ(c->entity.stealth, 1.0f);
    EXPECT_EQ(c->stamina, 0.0f);

    startAction(*c, 113, 0.0f);
    a.world.updateCreatureAction(*c, step);
    EXPECT_TRUE(a.queuedSound(96));
    EXPECT_TRUE(c->cooldowns.contains(113));

    // Past its start nothing is spent again.
    c->stamina = 1.0f;
    startAction(*c, 50, 100.0f);
    a.world.updateCreatureAction(*c, step);
    EXPECT_EQ(c->stamina, 1.0f);
}

TEST(ManaChannel, ChargesAndHealsTheLinkedCreatureEveryFifthOfASecond)
{
    Arena a;
    Creature* c = a.add(5, creature_kind::kHostile, 20.0, 20.0);
    Creature* linked = a.add(6, creature_kind::kHostile, 22.0, 20.0);
    linked->entity.health = 10.0f;
    c->linkId() = linked->id;
    c->entity.faction = 5;
    // From 190 the step ends at 206 and crosses the 200 ms mark, so one heal falls due. The charge
    // instead grows with elapsed time: 16 × 0.0002 = 0.0032.
    startAction(*c, 29, 190.0f);
    a.world.updateCreatureAction(*c, step);
    EXPECT_NEAR(c->charge(), 16.0f * 0.0002f, 1e-6f);
    ASSERT_EQ(a.world.worldUpdate.particleBursts.size(), 1u);
    EXPECT_EQ(a.world.worldUpdate.particleBursts[0].colour[1], 1.0f);
    EXPECT_NEAR(linked->entity.health, 10.0f + 0.1f * linked->maxHitPoints(), 1e-2f);
}

} // namespace
} // namespace zarn::test
