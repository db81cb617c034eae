#include <gtest/gtest.h>

#include "core/random/crt_random.h"
#include "tests/world/ai/ai_test_world.h"

namespace zarn {
namespace {

using test::AiGround;
namespace kind = creature_kind;

// Ground over zones −1 to 1 along x; a creature at home at (10.5, 10.5).
struct Wander : AiGround {
    Wander() : AiGround({{-1, 0}, {0, 0}, {1, 0}}) {}
    CreatureAIState state;
    Creature& resident(double x = 10.5, double y = 10.5)
    {
        Creature& c = creature(1, kind::kCharacter, x, y);
        c.entity.physicsFlags = 0x1;
        c.homePosition() = c.entity.position;
        state.position = c.entity.position;
        state.size = c.bodySize();
        return c;
    }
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
    f.pillar(12, 10, 0, 3, f.rock);
    EXPECT_TRUE(f.ai().wander(c, f.state, 40));
    EXPECT_TRUE(c.interactions.empty()) << "no clear line: it goes round";
    EXPECT_TRUE(sameObject(f.state.targetObject, seat));
}

} // namespace
} // namespace zarn
