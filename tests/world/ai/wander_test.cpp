/*
 * Runs one pass of wander on a single creature and checks what it leaves behind: movement,
 * idleTimer and a search goal in the AI state, or an action, velocity and queued interaction on
 * the creature. The fixture sets creature and state up together, so resident comes first and a
 * case then changes flags, class or home. Many tables pair a case that triggers a behaviour with
 * near misses that do not. Random choices are checked as ranges, with fixed seeds where several
 * draws are sampled.
 */
#include <gtest/gtest.h>

#include "core/random/crt_random.h"
#include "tests/world/ai/ai_test_world.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zarn {
namespace {

using test::AiGround;
namespace kind = creature_kind;

// Ground over zones −1 to 1 along x; a creature at home at (10.5, 10.5).
struct Wander : AiGround {
    Wander() : AiGround({{-1, 0}, {0, 0}, {1, 0}}) {}
    CreatureAIState state;
    // Puts creature 1 at home on the ground and copies its position and size into the state. Tests
    // that want it far from home shift the home afterwards, so the copied position still holds.
    Creature& resident(double x = 10.5, double y = 10.5)
    {
        Creature& c = creature(1, kind::kCharacter, x, y);
        c.entity.physicsFlags = 0x1;
        c.homePosition() = c.entity.position;
        state.position = c.entity.position;
        state.size = c.bodySize();
        return c;
    }
    // Appends straight to the zone's object list and returns a reference by the last index, which
    // stays right as long as earlier objects are not removed. The position must lie in a loaded
    // zone, x −64 to below 192 and y 0 to below 64, because the zone found there is written to
    // directly. A non-zero user marks the object as taken.
    ZoneObjectRef addObject(uint32_t objectKind, double x, double y, uint64_t user = 0)
    {
        Zone* zone = world.findZone(fixedToZone(at(x, y, 0).x), fixedToZone(at(x, y, 0).y));
        ZoneObject o;
        o.kind = objectKind;
        o.position = at(x, y, 0);
        o.objectValue = user;
        zone->objects.push_back(o);
        return {zone->zoneX, zone->zoneY, static_cast<int32_t>(zone->objects.size() - 1)};
    }
};

bool sameObject(const ZoneObjectRef& a, const ZoneObjectRef& b)
{
    return a.zoneX == b.zoneX && a.zoneY == b.zoneY && a.index == b.index;
}

TEST(CreatureWander, ASeatSeekerSitsOnAFreeSeatAtHandOrWalksToOneFarther)
{
    enum Outcome { sitsDown, walksThere, findsNone };
    struct Case {
        const char* name;
        uint32_t kind;
        double x;
        uint64_t user;
        Outcome outcome;
    };
    // The creature stands at x 10.5, so x 13.5 is 3 blocks away, near enough to use a seat at
    // once.
    const Case cases[] = {
        {"a bench beside it", 28, 13.5, 0, sitsDown},
        {"a throne 70 blocks east, in the next zone", 115, 80.5, 0, walksThere},
        {"a seat taken by someone", 30, 13.5, 77, findsNone},
        {"not a seat", 32, 13.5, 0, findsNone},
        // The scan's zone range truncates toward zero: from x 10.5 it starts
        // at zone 0, so a seat 20 blocks west in zone −1 is not seen.
        {"a seat in the zone to the west", 95, -9.5, 0, findsNone},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Wander f;
        Creature& c = f.resident();
        c.aiFlags = ai_flag::kUseSeats;
        c.stateFlags() |= ai_state_flag::kRunning;
        const ZoneObjectRef seat = f.addObject(k.kind, k.x, 10.5, k.user);
        f.state.movement = {2.0f, 0.0f, 0.0f};
        EXPECT_TRUE(f.ai().wander(c, f.state, 40));
        EXPECT_FALSE(c.stateFlags() & ai_state_flag::kRunning);
        EXPECT_EQ(c.entity.action, 0);
        if (k.outcome == findsNone) {
            EXPECT_LT(f.state.idleTimer, 3000) << "nothing to choose: it stands a moment";
            EXPECT_TRUE(c.interactions.empty());
            EXPECT_FALSE(f.state.hasPendingSearch());
            continue;
        }
        // Sitting down and setting out share the same idle span, 5 to 13 seconds; a search that
        // finds nothing gives less than 3.
        EXPECT_GE(f.state.idleTimer, 5000);
        EXPECT_LT(f.state.idleTimer, 13000);
        if (k.outcome == sitsDown) {
            ASSERT_EQ(c.interactions.size(), 1u);
            EXPECT_EQ(c.interactions.front().kind, Interaction::useObject);
            EXPECT_TRUE(sameObject({c.interactions.front().zoneX, c.interactions.front().zoneY,
                                    c.interactions.front().index},
                                   seat));
            EXPECT_EQ(f.state.movement, (Vec3f{0.0f, 0.0f, 0.0f}));
            EXPECT_FALSE(f.state.hasPendingSearch());
        } else {
            EXPECT_TRUE(c.interactions.empty());
            EXPECT_TRUE(f.state.hasPendingSearch());
            EXPECT_EQ(f.state.goal, f.at(k.x, 10.5, 0));
            EXPECT_EQ(f.state.arriveDistance, 5.0f);
            EXPECT_TRUE(sameObject(f.state.targetObject, seat));
        }
    }
}

TEST(CreatureWander, ASeatBehindAWallIsWalkedToThenAskedForWithinFiveBlocks)
{
    Wander f;
    Creature& c = f.resident();
    c.aiFlags = ai_flag::kUseSeats;
    const ZoneObjectRef seat = f.addObject(31, 13.5, 10.5);
    // The seat is 3 blocks off, the distance at which the bench above is used at once, so the rock
    // at x 12 is what makes the difference.
    f.pillar(12, 10, 0, 3, f.rock);
    EXPECT_TRUE(f.ai().wander(c, f.state, 40));
    EXPECT_TRUE(c.interactions.empty()) << "no clear line: it goes round";
    EXPECT_TRUE(sameObject(f.state.targetObject, seat));
}

TEST(CreatureWander, AStrandedCreatureHeadsStraightHome)
{
    struct Case {
        const char* name;
        int holeDepth; // blocks dug out under its feet
        int classId;
        float height;
        uint32_t physics;
        double homeWest; // blocks
        bool heads;
    };
    const Case cases[] = {
        {"over a hole three deep", 2, 0, 1.8f, 0x1, 10.0, true},
        {"over a hole two deep", 1, 0, 1.8f, 0x1, 10.0, false},
        {"a glider", 2, 160, 1.8f, 0x1, 10.0, false},
        {"a creature six blocks tall", 2, 0, 6.0f, 0x1, 10.0, false},
        {"falling", 2, 0, 1.8f, 0x0, 10.0, false},
        {"right above its home", 2, 0, 1.8f, 0x1, 0.05, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Wander f;
        Creature& c = f.resident();
        c.entity.classId = static_cast<uint8_t>(k.classId);
        c.entity.appearance.scale[2] = k.height;
        // Positions are body centres in units of 1/65536 block. Half the height above 0 keeps the
        // feet at ground level for tall and short alike: a height of 6 puts the centre at 3 ×
        // 65536 = 196608.
        c.entity.position.z = static_cast<int64_t>(k.height * 0.5f * 65536.0f); // feet at 0
        c.entity.physicsFlags = k.physics;
        // Home moves instead of the creature, which has to stay over the hole.
        c.homePosition().x -= static_cast<int64_t>(k.homeWest * 65536.0);
        // Depth 2 clears z −1 and −2 and strands the creature; depth 1 clears only z −1, and the
        // creature is left alone.
        for (int z = -1; z >= -k.holeDepth; --z)
            f.put(10, 10, z, f.dryAir);
        c.entity.velocity = {0.0f, 0.0f, -3.0f};
        // A marker value that heading home overwrites; the cases that do not head home must keep
        // it.
        f.state.movement = {1.0f, 1.0f, 1.0f};
        f.state.idleTimer = 5000; // busy with an idle choice
        EXPECT_TRUE(f.ai().wander(c, f.state, 40));
        if (k.heads) {
            // The vector is the offset to home in blocks, not a unit direction: 10 blocks west
            // gives −10. The fall speed of −3 is dropped at the same time.
            EXPECT_EQ(f.state.movement, (Vec3f{-10.0f, 0.0f, 0.0f}));
            EXPECT_EQ(c.entity.velocity, (Vec3f{0.0f, 0.0f, 0.0f}));
        } else {
            EXPECT_EQ(f.state.movement, (Vec3f{1.0f, 1.0f, 1.0f}));
        }
    }
}

TEST(CreatureWander, BoatmenTakeABoatInWaterAndGlidersTakeOffOnGround)
{
    struct Case {
        const char* name;
        int classId;
        uint32_t physics;
        int32_t aiFlags;
        double fromHome; // blocks east of home
        int action;
        float upward;
        bool running;
    };
    const Case cases[] = {
        {"a boatman idle in water", 159, 0x2, 0, 0.0, 121, 0.0f, false},
        {"a boatman idle on land", 159, 0x1, 0, 0.0, 0, 0.0f, false},
        {"a boatman sent home through water", 159, 0x2, 0, 40.0, 121, 0.0f, false},
        {"a glider idle on ground takes off", 160, 0x1, 0, 0.0, 120, 20.0f, true},
        {"a glider in water stays", 160, 0x2, 0, 0.0, 0, 0.0f, false},
        {"a glider that chose to sit stays", 160, 0x1, ai_flag::kIdleSit, 0.0, 87, 0.0f, false},
        {"a glider sent home glides without a leap", 160, 0x1, 0, 40.0, 120, 0.0f, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Wander f;
        Creature& c = f.resident();
        c.entity.classId = static_cast<uint8_t>(k.classId);
        c.entity.physicsFlags = k.physics;
        c.aiFlags = k.aiFlags;
        // At 40 blocks the creature is sent home; at 0 the idle choice decides. The glider gets
        // its upward 20 only when it takes off from idling.
        c.homePosition().x -= static_cast<int64_t>(k.fromHome * 65536.0);
        EXPECT_TRUE(f.ai().wander(c, f.state, 40));
        EXPECT_EQ(c.entity.action, k.action);
        EXPECT_EQ(c.entity.velocity[2], k.upward);
        EXPECT_EQ((c.stateFlags() & ai_state_flag::kRunning) != 0, k.running);
        // Both ride actions come with an item in use: subtype 2 goes with action 121 and subtype 1
        // with 120. For other actions the item is not checked.
        if (k.action == 120 || k.action == 121) {
            EXPECT_EQ(c.entity.actionTime, 0.0f);
            EXPECT_EQ(c.entity.itemInUse.type, 24);
            EXPECT_EQ(c.entity.itemInUse.subtype, k.action == 121 ? 2 : 1);
            EXPECT_EQ(c.entity.itemInUse.modifier, 10); // the look drawn from its id (1)
        }
    }
}

TEST(CreatureWander, ARoamerWandersOffForThreeToEightSeconds)
{
    for (unsigned seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(seed);
        Wander f;
        Creature& c = f.resident();
        c.aiFlags = ai_flag::kIdleRoam;
        c.stateFlags() |= ai_state_flag::kRunning;
        // Seeding right before the call makes the draws repeatable whatever the set-up consumed.
        zarn::srand(seed);
        EXPECT_TRUE(f.ai().wander(c, f.state, 40));
        const Vec3f m = f.state.movement;
        EXPECT_LE(std::abs(m[0]), 10.0f);
        EXPECT_LE(std::abs(m[1]), 10.0f);
        EXPECT_EQ(m[2], 0.0f);
        // A zero offset would leave the roamer standing for its whole idle span, so some
        // horizontal movement is required.
        EXPECT_GT(m[0] * m[0] + m[1] * m[1], 0.0f);
        EXPECT_GE(f.state.idleTimer, 3000);
        EXPECT_LT(f.state.idleTimer, 8000);
        EXPECT_FALSE(c.stateFlags() & ai_state_flag::kRunning);
    }
}

TEST(CreatureWander, ASpawnRoamerWalksToASpawnPositionOfALoadedZoneOrChoosesAgain)
{
    // Zones −1 to 1 along x at zone y 0 are loaded; cells south of it are not.
    std::vector<WorldPosition> spots;
    int searched = 0, notLoaded = 0;
    for (unsigned seed = 1; seed <= 24; ++seed) {
        SCOPED_TRACE(seed);
        Wander f;
        for (int32_t zx = -1; zx <= 1; ++zx) {
            Zone* zone = f.world.findZone(zx, 0);
            // A zone is 4 cells of 16 blocks wide, so zone −1 holds cells −4 to −1 and zone 1
            // holds 4 to 7. Adding 8.5 puts the spot near the middle of its cell: cell 4 gives x
            // 72.5.
            for (int32_t cx = zx * 4; cx < zx * 4 + 4; ++cx)
                for (int32_t cy = 0; cy < 4; ++cy) {
                    const WorldPosition spot = f.at(cx * 16 + 8.5, cy * 16 + 8.5, 0.0);
                    zone->spawnPositions[{cx, cy, 2}] = {spot};
                    zone->remainingSpawnPositions[{cx, cy, 2}] = {spot};
                    if (seed == 1)
                        spots.push_back(spot);
                }
        }
        Creature& c = f.resident();
        c.aiFlags = ai_flag::kRoamSpawnPoints;
        zarn::srand(seed);
        EXPECT_TRUE(f.ai().wander(c, f.state, 40));
        if (f.state.hasPendingSearch()) {
            ++searched;
            EXPECT_NE(std::find(spots.begin(), spots.end(), f.state.goal), spots.end());
            // Spots exist as far as cell 7 and the creature stands in cell 0, so this bound would
            // catch a goal drawn from cell 6 or 7.
            EXPECT_LE(std::abs(fixedToCell(f.state.goal.x)), 5);
            EXPECT_GE(f.state.idleTimer, 20000);
            EXPECT_LT(f.state.idleTimer, 30000);
        } else {
            ++notLoaded;
            EXPECT_EQ(f.state.idleTimer, 0) << "it chooses again next pass";
        }
    }
    // Both outcomes must turn up among the 24 seeds, or one branch above would have gone
    // unchecked.
    EXPECT_GT(searched, 0);
    EXPECT_GT(notLoaded, 0);
}

} // namespace
} // namespace zarn
