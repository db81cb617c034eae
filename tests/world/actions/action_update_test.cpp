/*
 * Checks how a creature's action plays out step by step, from the time marks and the table that
 * gives an id its handler, over the reach and hit window of a melee strike, to hit records, charge
 * and damage. Tests that step an action set its id and time by hand and call updateCreatureAction,
 * which works on the step beginning at actionTime and leaves moving that time on to the caller.
 * Results are read from worldUpdate and from the creature itself. Only the last test goes through
 * the whole World::update. Times are in milliseconds.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "tests/world/actions/action_test_support.h"
#include "world/actions/action_marks.h"
#include "world/actions/action_table.h"
#include "world/actions/melee_strike.h"

namespace zarn {
namespace {

using test::Arena;

// The arguments are the step's start, its length and the mark. reached counts the start but not
// the end, passed the end but not the start, so a mark on the border of two steps fires in one of
// them only: for 400, passed answers in the step from 384 and reached in the step from 400. A mark
// at 0 therefore needs reached, since no earlier step ends there. everyPeriod compares whole
// milliseconds: 199.5 counts as 199 and 200.1 as 200, which ends a period of 200.
TEST(ActionMarks, ReachedPassedAndPeriods)
{
    struct Case {
        const char* what;
        bool got;
        bool expected;
    };
    using namespace action_marks;
    const Case cases[] = {
        {"a mark at 0 in the first step", reached(0.0f, 16.0f, 0.0f), true},
        {"a mark at 0 never later", reached(16.0f, 16.0f, 0.0f), false},
        {"reached at the step's start", reached(400.0f, 16.0f, 400.0f), true},
        {"reached is not at the step's end", reached(384.0f, 16.0f, 400.0f), false},
        {"passed at the step's end", passed(384.0f, 16.0f, 400.0f), true},
        {"passed is not at the step's start", passed(400.0f, 16.0f, 400.0f), false},
        {"a period ends inside", everyPeriod(190.0f, 16.0f, 200), true},
        {"no period ends inside", everyPeriod(200.0f, 16.0f, 200), false},
        {"whole milliseconds first", everyPeriod(199.5f, 0.6f, 200), true},
        {"counted from a phase start", everyPeriod(440.0f, 16.0f, 200, 250.0f), true},
        {"no period of 0", everyPeriod(0.0f, 16.0f, 0), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.what;
}

TEST(ActionTable, EveryIdHasItsHandlerAndSkill)
{
    const int melee[] = {2,  3,  4,  5,  6,  7,  8,  10, 11, 12, 13, 14, 15, 16, 17, 18,  19,  20,  21,
                         22, 31, 32, 33, 34, 53, 55, 58, 59, 61, 62, 63, 66, 67, 68, 69,  70,  71,  73,
                         75, 76, 77, 78, 79, 95, 96, 97, 100, 103, 116, 139, 148, 158, 159};
    const int tailOnly[] = {0,   1,   30,  36,  54,  57,  72,  80,  81,  86,  87,  88,  89,  90,
                            91,  92,  93,  94,  109, 110, 111, 114, 118, 119, 120, 121, 122, 124,
                            125, 127, 131, 132, 138, 141, 145, 146, 150, 151, 153, 155, 161, 255};
    for (int id : melee)
        EXPECT_EQ(actionTableEntry(id).handler, ActionHandler::melee) << id;
    for (int id : tailOnly)
        EXPECT_EQ(actionTableEntry(id).handler, ActionHandler::none) << id;
    // Counting up to 255 guards the ids that neither list names. Ids 0 to 160 are 161, less the 40
    // tail-only ones gives 121, of which 53 are the melee ids above. An id that gains or loses a
    // handler shifts the sum, so the lists and this number have to change together.
    int handled = 0;
    for (int id = 0; id <= 255; ++id)
        handled += actionTableEntry(id).handler != ActionHandler::none ? 1 : 0;
    EXPECT_EQ(handled, 161 - 40); // the 40 tail-only ids up to 160

    struct Case {
        int id;
        ActionHandler handler;
        const char* skill;
    };
    // A skill key need not be unique (2 and 27 share one), and an id can have a handler without a
    // key, as 4 and 37 do; the null here expects exactly that.
    const Case cases[] = {
        {2, ActionHandler::melee, "SkillAttack"},
        {6, ActionHandler::melee, "SkillPerforate"},
        {148, ActionHandler::melee, "SkillRockFist"},
        {9, ActionHandler::block, "SkillBlock"},
        {27, ActionHandler::shot, "SkillAttack"},
        {160, ActionHandler::shot, "SkillThrowPoisonVial"},
        {37, ActionHandler::charging, nullptr},
        {41, ActionHandler::spellProjectile, "SkillFirebolt"},
        {113, ActionHandler::selfBuff, "SkillBulwark"},
        {149, ActionHandler::hostRequest, "SkillHeroicShout"},
        {157, ActionHandler::rising, nullptr},
        {4, ActionHandler::melee, nullptr},
    };
    for (const Case& c : cases) {
        const ActionTableEntry& e = actionTableEntry(c.id);
        EXPECT_EQ(e.handler, c.handler) << c.id;
        if (c.skill) {
            ASSERT_NE(e.skillKey, nullptr) << c.id;
            EXPECT_STREQ(e.skillKey, c.skill) << c.id;
        } else {
            EXPECT_EQ(e.skillKey, nullptr) << c.id;
        }
    }
}

// The tail is the part that runs whatever the action is: it lowers the cooldowns and raises the
// clock since the last landed strike. A step of 16 takes 100 to 84 and stops 10 at 0. Action time,
// mana and sounds must stay as they were.
TEST(ActionUpdate, AnIdWithoutHandlerRunsOnlyTheTail)
{
    for (uint8_t action : {uint8_t{0}, uint8_t{88}, uint8_t{200}}) {
        Arena a;
        Creature* c = a.add(10, creature_kind::kHostile, 20.5, 20.5);
        c->entity.action = action;
        c->entity.actionTime = 300.0f;
        c->entity.mana = 0.5f;
        c->cooldowns = {{5, 10.0f}, {7, 100.0f}};
        a.world.updateCreatureAction(*c, 16.0f);
        EXPECT_EQ(c->cooldowns[5], 0.0f) << int(action); // never below 0
        EXPECT_EQ(c->cooldowns[7], 84.0f) << int(action);
        EXPECT_EQ(c->timeSinceLandedStrike(), 16.0f) << int(action);
        EXPECT_EQ(c->entity.actionTime, 300.0f) << int(action);
        EXPECT_EQ(c->entity.mana, 0.5f) << int(action);
        EXPECT_TRUE(a.world.worldUpdate.sounds.empty()) << int(action);
    }
    // On a replica only the local player's strike clock runs; the
    // cooldowns run for everyone.
    Arena a;
    a.world.replica = 1;
    // This creature is not the local player, so its strike clock stays at 0 while its cooldown
    // still goes from 100 to 84.
    Creature* other = a.add(10, creature_kind::kHostile, 20.5, 20.5);
    other->cooldowns = {{5, 100.0f}};
    a.world.updateCreatureAction(*other, 16.0f);
    EXPECT_EQ(other->timeSinceLandedStrike(), 0.0f);
    EXPECT_EQ(other->cooldowns[5], 84.0f);
}

// The clock is advanced before it is compared: 3980 + 16 = 3996 keeps the charge, 3990 + 16 = 4006
// drops it to 0. Losing the charge loses the speed of 1.5 as well, and the action time is
// multiplied by that factor, 200 to 300. Code that holds an action time across such a step holds a
// stale value.
TEST(ActionUpdate, TheWeaponChargeFallsFourSecondsAfterTheLastLandedStrike)
{
    struct Case {
        float since;
        int32_t chargeAfter;
        float timeAfter;
    };
    // A Warrior of the first kind at full charge acts at 1.5 times the speed.
    const Case cases[] = {{3980.0f, 30, 200.0f}, {3990.0f, 0, 300.0f}};
    for (const Case& c : cases) {
        Arena a;
        Creature* w = a.add(10, creature_kind::kHostile, 20.5, 20.5);
        w->entity.classId = 1;
        w->entity.weaponCharge = 30;
        ASSERT_FLOAT_EQ(w->haste(), 1.5f);
        w->entity.actionTime = 200.0f;
        w->timeSinceLandedStrike() = c.since;
        a.world.updateCreatureAction(*w, 16.0f);
        EXPECT_EQ(w->entity.weaponCharge, c.chargeAfter) << c.since;
        EXPECT_FLOAT_EQ(w->entity.actionTime, c.timeAfter) << c.since;
    }
}

// reach is in blocks, while forward is a factor of the body's width. Action 21 with a width of 2
// has its centre 1.5 × 2 = 3 blocks ahead and strikes 6.75 blocks around that point. The centre
// kind tells where the measuring starts: ahead of the body, at the point aimed at, or at the
// creature's own position.
TEST(MeleeStrike, ReachAndCentreByAction)
{
    struct Case {
        int32_t action;
        float reach;   // for a body 2 blocks wide
        float forward; // × the width
        MeleeReach::Centre centre;
    };
    const Case cases[] = {
        {2, 4.0f, 1.0f, MeleeReach::ahead},      {20, 4.0f, 1.0f, MeleeReach::ahead},
        {21, 6.75f, 1.5f, MeleeReach::ahead},    {95, 5.25f, 0.0f, MeleeReach::ahead},
        {71, 3.0f, 0.0f, MeleeReach::ahead},     {116, 6.0f, 0.0f, MeleeReach::ahead},
        {97, 8.0f, 0.0f, MeleeReach::ahead},     {33, 3.0f, 0.0f, MeleeReach::aimPoint},
        {34, 5.0f, 0.0f, MeleeReach::aimPoint},  {100, 20.0f, 0.0f, MeleeReach::ahead},
        {139, 3.6f, 0.0f, MeleeReach::ahead},    {158, 9.0f, 0.0f, MeleeReach::position},
        {6, 3.0f, 1.5f, MeleeReach::ahead},      {76, 3.0f, 1.5f, MeleeReach::ahead},
    };
    for (const Case& c : cases) {
        const MeleeReach r = meleeReach(c.action, 2.0f);
        EXPECT_FLOAT_EQ(r.reach, c.reach) << c.action;
        EXPECT_EQ(r.forward, c.forward) << c.action;
        EXPECT_EQ(r.centre, c.centre) << c.action;
    }
}

// p1 and p2 are the lengths of the two phases and t the time within the action. A swing's window
// closes halfway through the second phase and opens 100 earlier, but not before that phase: 400 +
// 150 = 550 gives 450 to 550, while with p2 = 50 the end is 425 and the start is held at 400. Only
// the repeating actions depend on t. A spin at 380 is 280 into its second phase, so its second
// period of 250 begins at 350. Outside the phase start equals end, an empty window.
TEST(MeleeStrike, HitWindows)
{
    struct Case {
        const char* what;
        int32_t action, p1, p2;
        float t;
        int32_t start, end;
    };
    const Case cases[] = {
        {"a swing", 2, 400, 300, 0.0f, 450, 550},
        {"a short swing keeps within its phases", 2, 400, 50, 0.0f, 400, 425},
        {"a late opening", 69, 400, 300, 0.0f, 500, 550},
        {"the whole second phase", 148, 400, 300, 0.0f, 400, 700},
        {"from a fifth on", 103, 400, 500, 0.0f, 500, 900},
        {"a spin's first period", 95, 100, 1000, 100.0f, 100, 200},
        {"a spin's second period", 95, 100, 1000, 380.0f, 350, 450},
        {"a spin before its second phase", 95, 100, 1000, 50.0f, 100, 100},
        {"a spin after it", 95, 100, 1000, 1100.0f, 100, 100},
        {"thirds of the phase", 6, 100, 900, 450.0f, 400, 500},
        {"twelfths of the phase", 32, 0, 1200, 250.0f, 200, 300},
    };
    for (const Case& c : cases) {
        const HitWindow w = hitWindow(c.action, c.p1, c.p2, c.t);
        EXPECT_EQ(w.start, c.start) << c.what;
        EXPECT_EQ(w.end, c.end) << c.what;
    }
}

// An attacker facing +y from (20.5, 20.5) and a target in its way.
struct Duel : Arena {
    Duel(uint8_t action, double targetY = 22.5)
    {
        attacker = add(10, creature_kind::kHostile, 20.5, 20.5);
        attacker->entity.action = action;
        target = add(20, creature_kind::kCharacter, 20.5, targetY);
    }
    // Runs the action from its start to its end as the tick would.
    void runAction(float dt = 16.0f)
    {
        // The end is read once, before the first step. The loop goes on until one step has begun
        // at or after it, so whatever is settled late in the action is still seen.
        const float end = static_cast<float>(attacker->actionDuration());
        while (attacker->entity.actionTime < end + dt) {
            world.updateCreatureAction(*attacker, dt);
            attacker->entity.actionTime += dt;
        }
    }
    // Counts over all steps so far, as nothing empties the hit list between them. The kind is
    // checked because a bonus for evading is also a record on the target, though no blow landed.
    int normalHitsOnTarget() const
    {
        int n = 0;
        for (const HitRecord& h : hitsOn(target->id))
            n += h.kind == hit_kind::normal ? 1 : 0;
        return n;
    }
    Creature* attacker = nullptr;
    Creature* target = nullptr;
};

TEST(MeleeStrike, ReachIsStrictAtTheTargetsEdge)
{
    // Action 2 of a body 1 wide: reach 2 around a centre 1 block ahead. A
    // target 0.625 wide adds 0.4375: Rt = 2.4375.
    for (int64_t inside : {0, 1}) {
        Duel d(2);
        d.target->entity.appearance.scale[0] = 0.625f;
        // The border is 20.5 + 1 + 2.4375 = 23.9375 blocks, a whole number of units (1568768), so
        // the conversion does not blur it. Exactly there the target is missed; one unit nearer,
        // 1/65536 of a block, it is struck.
        d.target->entity.position.y = test::blocksAt(0, 20.5 + 1.0 + 2.4375, 0).y - inside;
        const HitWindow w = hitWindow(2, d.attacker->actionFirstPhase(), d.attacker->actionSecondPhase(), 0.0f);
        // A step that begins at the window's end still strikes, so this single step is enough.
        d.attacker->entity.actionTime = static_cast<float>(w.end);
        d.world.updateCreatureAction(*d.attacker, 16.0f);
        EXPECT_EQ(d.normalHitsOnTarget(), inside ? 1 : 0) << "units inside " << inside;
    }
}

TEST(MeleeStrike, TheStrikeCentreLiesAheadOnTheAimPointOrOnTheCreature)
{
    // A creature 2 blocks behind (y 18.5) and one 10 blocks ahead (y 30.5) of
    // an attacker at y 20.5 facing +y.
    struct Case {
        const char* what;
        uint8_t action;
        bool aimAhead;
        bool behindStruck;
        bool farStruck;
    };
    // The swing's centre is at y 21.5, 3 blocks from the creature behind and 9 from the far one,
    // both too far for a reach of 2 plus the target's share. The fire swirl leaves out the near
    // creature, because its centre moves away to the aim point.
    const Case cases[] = {
        {"a swing reaches ahead", 2, false, false, false},
        {"a whirl reaches around", 12, false, true, false},
        {"a fire swirl burns where it aims", 31, true, false, true},
    };
    for (const Case& c : cases) {
        Duel d(c.action, 18.5);
        Creature* far = d.add(30, creature_kind::kCharacter, 20.5, 30.5);
        // The aim is an offset from the creature, not a place in the world: 20.5 + 10 = 30.5,
        // where the far creature stands.
        if (c.aimAhead)
            d.attacker->aimVector() = {0.0f, 10.0f, 0.0f};
        d.runAction();
        EXPECT_EQ(d.normalHitsOnTarget() > 0, c.behindStruck) << c.what;
        EXPECT_EQ(!d.hitsOn(far->id).empty(), c.farStruck) << c.what;
    }
}

TEST(MeleeStrike, ATargetIsStruckOncePerWindowAndAgainEachPeriod)
{
    Duel swing(2);
    swing.runAction();
    EXPECT_EQ(swing.normalHitsOnTarget(), 1);

    // The spin strikes every 250 ms of its second phase.
    Duel spin(95, 21.5);
    const int32_t p2 = spin.attacker->actionSecondPhase();
    // With fewer than two periods the count below could not tell a repeated strike from a single
    // one.
    ASSERT_GE(p2, 500);
    spin.runAction();
    // Rounds up, as a period that has begun also strikes: a second phase of 1000 gives 4 hits, one
    // of 1100 gives 5.
    EXPECT_EQ(spin.normalHitsOnTarget(), (p2 + 249) / 250);
}

TEST(MeleeStrike, AnEvaderGetsItsBonusAndAKindFourRecord)
{
    // The window of action 7 ends between two steps, so the evader is
    // settled once after it.
    Duel d(7);
    const HitWindow w = hitWindow(7, d.attacker->actionFirstPhase(), d.attacker->actionSecondPhase(), 0.0f);
    ASSERT_NE(w.end % 16, 0);
    EntityData& rogue = d.target->entity;
    rogue.classId = 4;
    rogue.specialization = 1;
    // Only the attacker is stepped in this test, so the target's timer does not run down while the
    // action lasts.
    d.target->dodgeTimer() = 5000.0f;
    d.runAction();
    EXPECT_EQ(d.normalHitsOnTarget(), 0);
    const auto records = d.hitsOn(d.target->id);
    // Exactly one record shows that the evader is paid once, although the window may cover several
    // steps. The set of evaders must be empty afterwards, or the same dodge could be paid again.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records.front().kind, hit_kind::specialisationBonus);
    EXPECT_EQ(records.front().damage, 0.0f);
    EXPECT_EQ(records.front().attackerId, d.attacker->id);
    EXPECT_EQ(rogue.mana, 0.25f);
    EXPECT_NE(d.target->findStatusEffect(11), nullptr);
    EXPECT_TRUE(d.attacker->evadeSet.empty());
}

TEST(MeleeStrike, AStrikeThatStruckNothingDropsTheChargeAfterItsSecondPhase)
{
    Arena a;
    Creature* w = a.add(10, creature_kind::kHostile, 20.5, 20.5);
    w->entity.action = 2;
    w->entity.classId = 1;
    w->entity.weaponCharge = 30;
    // Read while the charge is still full, because the phase lengths belong to the speed that the
    // charge gives.
    const float p12 = static_cast<float>(w->actionFirstPhase() + w->actionSecondPhase());
    float t = 0.0f;
    // Stops before the step that reaches the end of the second phase. If that end were 700, the
    // last step here would begin at 672 and the one after the loop, from 688 to 704, would pass
    // it.
    while (t + 16.0f < p12) {
        w->entity.actionTime = t;
        // Held at 0 so that the four-second rule cannot take the charge; only the missed strike
        // can.
        w->timeSinceLandedStrike() = 0.0f;
        a.world.updateCreatureAction(*w, 16.0f);
        ASSERT_EQ(w->entity.weaponCharge, 30) << t;
        t += 16.0f;
    }
    w->entity.actionTime = t;
    a.world.updateCreatureAction(*w, 16.0f);
    EXPECT_EQ(w->entity.weaponCharge, 0);
    EXPECT_FLOAT_EQ(w->entity.actionTime, t * 1.5f);
}

TEST(MeleeStrike, AMarkAtZeroIsReachedInTheFirstStepOnly)
{
    // A ranger's kick draws full power and half the stamina at its start.
    Arena a;
    Creature* c = a.add(10, creature_kind::kHostile, 20.5, 20.5);
    c->entity.action = 22;
    a.world.updateCreatureAction(*c, 16.0f);
    EXPECT_EQ(c->actionPower(), 1.0f);
    EXPECT_EQ(c->stamina, 0.5f);
    // A value the mark would overwrite: were it to fire again, the power would be back at 1 and
    // more stamina would be gone.
    c->actionPower() = 0.25f;
    c->entity.actionTime = 16.0f;
    a.world.updateCreatureAction(*c, 16.0f);
    EXPECT_EQ(c->actionPower(), 0.25f);
    EXPECT_EQ(c->stamina, 0.5f);
}

TEST(MeleeStrike, AReplicaBreaksNoBlocksAndStrikesOnlyForItsLocalPlayer)
{
    struct Case {
        const char* what;
        bool replica;
        bool attackerIsLocal;
        int hits;
        bool blocksBreak;
    };
    const Case cases[] = {
        {"host", false, false, 1, true},
        {"replica, another's strike", true, false, 0, false},
        {"replica, the local player's", true, true, 1, false},
    };
    for (const Case& c : cases) {
        Duel d(2);
        d.world.replica = c.replica ? 1 : 0;
        if (c.attackerIsLocal) {
            // The kinds are swapped along with the role, so that the two remain enemies and a
            // missing hit can only come from the replica rule.
            d.attacker->entity.kind = creature_kind::kPlayer;
            d.target->entity.kind = creature_kind::kHostile;
            d.world.localPlayer = d.attacker;
        }
        // Stands beside the line from attacker to target, so it does not shield the target.
        // Placing it adds nothing to blockChanges; an entry there comes from the strike.
        d.world.setBlockAt(22, 21, 11, Block(90, 90, 90, BlockType::rock, 0x01, 0));
        d.attacker->cooldowns = {{5, 1000.0f}};
        d.runAction();
        EXPECT_EQ(d.normalHitsOnTarget(), c.hits) << c.what;
        EXPECT_EQ(d.world.worldUpdate.blockChanges.size(), c.blocksBreak ? 1u : 0u) << c.what;
        EXPECT_LT(d.attacker->cooldowns[5], 1000.0f) << c.what;
    }
}

TEST(ActionRoad, AnAttackBecomesAHitRecordAndDamageThroughTheTick)
{
    Arena a;
    Creature* me = test::addLocalPlayer(a.world, 1, 20.5, 20.5);
    me->entity.position.z = test::blocksAt(0, 0, 10.5).z;
    me->entity.health = 100.0f;
    // The previous action must be long over for startAttack to take a new one.
    me->entity.actionTime = 10000.0f; // long idle
    Creature* monster = a.add(500, creature_kind::kHostile, 20.5, 22.0);
    const float before = monster->entity.health;
    ASSERT_TRUE(me->startAttack(false));
    ASSERT_EQ(actionTableEntry(me->entity.action).handler, ActionHandler::melee);
    bool struck = false;
    // Allows 200 steps of 16, or 3.2 seconds, and stops at the first tick with the record. Damage
    // and threat must therefore be in place by the end of that same tick.
    for (int step = 0; step < 200 && !struck; ++step) {
        a.world.update(16.0f);
        for (const HitRecord& h : a.world.worldUpdate.hits)
            struck = struck || (h.attackerId == me->id && h.targetId == monster->id);
    }
    ASSERT_TRUE(struck);
    EXPECT_LT(monster->entity.health, before);
    EXPECT_GT(monster->threat[me->id], 0.0f);
}

} // namespace
} // namespace zarn
