#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/math/smoothing.h"
#include "tests/world/combat/combat_test_support.h"

namespace zarn {
namespace {

using test::Fight;
using test::makeCreature;

using test::effect;

// The conditions step reads what earlier parts of the same step wrote: each
// case shows one such order.
TEST(Conditions, StepsRunInTheirOrder)
{
    {
        Fight f; // the group bonus (2) comes before the health follows the maximum (10)
        Creature& c = *f.target;
        c.entity.health = 10.0f;
        const float m0 = c.maxHitPoints();
        for (int i = 0; i < 3; ++i) {
            Creature* p = makeCreature(100 + i, creature_kind::kPlayer, 2.0, 0.0, 10.0);
            f.world.addCreature(std::unique_ptr<Creature>(p));
            c.threat[p->id] = 1.0f;
        }
        f.world.updateConditions(c, 16.0f);
        const float m1 = c.maxHitPoints();
        ASSERT_GT(m1, m0);
        EXPECT_FLOAT_EQ(c.entity.health, 10.0f * m1 / m0);
    }
    for (bool bulwark : {false, true}) {
        Fight f; // the effect step (9) ends a stun before the stun falls (11)
        Creature& c = *f.target;
        c.entity.stunTimer = 1000.0f;
        c.entity.action = 5;
        if (bulwark)
            c.statusEffects.push_back(effect(1, 0.5f, 5000.0f));
        f.world.updateConditions(c, 16.0f);
        EXPECT_EQ(c.entity.stunTimer, bulwark ? -16.0f : 984.0f);
        EXPECT_EQ(c.entity.action, bulwark ? 5 : 0);
        EXPECT_EQ(c.entity.actionTime, 16.0f) << "the action time grows after the stun (12)";
    }
    {
        Fight f; // stealth (19) is set before it feeds mana (20); the plain loss (14) is first
        Creature& c = *f.target;
        c.entity.mana = 0.5f;
        c.statusEffects.push_back(effect(3, 0.0f, 5000.0f));
        f.world.updateConditions(c, 16.0f);
        EXPECT_EQ(c.entity.stealth, 1.0f);
        const float expected = (0.5f - 0.00005f * 16.0f) + c.manaGeneration() * 16.0f * 0.00025f * 1.0f;
        EXPECT_FLOAT_EQ(c.entity.mana, expected);
    }
    {
        Fight f; // timers (8) fall before stamina (21) looks at the knock-back
        Creature& c = *f.target;
        c.entity.timerB = 100.0f;
        c.entity.timerC = 10.0f;
        c.entity.timerE = -1.0f;
        c.stamina = 0.5f;
        c.hitFlash() = 1.0f;
        f.world.updateConditions(c, 16.0f);
        EXPECT_EQ(c.entity.timerB, 84.0f);
        EXPECT_EQ(c.entity.timerC, 0.0f);
        EXPECT_FLOAT_EQ(c.entity.timerE, -1.0f + 16.0f * 0.001f / 180.0f);
        EXPECT_EQ(c.stamina, 0.5f) << "held while knocked back";
        EXPECT_FLOAT_EQ(c.hitFlash(), 1.0f - smoothingFactor(16.0, 0.0075f));
        c.entity.timerB = 16.0f;
        f.world.updateConditions(c, 16.0f);
        EXPECT_GT(c.stamina, 0.5f) << "regained once the knock-back is over";
    }
    {
        Fight f; // the end of an action (12) rewards those who evaded it
        Creature& c = *f.attacker;
        Creature& evader = *f.target;
        evader.entity.classId = 4;
        evader.entity.specialization = 1;
        evader.entity.timerA = 300.0f;
        c.evadeSet = {evader.id, 999};
        f.world.updateConditions(c, 16.0f);
        ASSERT_EQ(f.world.worldUpdate.hits.size(), 1u);
        EXPECT_EQ(f.world.worldUpdate.hits[0].kind, hit_kind::specialisationBonus);
        EXPECT_EQ(f.world.worldUpdate.hits[0].targetId, evader.id);
        EXPECT_NE(evader.findStatusEffect(11), nullptr);
        EXPECT_TRUE(c.evadeSet.empty());
    }
    {
        Fight f; // the dodge timer (22) sounds once as it falls below 590
        Creature& c = *f.target;
        c.entity.timerA = 600.0f;
        f.world.updateConditions(c, 16.0f);
        ASSERT_TRUE(f.queuedSound(26));
        EXPECT_EQ(f.world.worldUpdate.sounds.back().emitterId, c.id);
        EXPECT_EQ(c.entity.timerA, 584.0f);
        f.world.worldUpdate.sounds.clear();
        f.world.updateConditions(c, 16.0f);
        EXPECT_FALSE(f.queuedSound(26));
    }
}

TEST(Conditions, SeatsAndBurningOut)
{
    {
        Fight f; // a creature sitting on another stays on it, until that one is stunned
        Creature& rider = *f.attacker;
        Creature& mount = *f.target;
        rider.entity.action = 119;
        rider.entity.focusCreatureId = mount.id;
        mount.entity.rotation = {0.0f, 0.0f, 90.0f};
        rider.entity.velocity = {3.0f, 0.0f, 0.0f};
        f.world.updateConditions(rider, 16.0f);
        EXPECT_EQ(rider.entity.position.x, mount.entity.position.x);
        EXPECT_EQ(rider.entity.rotation[2], 90.0f);
        EXPECT_EQ(rider.entity.velocity[0], 0.0f);
        EXPECT_GT(rider.entity.position.z, mount.entity.position.z);
        mount.entity.stunTimer = 100.0f;
        f.world.updateConditions(rider, 16.0f);
        EXPECT_EQ(rider.entity.action, 0);
    }
    {
        Fight f; // a lit bomb burns down to nothing
        Creature& bomb = *f.target;
        bomb.entity.race = 144;
        bomb.entity.health = 0.001f;
        f.world.updateConditions(bomb, 16.0f);
        EXPECT_EQ(bomb.entity.health, 0.0f);
    }
    {
        Fight f; // a carrier drops what is gone
        f.target->entity.action = 128;
        f.target->entity.linkedCreatureId = 999;
        f.world.updateConditions(*f.target, 16.0f);
        EXPECT_EQ(f.target->entity.action, 0);
    }
}

// A creature seated on another (119), one stalking behind its victim (140)
// and a pet under its riding owner take their place, angles and stride from
// the creature that carries them.
TEST(Conditions, CarriedCreaturesTakeTheirCarriersPlaceAndStride)
{
    struct Case {
        const char* what;
        uint8_t kind;
        uint8_t action;
        double dx, dy, dz; // blocks from the carrier
        float stepOffset, walkWeight, walkPhase;
    };
    // The carrier: 2 wide, 1 deep, 2 high, facing 30 degrees, mid-stride;
    // the carried: a 1-block cube. Seated and stalking sit 0.75 x 2 up the
    // carrier, less 0.5 x 2 - 0.5 x 1 + 0.01; the stalker stands half the
    // carrier's depth behind it; the pet hangs below its rider, its legs
    // taking twice the rider's phase for half the rider's width.
    const double behindX = -0.5 * std::cos(120.0 * std::numbers::pi / 180.0);
    const double behindY = -0.5 * std::sin(120.0 * std::numbers::pi / 180.0);
    const Case cases[] = {
        {"seated", creature_kind::kHostile, 119, 0.0, 0.0, 0.99, 0.25f, 0.5f, 1.5f},
        {"assassinating", creature_kind::kHostile, 140, behindX, behindY, 0.99, 0.25f, 0.0f, 0.0f},
        {"ridden pet", creature_kind::kPeaceful, 0, 0.0, 0.0, -0.49, 0.25f, 0.5f, 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World w;
        Creature* carrier = makeCreature(1, creature_kind::kPlayer, 5.0, 5.0, 10.0);
        carrier->entity.race = 500; // no seat offset of its own
        carrier->entity.health = 100.0f;
        carrier->entity.appearance.scale = {2.0f, 1.0f, 2.0f};
        carrier->entity.action = 118;
        carrier->entity.rotation = {1.0f, 2.0f, 30.0f};
        carrier->displayRotation = {3.0f, 4.0f, 31.0f};
        carrier->displayPosition = carrier->entity.position;
        carrier->displayPosition.x += 65536;
        carrier->stepOffset = 0.25f;
        carrier->walkWeight = 0.5f;
        carrier->walkPhase = 1.5f;
        Creature* carried = makeCreature(2, c.kind);
        carried->entity.appearance.scale = {1.0f, 1.0f, 1.0f};
        carried->entity.action = c.action;
        if (c.kind == creature_kind::kPeaceful)
            carried->entity.linkedCreatureId = carrier->id;
        else
            carried->entity.focusCreatureId = carrier->id;
        carried->entity.velocity = {3.0f, 0.0f, 0.0f};
        carried->stepOffset = 0.9f;
        carried->walkWeight = 0.9f;
        carried->walkPhase = 7.0f;
        carried->interpolationMarker = 1.0f;
        w.addCreature(std::unique_ptr<Creature>(carrier));
        w.addCreature(std::unique_ptr<Creature>(carried));

        w.updateConditions(*carried, 16.0f);

        const auto blocksFrom = [](const WorldPosition& a, const WorldPosition& b, int axis) {
            const int64_t d[] = {a.x - b.x, a.y - b.y, a.z - b.z};
            return static_cast<double>(d[axis]) / 65536.0;
        };
        const double expected[] = {c.dx, c.dy, c.dz};
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(blocksFrom(carried->entity.position, carrier->entity.position, axis), expected[axis],
                        2.0 / 65536.0) << "axis " << axis;
            EXPECT_NEAR(blocksFrom(carried->displayPosition, carrier->displayPosition, axis), expected[axis],
                        2.0 / 65536.0) << "displayed, axis " << axis;
        }
        EXPECT_EQ(carried->entity.rotation, carrier->entity.rotation);
        EXPECT_EQ(carried->stepOffset, c.stepOffset);
        EXPECT_EQ(carried->walkWeight, c.walkWeight);
        EXPECT_FLOAT_EQ(carried->walkPhase, c.walkPhase);
        EXPECT_EQ(carried->entity.velocity[0], 0.0f);
        if (c.kind == creature_kind::kPeaceful) {
            EXPECT_EQ(carried->displayRotation, carrier->displayRotation);
            EXPECT_EQ(carried->interpolationMarker, 0.0f);
        }
    }
}

TEST(Conditions, TheTickRunsThemForEveryCreature)
{
    World w;
    w.saveFolder = "/nonexistent-dravenmoor-folder";
    w.initialise(123, "conditions");
    Creature* summoned = makeCreature(5, creature_kind::kHostile, 0.0, 0.0, 10.0);
    summoned->statusEffects.push_back(effect(15, 0.0f, 10.0f));
    summoned->entity.timerB = 100.0f;
    w.addCreature(std::unique_ptr<Creature>(summoned));
    test::addLocalPlayer(w, 1, 1.0, 0.0);
    w.update(16.0f);
    EXPECT_EQ(summoned->entity.health, 0.0f);
    EXPECT_EQ(summoned->entity.timerB, 84.0f);
}

} // namespace
} // namespace zarn
