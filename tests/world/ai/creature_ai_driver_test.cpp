/*
 * Exercises whole AI passes over a small test world and checks what they leave behind on the
 * creatures and on their AI states. Most tests place creatures, write their entity fields, run one
 * or more passes and read back flags, action, aim or acceleration. An AI state comes into being
 * during a pass, so a test that edits one runs a pass first and then looks the state up by
 * creature id. Some tests skip the pass and call turnToPlayer alone. Time has two separate
 * sources: the milliseconds handed to update and the clock that times greetings.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/random/crt_random.h"
#include "core/records/zone_records.h"
#include "tests/world/ai/ai_test_world.h"

namespace zarn {
namespace {

using test::AiGround;
namespace kind = creature_kind;

constexpr uint16_t held = ai_state_flag::kHeld;

// A ground whose AI reads the time from now instead of a running clock. pass() does not advance
// now, so a test that needs time to go by between greetings sets it by hand.
struct Driver : AiGround {
    void pass(int32_t elapsedMs = 40) { ai().update(elapsedMs); }
    uint32_t now = 100000;
    Driver()
    {
        ai().clock = [this] { return now; };
    }
};

TEST(CreatureAIDriver, DrivesOnlyLivingUnstunnedCreaturesAndPlayersMarkedForIt)
{
    struct Case {
        const char* name;
        uint8_t kind;
        uint16_t stateFlags;
        float health;
        float stun;
        bool replica;
        bool driven;
    };
    const Case cases[] = {
        {"a monster", kind::kHostile, 0, 100, -3000, false, true},
        {"a player", kind::kPlayer, 0, 100, -3000, false, false},
        {"a player the AI drives", kind::kPlayer, ai_state_flag::kDrivenPlayer, 100, -3000, false, true},
        {"a dead monster", kind::kHostile, 0, 0, -3000, false, false},
        {"a stunned monster", kind::kHostile, 0, 100, 1, false, false},
        {"a monster in a replica world", kind::kHostile, 0, 100, -3000, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Driver d;
        Creature& x = d.creature(7, c.kind, 10.5, 10.5);
        x.stateFlags() = c.stateFlags;
        x.entity.health = c.health;
        x.entity.stunTimer = c.stun;
        d.world.replica = c.replica;
        d.pass();
        EXPECT_EQ(d.ai().findState(7) != nullptr, c.driven);
    }
}

TEST(CreatureAIDriver, AStunnedCreatureKeepsItsStateButIsNotTouched)
{
    Driver d;
    Creature& c = d.creature(7, kind::kHostile, 10.5, 10.5);
    c.entity.race = 19; // no lamp to light
    d.pass();
    ASSERT_NE(d.ai().findState(7), nullptr);
    // Plants a movement that the next working pass would copy to the acceleration, so an untouched
    // acceleration proves the stunned creature was passed over.
    d.ai().findState(7)->movement = {5.0f, 0.0f, 0.0f};
    c.entity.stunTimer = 500.0f;
    c.stateFlags() = ai_state_flag::kAiStep;
    d.pass();
    EXPECT_NE(d.ai().findState(7), nullptr);
    EXPECT_EQ(c.entity.acceleration, (Vec3f{0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(c.stateFlags(), ai_state_flag::kAiStep); // not even the step flag is cleared
    // Zero already counts as not stunned. The kept state still holds the planted movement, so this
    // pass writes 5 to the acceleration and clears kAiStep.
    c.entity.stunTimer = 0.0f;
    d.pass();
    EXPECT_EQ(c.entity.acceleration, (Vec3f{5.0f, 0.0f, 0.0f}));
    EXPECT_EQ(c.stateFlags(), 0);
}

TEST(CreatureAIDriver, TheLampBurnsFromEightPmToSevenAmForHumanoidsAwake)
{
    struct Case {
        const char* name;
        float timeOfDay;
        int32_t race;
        uint8_t action;
        bool lit;
    };
    // Times are milliseconds since midnight: 7 * 3,600,000 = 25,200,000 and 20 * 3,600,000 =
    // 72,000,000. The lamp hours include their first moment and exclude their last, so 20:00 is
    // lit and 07:00 is dark. Action 88 is the sleeping one.
    const Case cases[] = {
        {"06:59", 25140000.0f, 0, 0, true},
        {"07:00", 25200000.0f, 0, 0, false},
        {"19:59", 71940000.0f, 0, 0, false},
        {"20:00", 72000000.0f, 0, 0, true},
        {"midnight", 0.0f, 0, 0, true},
        {"midnight, asleep", 0.0f, 0, 88, false},
        {"midnight, not a humanoid", 0.0f, 19, 0, false},
    };
    // Each case starts once with the lamp off and once with it on, because the pass has to put the
    // lamp out as well as light it.
    for (bool litBefore : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            Driver d;
            Creature& x = d.creature(7, kind::kHostile, 10.5, 10.5);
            x.entity.race = c.race;
            x.entity.action = c.action;
            x.stateFlags() = litBefore ? ai_state_flag::kLampLit : 0;
            d.world.worldState.timeOfDay = c.timeOfDay;
            d.pass();
            EXPECT_EQ((x.stateFlags() & ai_state_flag::kLampLit) != 0, c.lit);
        }
    }
}

TEST(CreatureAIDriver, AHeldCreatureStillNoticesButDecidesNothing)
{
    Driver d;
    Creature& c = d.creature(7, kind::kCharacter, 10.5, 10.5);
    c.entity.appearance.flags = appearance_flag::kNamedCharacter;
    d.creature(1, kind::kPlayer, 14.5, 10.5);
    d.world.worldState.timeOfDay = 0.0f; // lamp hours
    c.stateFlags() = held;
    // Far past the end of the current action, so an unfinished action cannot be the reason why the
    // creature stays at action 0.
    c.entity.actionTime = 1e6f;
    d.pass();
    CreatureAIState* s = d.ai().findState(7);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(d.world.worldUpdate.greetings, (std::vector<int64_t>{7}));
    EXPECT_EQ(c.stateFlags(), held); // no lamp
    EXPECT_EQ(c.entity.action, 0);   // not turned to the player

    // A pending search is dropped in the path work.
    s->start = s->goal = c.entity.position;
    s->goal.x += 20 * fixedOne;
    s->followId = 1;
    d.ai().startPathSearch(*s);
    d.pass();
    EXPECT_FALSE(s->hasPendingSearch());
    EXPECT_EQ(s->followId, 0);

    // Let go, it turns to the player and lights its lamp.
    c.stateFlags() = 0;
    d.pass();
    EXPECT_TRUE(c.entity.action == 1 || c.entity.action == 161);
    EXPECT_EQ(c.aimVector(), (Vec3f{4.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(c.stateFlags() & ai_state_flag::kLampLit);
}

TEST(CreatureAIDriver, ANoticingCreatureReportsAgainOnlyAfterLosingSightAndFourSeconds)
{
    Driver d;
    Creature& c = d.creature(7, kind::kCharacter, 10.5, 10.5);
    c.entity.appearance.flags = appearance_flag::kNamedCharacter;
    Creature& player = d.creature(1, kind::kPlayer, 15.5, 10.5);
    const WorldPosition near = player.entity.position;
    WorldPosition far = near;
    far.y += 40 * fixedOne;

    struct Step {
        uint32_t now;
        bool visible;
        uint16_t stateFlags;
        bool reported;
    };
    // The steps share one Driver and build on each other, so their order matters. The return at
    // 115000 stays silent and does not restart the wait; 116001 is then 4,001 ms after the report
    // at 112000. The report at 120040 comes 4,039 ms after the one at 116001 although the player
    // was already in view at 120000, so a held pass must not leave the player marked as seen.
    const Step steps[] = {
        {100000, true, 0, true},     // first sight
        {100040, true, 0, false},    // still in sight
        {110000, true, 0, false},    // in sight all along, however long
        {110040, false, 0, false},   // lost
        {112000, true, 0, true},     // back, 12 s after the report
        {112040, false, 0, false},
        {115000, true, 0, false},    // back 3 s after the report
        {115040, false, 0, false},
        {116001, true, 0, true},     // back 4,001 ms after the report
        {116041, false, 0, false},
        {120000, true, held, false}, // seen while held, 3,999 ms after
        {120040, true, 0, true},     // let go: what it remembered is cleared
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.now);
        d.now = s.now;
        player.entity.position = s.visible ? near : far;
        c.stateFlags() = s.stateFlags;
        d.world.worldUpdate.greetings.clear();
        d.pass();
        EXPECT_EQ(d.world.worldUpdate.greetings,
                  s.reported ? std::vector<int64_t>{7} : std::vector<int64_t>{});
    }
}

TEST(CreatureAIDriver, NoticeTimingAtTheFourSecondEdge)
{
    Driver d;
    Creature& c = d.creature(7, kind::kCharacter, 10.5, 10.5);
    c.entity.appearance.flags = appearance_flag::kNamedCharacter;
    Creature& player = d.creature(1, kind::kPlayer, 15.5, 10.5);
    const WorldPosition near = player.entity.position;
    WorldPosition far = near;
    far.y += 40 * fixedOne;
    auto passAt = [&](uint32_t now, bool visible) {
        d.now = now;
        player.entity.position = visible ? near : far;
        d.world.worldUpdate.greetings.clear();
        d.pass();
        return d.world.worldUpdate.greetings.size();
    };
    EXPECT_EQ(passAt(200000, true), 1u);
    EXPECT_EQ(passAt(202000, false), 0u);
    // 204000 - 200000 is 4,000 and the wait has to be exceeded, so nothing is sent. This sighting
    // does not restart the wait: 80 ms later, after sight is lost once more, 4,080 ms have passed
    // since 200000 and the report comes.
    EXPECT_EQ(passAt(204000, true), 0u); // exactly 4,000 ms: not more
    EXPECT_EQ(passAt(204040, false), 0u);
    EXPECT_EQ(passAt(204080, true), 1u); // 4,080 ms, sight lost in between
    EXPECT_EQ(passAt(300000, true), 0u); // never lost sight since
    // The clock wraps: differences are unsigned.
    EXPECT_EQ(passAt(0xFFFFFF00u, false), 0u);
    // The last report was at 204080, so the unsigned difference is 4,294,763,200 ms, well over the
    // wait. Read as a signed 32-bit number it would be negative and the report would be missed.
    EXPECT_EQ(passAt(0xFFFFFFF0u, true), 1u);
    EXPECT_EQ(passAt(100u, false), 0u);
    EXPECT_EQ(passAt(200u, true), 0u); // 216 ms after the last report, across the wrap
}

TEST(CreatureAIDriver, StatesOfCreaturesThatLeftAreForgotten)
{
    Driver d;
    Creature& a = d.creature(7, kind::kHostile, 10.5, 10.5);
    d.creature(8, kind::kHostile, 12.5, 10.5);
    Creature& me = d.creature(1, kind::kPlayer, 20.5, 10.5);
    me.stateFlags() = ai_state_flag::kDrivenPlayer;
    // The player needs both settings: kDrivenPlayer gives it a state in the first pass, and being
    // localPlayer keeps that state once the world becomes a replica.
    d.world.localPlayer = &me;
    d.pass();
    ASSERT_EQ(d.ai().allStates().size(), 3u);

    d.world.removeCreature(&a);
    d.pass();
    EXPECT_EQ(d.ai().findState(7), nullptr);
    EXPECT_EQ(d.ai().allStates().size(), 2u);

    // In a replica world only the local player's state stays.
    d.world.replica = 1;
    d.pass();
    // Creature 8 is still in the world, yet its state goes, because a replica does not drive it.
    EXPECT_EQ(d.ai().allStates().size(), 1u);
    EXPECT_NE(d.ai().findState(1), nullptr);
}

TEST(CreatureAIDriver, TurnsToTheNearestVisiblePlayerWithinTenBlocks)
{
    struct Case {
        const char* name;
        double playerX;
        uint8_t action;
        uint16_t stateFlags;
        bool wallBetween;
        bool turns;
    };
    // Each refusal differs from the first row in one field. The range is exclusive: 20.5 - 10.5 is
    // exactly 10 blocks and already too far.
    const Case cases[] = {
        {"a player 4 blocks away", 14.5, 0, 0, false, true},
        {"10 blocks away", 20.5, 0, 0, false, false},
        {"behind a wall", 14.5, 0, 0, true, false},
        {"seated", 14.5, 87, 0, false, false},
        {"asleep", 14.5, 88, 0, false, false},
        {"held", 14.5, 0, held, false, false},
        {"passing walls", 14.5, 0, ai_state_flag::kPassesWalls, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AiGround g;
        Creature& x = g.creature(7, kind::kHostile, 10.5, 10.5);
        x.entity.action = c.action;
        x.entity.actionTime = 1e6f;
        x.stateFlags() = c.stateFlags;
        g.creature(1, kind::kPlayer, c.playerX, 10.5);
        if (c.wallBetween)
            g.pillar(12, 10, 0, 3, g.rock);
        EXPECT_EQ(g.ai().turnToPlayer(x), c.turns);
        if (c.turns) {
            EXPECT_EQ(x.entity.action, 1);
            EXPECT_EQ(x.entity.actionTime, 0.0f);
            EXPECT_EQ(x.aimVector(), (Vec3f{4.0f, 0.0f, 0.0f}));
        }
    }
}

TEST(CreatureAIDriver, TheNearestPlayerWinsAndTheFirstOfEqualOnes)
{
    AiGround g;
    Creature& x = g.creature(7, kind::kHostile, 10.5, 10.5);
    g.creature(1, kind::kPlayer, 10.5, 17.5);
    // Players 2 and 3 both stand 3 blocks away, player 1 stands 7. The aim of (0, 3, 0) below
    // points at 2, so a later player at the same distance does not displace an earlier one. Player
    // 4 is nearest at 1 block but dead.
    g.creature(2, kind::kPlayer, 10.5, 13.5);
    g.creature(3, kind::kPlayer, 13.5, 10.5);
    Creature& dead = g.creature(4, kind::kPlayer, 11.5, 10.5);
    dead.entity.health = 0.0f;
    x.entity.actionTime = 1e6f;
    ASSERT_TRUE(g.ai().turnToPlayer(x));
    EXPECT_EQ(x.aimVector(), (Vec3f{0.0f, 3.0f, 0.0f}));
}

TEST(CreatureAIDriver, APlayerTalkingToTheCreatureIsLeftAlone)
{
    AiGround g;
    Creature& x = g.creature(7, kind::kHostile, 10.5, 10.5);
    Creature& p = g.creature(1, kind::kPlayer, 14.5, 10.5);
    p.entity.action = 140;
    p.entity.actionTime = 0.0f;
    // Action 140 with a link to creature 7 marks the player as talking to this creature. With the
    // link at 8 the same action is no obstacle, so the id has to match.
    p.linkId() = 7;
    EXPECT_FALSE(g.ai().turnToPlayer(x));
    p.linkId() = 8;
    EXPECT_TRUE(g.ai().turnToPlayer(x));
}

TEST(CreatureAIDriver, ACharacterSometimesGreetsWithAction161AndKeepsAiming)
{
    AiGround g;
    Creature& x = g.creature(7, kind::kCharacter, 10.5, 10.5);
    Creature& p = g.creature(1, kind::kPlayer, 14.5, 10.5);
    // A fixed seed makes the 60 draws repeat from run to run. The bounds of 5 and 40 are wide, so
    // they check that both outcomes occur rather than an exact share.
    zarn::srand(5);
    int greetings = 0;
    for (int i = 0; i < 60; ++i) {
        // Action and time are reset in each round, since a greeting still under way would only be
        // aimed anew and not drawn again.
        x.entity.action = 0;
        x.entity.actionTime = 1e6f;
        ASSERT_TRUE(g.ai().turnToPlayer(x));
        greetings += x.entity.action == 161;
    }
    EXPECT_GT(greetings, 5);
    EXPECT_LT(greetings, 40);
    // While greeting, the aim follows the player.
    x.entity.action = 161;
    x.entity.actionTime = 0.0f;
    p.entity.position.y += 2 * fixedOne;
    EXPECT_TRUE(g.ai().turnToPlayer(x));
    EXPECT_EQ(x.aimVector(), (Vec3f{4.0f, 2.0f, 0.0f}));
}

// Runs one pass over six creatures whose decisions end at different points. It is midnight, so the
// lamp flag shows who got as far as the lamp step: the ghost and the rider did not, the creature
// carried by the stunned mech did.
TEST(CreatureAIDriver, EarlyDecisions)
{
    Driver d;
    // A ghost is left entirely alone, lamp included.
    Creature& ghost = d.creature(7, kind::kHostile, 10.5, 10.5);
    ghost.entity.appearance.flags = appearance_flag::kGhost;
    // Class 153 repeats action 102.
    Creature& repeater = d.creature(8, kind::kHostile, 20.5, 10.5);
    repeater.entity.classId = 153;
    repeater.entity.action = 102;
    repeater.entity.actionTime = 1e6f;
    // A creature carried by a living ManaMech rides it.
    Creature& mech = d.creature(9, kind::kHostile, 30.5, 10.5);
    mech.entity.race = 262;
    Creature& rider = d.creature(10, kind::kHostile, 30.5, 12.5);
    rider.carrierId() = 9;
    // The same under a stunned one does not.
    Creature& stunnedMech = d.creature(11, kind::kHostile, 40.5, 10.5);
    stunnedMech.entity.race = 263;
    stunnedMech.entity.stunTimer = 100.0f;
    Creature& other = d.creature(12, kind::kHostile, 40.5, 12.5);
    other.carrierId() = 11;
    d.world.worldState.timeOfDay = 0.0f;
    d.pass();
    EXPECT_EQ(ghost.stateFlags(), 0);
    EXPECT_EQ(repeater.entity.action, 102);
    EXPECT_EQ(repeater.entity.actionTime, 0.0f);
    EXPECT_EQ(rider.entity.action, 119);
    EXPECT_EQ(rider.linkId(), 9);
    EXPECT_EQ(rider.stateFlags(), 0); // humanoid, but the lamp step never ran
    EXPECT_EQ(other.entity.action, 0);
    EXPECT_EQ(other.stateFlags(), ai_state_flag::kLampLit);
}

TEST(CreatureAIDriver, ACreaturePressingADoorAsksToUseIt)
{
    struct Case {
        const char* name;
        uint32_t objectKind;
        uint8_t openState;
        double objectX;
        uint32_t physicsFlags;
        bool asks;
    };
    // Each refusing row breaks one condition of the first: kind, state, wall contact or reach. The
    // object at 11.9 is 1.4 blocks away, the one at 16.5 is 6.
    const Case cases[] = {
        {"a door beside it", 3, 1, 11.9, 0x4000, true},
        {"a gate of kind 105", 105, 1, 11.9, 0x4000, true},
        {"a door in state 0", 3, 0, 11.9, 0x4000, false},
        {"not pressing a wall", 3, 1, 11.9, 0, false},
        {"a door out of reach", 3, 1, 16.5, 0x4000, false},
        {"a chair", 30, 1, 11.9, 0x4000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Driver d;
        Creature& x = d.creature(7, kind::kHostile, 10.5, 10.5);
        x.entity.acceleration = {80.0f, 0.0f, 0.0f};
        x.entity.physicsFlags = c.physicsFlags;
        ZoneObject object;
        object.kind = c.objectKind;
        object.openState = c.openState;
        object.position = AiGround::at(c.objectX, 10.5, 0.0);
        Zone* zone = d.world.findZone(0, 0);
        // An empty object takes index 0, so the expected index of 1 proves that the right object
        // was found and not a default value reported.
        zone->objects.push_back(ZoneObject{});
        zone->objects.push_back(object);
        d.pass();
        ASSERT_EQ(x.interactions.size(), c.asks ? 1u : 0u);
        if (c.asks) {
            const Interaction& r = x.interactions.front();
            EXPECT_EQ(r.kind, Interaction::useObject);
            EXPECT_EQ(r.zoneX, 0);
            EXPECT_EQ(r.zoneY, 0);
            EXPECT_EQ(r.index, 1);
        }
    }
}

TEST(CreatureAIDriver, ATargetObjectWithinFiveBlocksIsUsedAndDropped)
{
    Driver d;
    Creature& x = d.creature(7, kind::kHostile, 10.5, 10.5);
    ZoneObject seat;
    seat.kind = 30;
    seat.position = AiGround::at(16.5, 10.5, 0.0); // 6 blocks
    d.world.findZone(0, 0)->objects.push_back(seat);
    d.pass();
    CreatureAIState* s = d.ai().findState(7);
    s->targetObject = {0, 0, 0};
    s->movement = {80.0f, 0.0f, 0.0f};
    d.pass();
    EXPECT_TRUE(x.interactions.empty());
    EXPECT_EQ(x.entity.acceleration, (Vec3f{80.0f, 0.0f, 0.0f}));

    // Moves the creature to x 12.5, 4 blocks from the seat and so within reach. Using the object
    // also stops the creature: movement and acceleration go to zero, and index -1 marks the target
    // as gone.
    x.entity.position.x += 2 * fixedOne;
    d.pass();
    ASSERT_EQ(x.interactions.size(), 1u);
    EXPECT_EQ(x.interactions.front().kind, Interaction::useObject);
    EXPECT_EQ(x.entity.acceleration, (Vec3f{0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(s->movement, (Vec3f{0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(s->targetObject.index, -1);

    // A reference whose zone is not loaded is kept and tried again.
    s->targetObject = {5, 5, 0};
    d.pass();
    EXPECT_EQ(s->targetObject.zoneX, 5);
}

} // namespace
} // namespace zarn

namespace zarn {
namespace {

TEST(CreatureAIDriver, APassWritesThePathMovementAndTheGapActionBack)
{
    test::AiGround g;
    // Water right before a wall: the path's next step has no solid block
    // under it (see PathWork.AGapOnThePathSlowsTheCreatureAndIsReported).
    for (int32_t y = 0; y < Zone::size; ++y) {
        // The water and the wall behind it run through the whole zone in y, so the path to x 12.5
        // cannot go round them inside the zone.
        g.put(9, y, -1, g.water);
        g.pillar(10, y, 0, 1, g.rock);
    }
    Creature& c = g.creature(7, creature_kind::kHostile, 5.5, 5.5);
    c.entity.race = 19;
    CreatureAI& ai = g.ai();
    ai.update(40);
    CreatureAIState* s = ai.findState(7);
    ASSERT_NE(s, nullptr);
    s->start = s->goal = test::AiGround::at(5.5, 5.5, 0.1);
    s->goal.x = test::AiGround::at(12.5, 0, 0).x;
    s->arriveDistance = 2.0f;
    s->searchBudget = 500;
    ai.startPathSearch(*s);
    ai.update(40);
    EXPECT_EQ(c.entity.action, 122);
    EXPECT_NEAR(c.entity.acceleration[0], 8.0f, 1e-3f);

    // With the request gone the gap is forgotten and action 122 ends; the
    // last movement stays.
    s->resetPath();
    ai.update(40);
    EXPECT_EQ(c.entity.action, 0);
    // resetPath clears the request but leaves the movement alone, so the creature still has the
    // same 8 after the pass.
    EXPECT_NEAR(c.entity.acceleration[0], 8.0f, 1e-3f);
}

} // namespace
} // namespace zarn
