/*
 * Runs the fight step on flat ground and reads what it did from the fighter's own fields. A
 * typical case places a hostile and a target east of it, and enters the target in threat so that
 * the choice of target is already made. An action time of 0 after a pass means that an action was
 * just started; jumps, leaps and dodges show in the velocity, a chase in followId. Random choices
 * are covered by seeding before each pass and gathering the outcomes over many seeds, so an
 * expected set says both what must occur and what must not.
 */
#include <gtest/gtest.h>

#include "core/random/crt_random.h"
#include "tests/world/ai/fight_fixture.h"

#include <cmath>
#include <functional>
#include <set>
#include <string>

// What a creature does once its target is within reach: taming, the attack
// sets of some races, casting, leaping, dodging, and the Wraith's ways.
namespace zarn {
namespace {

using Fight = test::FightGround;
namespace kind = creature_kind;

constexpr int kBaitAction = 86;
constexpr int kWindUp = 126; // the tamed creature's five wind-ups

// A monster of race 19 with a player one block east offering it bait.
struct Taming : Fight {
    Creature& m = monster(1, 20.5, 20.5);
    Creature& player = creature(2, kind::kPlayer, 21.5, 20.5);
    Taming()
    {
        player.entity.action = kBaitAction;
        player.entity.itemInUse.type = 21;
        // The subtype has to equal the race of the monster, 19; one of the cases below offers 20
        // and is refused.
        player.entity.itemInUse.subtype = 19;
        m.threat[2] = 1.0f;
        finishAction(m);
    }
};

TEST(CreatureTaming, BaitWindsTheCreatureUpFiveTimesThenTamesItToTheGiver)
{
    struct Case {
        const char* name;
        int action;
        int counter;
        bool tamed;
        int counterAfter;
    };
    // The count is kept in weaponCharge. This pass does not raise it: 3 stays 3 when another
    // wind-up starts, while the 9 found after action 7 falls to 0 because no wind-up came just
    // before. Taming takes a count of 5 together with a wind-up that has just finished.
    const Case cases[] = {
        {"first wind-up", 0, 0, false, 0},
        {"another wind-up counts on", kWindUp, 3, false, 3},
        {"a different action in between starts the count again", 7, 9, false, 0},
        {"the fifth wind-up done: tamed", kWindUp, 5, true, 5},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Taming f;
        f.m.statusEffects.push_back({7, 2.0f, 4000.0f, {}, 9}); // a running effect of the kind taming ends
        f.m.entity.action = static_cast<uint8_t>(k.action);
        // The length of an action depends on which one it is, so this has to come after the action
        // is set.
        f.finishAction(f.m);
        f.m.entity.weaponCharge = k.counter;
        EXPECT_TRUE(f.fight(f.m));
        EXPECT_EQ(f.m.baitGiverId, 2);
        EXPECT_EQ(f.m.entity.weaponCharge, k.counterAfter);
        const StatusEffect* tamed = f.m.findStatusEffect(8);
        ASSERT_EQ(tamed != nullptr, k.tamed);
        if (!k.tamed) {
            EXPECT_EQ(f.m.entity.action, kWindUp);
            EXPECT_EQ(f.m.entity.actionTime, 0.0f);
            continue;
        }
        EXPECT_EQ(tamed->sourceId, 2);
        EXPECT_EQ(tamed->time, 20000.0f);
        const auto& events = f.world.worldUpdate.statusEffects;
        ASSERT_EQ(events.size(), 2u);
        EXPECT_EQ(events[0].type, 7);
        EXPECT_EQ(events[0].time, 0.0f) << "the running effect is ended first";
        EXPECT_EQ(events[1].type, 8);
    }
}

TEST(CreatureTaming, SomeCreaturesTakeNoBait)
{
    struct Case {
        const char* name;
        std::function<void(Taming&)> setUp;
        bool tames;
    };
    // Being carried bars taming unless flag 0x800 is set, which is why the two carried rows differ
    // only in it. The last row moves the player from 21.5 to 24.5, 4 blocks from the monster.
    const Case cases[] = {
        {"a plain monster", [](Taming&) {}, true},
        {"a carried one marked as tameable", [](Taming& f) { f.m.carrierId() = 5; f.m.entity.appearance.flags |= 0x800; }, true},
        {"a carried one", [](Taming& f) { f.m.carrierId() = 5; }, false},
        {"a boss", [](Taming& f) { f.m.entity.appearance.flags |= appearance_flag::kBoss; }, false},
        {"a greater boss", [](Taming& f) { f.m.entity.appearance.flags |= appearance_flag::kGreaterBoss; }, false},
        {"one already tamed", [](Taming& f) { f.m.statusEffects.push_back({8, 0.0f, 5000.0f, {}, 7}); }, false},
        {"bait for another race", [](Taming& f) { f.player.entity.itemInUse.subtype = 20; }, false},
        {"bait held out of reach", [](Taming& f) { f.player.entity.position.x += 3 * fixedOne; }, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Taming f;
        k.setUp(f);
        f.fight(f.m);
        EXPECT_EQ(f.m.baitGiverId != 0, k.tames);
        EXPECT_EQ(f.m.entity.action == kWindUp, k.tames);
    }
}

// Runs passes from many seeds over a fighter one block from its target and
// collects the actions it starts.
std::set<int> actionsStarted(Fight& f, Creature& m, int from, int seeds = 64)
{
    std::set<int> started;
    for (int seed = 1; seed <= seeds; ++seed) {
        // Every seed starts from the same point: the old action over, no speed and no running
        // dodge. Without the reset, what one seed set off would shape the next one. The threat and
        // the fixture's state do carry over.
        m.entity.action = static_cast<uint8_t>(from);
        f.finishAction(m);
        m.entity.velocity = {0.0f, 0.0f, 0.0f};
        m.dodgeTimer() = 0.0f;
        zarn::srand(static_cast<unsigned>(seed));
        f.fight(m);
        // finishAction left the time above zero, so 0 can only come from an action the fight
        // started. Comparing action numbers would miss a restart of the same action.
        if (m.entity.actionTime == 0.0f)
            started.insert(m.entity.action);
    }
    return started;
}

TEST(CreatureFight, RacesWithTheirOwnAttackSetsDrawFromIt)
{
    struct Case {
        const char* name;
        int race;
        std::array<int16_t, 8> models;
        int from;
        std::set<int> expected;
    };
    const std::array<int16_t, 8> none{-1, -1, -1, -1, -1, -1, -1, -1};
    // The part models decide which attacks join the draw. The hammer puts 105 in place of 95 for
    // the RuneGiant, 2856 adds 77 to the plain Saurian's set and 2852 adds 72. A Saurian that has
    // just done 74 or 72 does not draw the same one again, so that number drops out of its row.
    const Case cases[] = {
        {"Mammoth", 116, none, 0, {70, 74, 75}},
        {"RuneGiant", 118, none, 0, {7, 8, 21, 95}},
        {"RuneGiant with the rune hammer", 118, {2873, -1, -1, -1, -1, -1, -1, -1}, 0, {7, 8, 21, 105}},
        {"plain Saurian", 119, none, 0, {69, 74, 75}},
        {"plain Saurian just done with 74", 119, none, 74, {69, 75}},
        {"armed Saurian", 119, {2867, -1, 2862, -1, 2859, 2870, -1, -1}, 0, {70, 71, 74, 76, 78, 79}},
        {"Saurian with a tail club", 119, {-1, -1, -1, -1, 2856, -1, -1, -1}, 0, {69, 74, 75, 77}},
        {"Saurian that sometimes grabs", 119, {-1, -1, -1, -1, 2852, -1, -1, -1}, 0, {69, 72, 74, 75}},
        {"Saurian that sometimes grabs, grabbing", 119, {-1, -1, -1, -1, 2852, -1, -1, -1}, 72, {69, 74, 75}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Fight f;
        Creature& m = f.monster(1, 20.5, 20.5);
        f.creature(2, kind::kPlayer, 21.5, 20.5);
        m.threat[2] = 1.0f;
        m.entity.race = static_cast<uint16_t>(k.race);
        m.entity.appearance.partModels = k.models;
        EXPECT_EQ(actionsStarted(f, m, k.from), k.expected);
    }
}

TEST(CreatureFight, ARaceSetWaitsForTheCurrentActionToEnd)
{
    Fight f;
    Creature& m = f.monster(1, 20.5, 20.5);
    f.creature(2, kind::kPlayer, 21.5, 20.5);
    m.threat[2] = 1.0f;
    m.entity.race = 116;
    m.entity.action = 70;
    m.entity.actionTime = 100.0f;
    EXPECT_TRUE(f.fight(m));
    EXPECT_EQ(m.entity.action, 70);
    EXPECT_EQ(m.entity.actionTime, 100.0f);
}

TEST(CreatureFight, ACasterCastsItsSpecialOnlyWithManaToSpare)
{
    // The two values lie on either side of 0.5, and only the higher one lets the special 105 join
    // the ordinary 104. Ten blocks is within a caster's reach, so the pass casts and does not
    // chase.
    for (float mana : {0.4f, 1.0f}) {
        SCOPED_TRACE(mana);
        Fight f;
        Creature& m = f.monster(1, 20.5, 20.5);
        f.creature(2, kind::kPlayer, 30.5, 20.5); // casters reach 50 blocks
        m.threat[2] = 1.0f;
        m.entity.classId = 151;
        m.entity.mana = mana;
        m.entity.appearance.flags |= appearance_flag::kGreaterBoss;
        const std::set<int> attackOnly{104};
        const std::set<int> both{104, 105};
        EXPECT_EQ(actionsStarted(f, m, 0, 32), mana > 0.5f ? both : attackOnly);
    }
}

TEST(CreatureFight, ACasterLeadsItsAimWhileCastingAndCirclesWhileChannelling)
{
    struct Case {
        const char* name;
        int action;
        float sinceFirstPhase; // action time − the action's first phase, before the pass's 40 ms
        double gap;            // blocks east of the caster
        enum { takesTargetAimPoint, aimsAtOwnAimPoint, circles, aimsStraight } aim;
    };
    // Held and loosed are one millisecond apart. The pass's own 40 ms counts: at 40 past the first
    // phase the caster still follows the target, at 41 it does not.
    const Case cases[] = {
        {"the bolt not yet loosed takes the target's aim point", 31, 40.0f, 10.0, Case::takesTargetAimPoint},
        {"once loosed it keeps to the point it took", 31, 41.0f, 10.0, Case::aimsAtOwnAimPoint},
        {"channelling farther than 5 blocks circles", 29, 100.0f, 10.0, Case::circles},
        {"channelling within 5 blocks aims straight", 29, 100.0f, 4.0, Case::aimsStraight},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Fight f;
        Creature& m = f.monster(1, 20.5, 20.5);
        Creature& t = f.creature(2, kind::kPlayer, 20.5 + k.gap, 20.5);
        m.threat[2] = 1.0f;
        m.entity.classId = 151;
        m.entity.mana = 0.0f;
        m.entity.appearance.flags |= appearance_flag::kGreaterBoss;
        m.entity.action = static_cast<uint8_t>(k.action);
        m.entity.actionTime = static_cast<float>(m.actionFirstPhase()) + k.sinceFirstPhase;
        t.aimPoint = f.at(30.5, 25.5, 1.0);
        m.aimPoint = f.at(20.5, 40.5, 0.9);
        EXPECT_TRUE(f.fight(m));
        const Vec3f aim = m.aimVector();
        const float g = static_cast<float>(k.gap);
        switch (k.aim) {
        case Case::takesTargetAimPoint:
            EXPECT_EQ(m.aimPoint, t.aimPoint);
            EXPECT_NEAR(aim[0], g, 1e-4f);
            break;
        case Case::aimsAtOwnAimPoint:
            EXPECT_NEAR(aim[0], 0.0f, 1e-4f);
            EXPECT_NEAR(aim[1], 20.0f, 1e-4f);
            break;
        case Case::circles: {
            // The aim runs round the target on a circle of radius 1.5 at 0.005 radians per
            // millisecond, which is one turn in about 1,257 ms.
            const float angle = 0.005f * m.entity.actionTime;
            EXPECT_NEAR(aim[0], g + 1.5f * std::cos(angle), 1e-4f);
            EXPECT_NEAR(aim[1], 1.5f * std::sin(angle), 1e-4f);
            break;
        }
        case Case::aimsStraight:
            EXPECT_NEAR(aim[0], g, 1e-4f);
            EXPECT_NEAR(aim[1], 0.0f, 1e-4f);
            break;
        }
    }
}

TEST(CreatureFight, DragonsAndHoppersJumpOrLeapUpCloseAndDragonsBreatheFarther)
{
    enum Outcome { jumps, leaps, breathes, bites, waits };
    struct Case {
        const char* name;
        int race;
        uint32_t looks;
        double gap;     // blocks east
        double above;   // blocks the fighter stands above its target
        float actionTime;
        std::set<Outcome> expected;
        float jump = 0.0f; // upward speed of a jump
    };
    const uint32_t hopper = 0x2 | 0x10;
    // An action time of 2000 is not enough to act and 2500 is. Distance picks the dragon's move:
    // at 5 and 7 blocks it jumps or leaps, at 10 it breathes. Standing 3 blocks above the target
    // rules out the hopper's jump but not its leap. The jump speed is left at 0 in rows where no
    // jump is expected.
    const Case cases[] = {
        {"a dragon close by jumps or leaps", 101, 0, 5.0, 0.0, 2500.0f, {jumps, leaps}, 30.0f},
        {"a dragon 7 blocks off still jumps or leaps", 101, 0, 7.0, 0.0, 2500.0f, {jumps, leaps}, 30.0f},
        {"a dragon close by waits out 2 s", 101, 0, 5.0, 0.0, 2000.0f, {waits}},
        {"a dragon farther off breathes", 101, 0, 10.0, 0.0, 2500.0f, {breathes}},
        {"a hopper close by jumps or leaps", 19, hopper, 2.0, 0.0, 2500.0f, {jumps, leaps}, 5.0f},
        {"a hopper 3 blocks above only leaps", 19, hopper, 1.0, 3.0, 2500.0f, {leaps}},
        {"a Bloomling bites even with a hopper's looks", 291, hopper, 2.0, 0.0, 2500.0f, {bites}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Fight f;
        Creature& m = f.monster(1, 20.5, 20.5);
        f.creature(2, kind::kPlayer, 20.5 + k.gap, 20.5);
        m.entity.position.z += static_cast<int64_t>(k.above * 65536.0);
        m.threat[2] = 1.0f;
        m.entity.race = static_cast<uint16_t>(k.race);
        m.entity.appearance.flags |= k.looks;
        m.entity.appearance.scale = {6.0f, 6.0f, 1.8f}; // reaches 12.8 blocks
        std::set<Outcome> seen;
        for (unsigned seed = 1; seed <= 16; ++seed) {
            m.entity.action = 0;
            m.entity.actionTime = k.actionTime;
            m.entity.velocity = {0.0f, 0.0f, 0.0f};
            zarn::srand(seed);
            EXPECT_TRUE(f.fight(m));
            const Vec3f v = m.entity.velocity;
            // The order of these checks matters. A leap is recognised by its action before the
            // upward speed is looked at, so a leap with a vertical part is not counted as a jump.
            // Whatever matches nothing counts as waiting.
            if (m.entity.action == 53) {
                EXPECT_NEAR(std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]), 10.0f, 1e-3f);
                EXPECT_GT(v[0], 0.0f) << "toward the target";
                seen.insert(leaps);
            } else if (m.entity.action == 38) {
                seen.insert(breathes);
            } else if (m.entity.action == 158) {
                seen.insert(bites);
            } else if (v[2] != 0.0f) {
                EXPECT_EQ(v[2], k.jump);
                seen.insert(jumps);
            } else {
                seen.insert(waits);
            }
        }
        EXPECT_EQ(seen, k.expected);
    }
}

TEST(CreatureFight, AFighterUpCloseSometimesDodgesUnlessSomethingBarsIt)
{
    struct Case {
        const char* name;
        int classId;
        int from;
        std::function<void(Creature&)> setUp;
        bool dodges;
    };
    const Case cases[] = {
        {"a melee fighter", 0, 0, [](Creature&) {}, true},
        {"a melee fighter done with a charge", 0, 64, [](Creature&) {}, false},
        {"a greater boss", 0, 0, [](Creature& m) { m.entity.appearance.flags |= appearance_flag::kGreaterBoss; }, false},
        {"a broad one", 0, 0, [](Creature& m) { m.entity.appearance.scale[0] = 2.0f; }, false},
        {"an archer", 149, 0, [](Creature&) {}, true},
        {"an archer done drawing", 149, 25, [](Creature&) {}, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Fight f;
        Creature& m = f.monster(1, 20.5, 20.5);
        f.creature(2, kind::kPlayer, 21.5, 20.5);
        m.threat[2] = 1.0f;
        m.entity.classId = static_cast<uint8_t>(k.classId);
        k.setUp(m);
        int dodges = 0;
        for (unsigned seed = 1; seed <= 60; ++seed) {
            m.entity.action = static_cast<uint8_t>(k.from);
            f.finishAction(m);
            m.entity.velocity = {0.0f, 0.0f, 0.0f};
            m.dodgeTimer() = 0.0f;
            zarn::srand(seed);
            f.fight(m);
            // The timer was cleared before the pass, so a value other than 0 means this pass
            // started a dodge.
            if (m.dodgeTimer() == 0.0f)
                continue;
            ++dodges;
            const Vec3f v = m.entity.velocity;
            EXPECT_EQ(m.dodgeTimer(), 600.0f);
            EXPECT_NEAR(std::hypot(v[0], v[1]), 20.0f, 1e-3f);
            EXPECT_EQ(v[2], 5.0f);
            // The target is due east, so a dodge along the line has no y speed and one across it
            // has no x speed.
            EXPECT_TRUE(std::abs(v[0]) < 1e-3f || std::abs(v[1]) < 1e-3f) << "along or across the line to it";
        }
        if (k.dodges) {
            EXPECT_GT(dodges, 0);
            EXPECT_LT(dodges, 20) << "about one pass in ten";
        } else {
            EXPECT_EQ(dodges, 0);
        }
    }
}

TEST(CreatureFight, AWraithHuntsOnlyPlayersInFreeFlightAndNeverGivesUp)
{
    Fight f;
    Creature& w = f.monster(1, 20.5, 20.5);
    w.entity.race = 276;
    w.homePosition() = w.entity.position;
    f.monster(2, 22.5, 20.5);
    f.creature(3, kind::kPlayer, 40.5, 20.5);
    // The monster has fifty times the player's threat, so picking by threat alone would go after
    // it. A Wraith drops it from the list instead.
    w.threat[2] = 50.0f;
    w.threat[3] = 1.0f;
    f.finishAction(w);
    f.state.chaseTimer = 30000;
    EXPECT_TRUE(f.fight(w)) << "still after the player";
    EXPECT_EQ(w.threat.count(2), 0u) << "forgets the monster";
    EXPECT_EQ(f.state.followId, 3);
    EXPECT_TRUE(w.stateFlags() & 0x1000);
    EXPECT_EQ(w.entity.action, 139) << "flies at it";
}

TEST(CreatureFight, AWraithTakesUpOnlyPlayers)
{
    // Race 19 is the control: no threat is set, so the fight has to find the character 2 blocks
    // away by itself, and the ordinary monster does. That shows the Wraith's empty list comes from
    // its race and not from the setup.
    for (int race : {19, 276}) {
        SCOPED_TRACE(race);
        Fight f;
        Creature& m = f.monster(1, 20.5, 20.5);
        m.entity.race = static_cast<uint16_t>(race);
        m.homePosition() = m.entity.position;
        f.creature(2, kind::kCharacter, 22.5, 20.5);
        f.fight(m);
        EXPECT_EQ(m.threat.count(2), race == 276 ? 0u : 1u);
    }
}

TEST(CreatureFight, AWraithWithNothingToHuntIsBackHomeBeyondThirtyBlocks)
{
    // 29 and 31 lie on either side of the limit of 30. Beyond it the Wraith is put at its home in
    // a single pass, without walking, and within it the position must stay as it was.
    for (double away : {29.0, 31.0}) {
        SCOPED_TRACE(away);
        Fight f;
        Creature& w = f.monster(1, 20.5 + away, 20.5);
        w.entity.race = 276;
        w.homePosition() = f.at(20.5, 20.5, 0.9);
        const WorldPosition before = w.entity.position;
        EXPECT_FALSE(f.fight(w));
        EXPECT_EQ(w.entity.position, away > 30.0 ? w.homePosition() : before);
    }
}

TEST(CreatureFight, ARandomSkillWidensTheReachOrLeapsAndIsAnnounced)
{
    struct Case {
        const char* name;
        int skill;
        double gap;
        uint32_t physics;
        bool starts;
    };
    // Bit 0x1 stands for ground contact and 0x2 for water in these rows. Skill 128 is refused with
    // 0x3 because of the water, though the ground is there; 130 is refused with 0x2 because the
    // ground is missing.
    const Case cases[] = {
        {"a leap up close", 55, 1.0, 0x1, true},
        {"a far-reaching skill at 10 blocks", 69, 10.0, 0x1, true},
        {"an ordinary skill at 10 blocks is chased", 7, 10.0, 0x1, false},
        {"a skill barred in water", 128, 1.0, 0x3, false},
        {"a skill that needs the ground, swimming", 130, 1.0, 0x2, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        bool started = false;
        // Each seed gets a new world, since a pass may change the cooldown and the creature. The
        // loop stops at the first seed that starts the skill, and a row that must not start it has
        // to hold for all 16.
        for (unsigned seed = 1; seed <= 16 && !started; ++seed) {
            Fight f;
            Creature& m = f.monster(1, 20.5, 20.5);
            f.creature(2, kind::kPlayer, 20.5 + k.gap, 20.5);
            m.threat[2] = 1.0f;
            m.entity.physicsFlags = k.physics;
            m.entity.appearance.flags |= appearance_flag::kGreaterBoss;
            m.specialActions = {k.skill};
            f.finishAction(m);
            f.state.skillCooldown = 40; // runs out in this pass
            zarn::srand(seed);
            // Only one capture may be open at a time, so it is closed right after the pass and
            // before the continue below.
            testing::internal::CaptureStdout();
            f.fight(m);
            const std::string out = testing::internal::GetCapturedStdout();
            started = m.entity.action == k.skill && m.entity.actionTime == 0.0f;
            if (!started)
                continue;
            EXPECT_NE(out.find("SUPER SKILL " + std::to_string(k.skill) + "\n"), std::string::npos);
            EXPECT_EQ(f.state.skillCooldown, 10000);
            if (k.skill == 55) {
                const Vec3f v = m.entity.velocity;
                EXPECT_EQ(v, (Vec3f{2.0f, 0.0f, 20.0f})) << "twice the way across, and up";
                // The target is 1 block away, so the speed across is 2 * 1 = 2 and the leap time 2
                // / 50 * 1000 = 40 ms.
                EXPECT_NEAR(m.leapTime, 2.0f / 50.0f * 1000.0f, 1e-3f);
            }
        }
        EXPECT_EQ(started, k.starts);
    }
}

TEST(CreatureFight, TheReachShrinksForAStealthyTargetAndForARider)
{
    struct Case {
        const char* name;
        double gap;
        float stealth;
        bool rides;
        bool inRange;
    };
    // Reach is inclusive: an archer still has its target in range at exactly 20 and a rider at
    // exactly 4. At half stealth 20 blocks is too far and 12 is not. At 0.99 the reach does not
    // shrink to nothing, since the body reach still covers 2.3 blocks.
    const Case cases[] = {
        {"an archer reaches 20 blocks", 20.0, 0.0f, false, true},
        {"but a half-hidden target only at 12.5", 20.0, 0.5f, false, false},
        {"a half-hidden target at 12", 12.0, 0.5f, false, true},
        {"a nearly invisible one within the body reach", 2.3, 0.99f, false, true},
        {"riding a ManaMech it must come within 4", 5.0, 0.0f, true, false},
        {"riding a ManaMech at 4", 4.0, 0.0f, true, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Fight f;
        Creature& m = f.monster(1, 20.5, 20.5);
        Creature& t = f.creature(2, kind::kPlayer, 20.5 + k.gap, 20.5);
        t.entity.stealth = k.stealth;
        m.threat[2] = 1.0f;
        m.entity.classId = 149;
        m.entity.appearance.flags |= appearance_flag::kGreaterBoss;
        if (k.rides) {
            Creature& mech = f.creature(-5, kind::kPeaceful, 20.5, 22.5);
            mech.entity.race = 262;
            m.petId = mech.id;
        }
        EXPECT_TRUE(f.fight(m));
        // The fight returns true either way, and followId tells the two apart. It stays 0 when the
        // target is in reach and takes the target's id, 2, when the creature has to go after it.
        EXPECT_EQ(f.state.followId, k.inRange ? 0 : 2);
        if (k.rides && k.inRange) {
            EXPECT_EQ(m.entity.action, 118);
        }
    }
}

} // namespace
} // namespace zarn
