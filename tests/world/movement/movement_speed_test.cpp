/*
 * Checks the rules that turn a creature's action, flags, timers and stamina into a speed, a factor
 * or a limit, along with charging and glider crashes. The rules need no World: a test fills in the
 * fields of a bare Creature, calls the rule and compares the number. The tables of SpeedCase go
 * through expectForEach; the remaining tests set up creatures by hand or through small lambdas.
 * Where one creature is reused, fields set earlier stay in force for the later checks.
 */
#include <gtest/gtest.h>

#include <functional>

#include "tests/world/world_test_support.h"
#include "world/movement/movement_speed.h"

namespace zarn {
namespace {

using namespace movement;

// A case changes just the fields it is about; an empty setUp leaves the plain hostile creature as
// it is.
struct SpeedCase {
    const char* what;
    std::function<void(Creature&)> setUp;
    float expected;
};

void expectForEach(const SpeedCase* begin, const SpeedCase* end, float (*rule)(const Creature&))
{
    for (const SpeedCase* c = begin; c != end; ++c) {
        // A new creature for each case keeps flags from leaking into the next one. The kind is set
        // before setUp runs, so that a case could still replace it.
        Creature creature(7);
        creature.entity.kind = creature_kind::kHostile;
        c->setUp(creature);
        EXPECT_NEAR(rule(creature), c->expected, 1e-5f) << c->what;
    }
}

TEST(MovementSpeed, BaseSpeeds)
{
    // Sprinting multiplies 6.0 by 1.3, but only while stamina is left. A boss's 8.0 replaces the
    // walking speed and is not multiplied, or the last case would give 10.4.
    const SpeedCase cases[] = {
        {"walking", [](Creature&) {}, 6.0f},
        {"sprint on stamina", [](Creature& c) { c.entity.action = 81; c.stamina = 0.5f; }, 7.8f},
        {"sprint, stamina spent", [](Creature& c) { c.entity.action = 81; c.stamina = 0.0f; }, 6.0f},
        {"boss", [](Creature& c) { c.entity.appearance.flags = appearance_flag::kBoss; }, 8.0f},
        {"greater boss", [](Creature& c) { c.entity.appearance.flags = appearance_flag::kGreaterBoss; }, 8.0f},
        {"boss sprinting keeps the boss's stride",
         [](Creature& c) { c.entity.appearance.flags = appearance_flag::kBoss; c.entity.action = 81; }, 8.0f},
    };
    expectForEach(std::begin(cases), std::end(cases), baseSpeed);
}

TEST(MovementSpeed, GroundAndWaterFactors)
{
    // The flags are captured by copy because the returned function runs later, when the parameter
    // of the outer one is gone.
    auto on = [](uint32_t flags) { return [flags](Creature& c) { c.entity.physicsFlags = flags; }; };
    auto bossOn = [](uint32_t flags) {
        return [flags](Creature& c) {
            c.entity.physicsFlags = flags;
            c.entity.appearance.flags = appearance_flag::kBoss;
        };
    };
    // Lava and swamp exclude each other, so together they give 0.35 and not 0.35 × 0.25. The
    // ground's own factor does multiply with them: 0.35 × 1.1 = 0.385. A step offset slows at 0.5
    // but not at 0.1.
    const SpeedCase cases[] = {
        {"open ground", on(physics::onGround), 1.0f},
        {"lava", on(physics::onLava), 0.35f},
        {"swamp", on(physics::onSwamp), 0.25f},
        {"lava wins over swamp", on(physics::onLava | physics::onSwamp), 0.35f},
        {"slow ground", on(physics::slowGround), 0.98f},
        {"slower ground", on(physics::slowerGround), 0.85f},
        {"fast ground", on(physics::fastGround), 1.1f},
        {"lava and fast ground", on(physics::onLava | physics::fastGround), 0.35f * 1.1f},
        {"boss on lava", bossOn(physics::onLava), 1.0f},
        {"boss on swamp", bossOn(physics::onSwamp), 1.0f},
        {"boss in water", bossOn(physics::inWater), 1.0f},
        {"just climbed a step", [](Creature& c) { c.stepOffset = 0.5f; }, 0.8f},
        {"a little step offset", [](Creature& c) { c.stepOffset = 0.1f; }, 1.0f},
    };
    expectForEach(std::begin(cases), std::end(cases), speedFactor);

    Creature swimmer(3);
    swimmer.entity.physicsFlags = physics::inWater;
    EXPECT_FLOAT_EQ(speedFactor(swimmer), swimmer.swimmingSpeed());
    // The creature is still in the water; the action alone switches the factor from swimming to
    // sailing.
    swimmer.entity.action = 121;
    EXPECT_FLOAT_EQ(speedFactor(swimmer), swimmer.sailingSpeed());
}

TEST(MovementSpeed, BoostsAndLimits)
{
    Creature c(4);
    EXPECT_FLOAT_EQ(boostedSpeed(c, 6.0f), 6.0f);
    // This mark stays set for the rest of the checks on this creature. It doubles the speed,
    // action 83 brings that down to 1.5 times, and the two actions after it cancel the gain.
    c.entity.actionVariant = state::running;
    EXPECT_FLOAT_EQ(boostedSpeed(c, 6.0f), 12.0f);
    c.entity.action = 83;
    EXPECT_FLOAT_EQ(boostedSpeed(c, 6.0f), 9.0f);
    c.entity.action = 80; // sneaking never runs
    EXPECT_FLOAT_EQ(boostedSpeed(c, 6.0f), 6.0f);
    c.entity.action = 120; // a glider aloft does not run
    EXPECT_FLOAT_EQ(boostedSpeed(c, 6.0f), 6.0f);

    auto limitWith = [](const std::function<void(Creature&)>& setUp) {
        Creature l(5);
        setUp(l);
        return speedLimit(l, 6.0f);
    };
    EXPECT_FLOAT_EQ(limitWith([](Creature&) {}), 6.0f);
    // From a base of 6.0 this timer halves the limit, and the next one raises it by half to 9.0.
    EXPECT_FLOAT_EQ(limitWith([](Creature& l) { l.entity.timerC = 100.0f; }), 3.0f);
    EXPECT_FLOAT_EQ(limitWith([](Creature& l) { l.entity.timerD = 100.0f; }), 9.0f);
    EXPECT_FLOAT_EQ(limitWith([](Creature& l) { l.entity.kind = 5; }), 30.0f);
    EXPECT_FLOAT_EQ(limitWith([](Creature& l) { l.entity.actionVariant = state::freeFlight; }), 10.0f);
    // Acting while backing straight away from the aim: cos θ = −1 halves it.
    EXPECT_FLOAT_EQ(limitWith([](Creature& l) {
                        l.entity.actionVariant = state::acting;
                        // The velocity and the aim differ in length (3 and 5) to show that
                        // direction alone counts: -15 / (3 × 5) = -1.
                        l.entity.velocity = {0.0f, -3.0f, 0.0f};
                        l.aimVector() = {0.0f, 5.0f, 0.0f};
                    }),
                    3.0f);
}

TEST(MovementSpeed, RangerChargesTwiceAsFastAtTheLimit)
{
    // The counter also feeds the ranger's haste, so each case is measured
    // against its own haste.
    auto chargeFactor = [](int32_t counter) {
        Creature r(6);
        r.entity.kind = creature_kind::kPlayer;
        r.entity.classId = 2;
        r.entity.specialization = 0;
        r.entity.action = 25;
        r.entity.actionTime = static_cast<float>(r.actionFirstPhase());
        // The charge cannot exceed mana, so mana is kept high enough that the cap does not hide
        // the rate being measured.
        r.entity.mana = 1.0f;
        r.entity.weaponCharge = counter * r.weaponChargeLimit();
        // The haste has to be read after the counter is set and before charging, so that it is the
        // same haste that addCharge works with.
        const float plain = r.haste() * 16.0f * 0.00075f;
        addCharge(r, 16.0f);
        return r.entity.chargeValue / plain;
    };
    EXPECT_NEAR(chargeFactor(0), 1.0f, 1e-5f);
    EXPECT_NEAR(chargeFactor(1), 2.0f, 1e-5f);
    // The factor is 1 plus the number of limits reached, held at four: 1 + 4 = 5, not 10.
    EXPECT_NEAR(chargeFactor(9), 5.0f, 1e-5f); // the counter counts up to four limits

    Creature dry(8);
    dry.entity.action = 37;
    dry.entity.mana = 0.0001f;
    // At 0.00075 per ms, a full second would add about 0.75 before haste, far above the mana left,
    // so the cap decides the result.
    addCharge(dry, 1000.0f);
    EXPECT_FLOAT_EQ(dry.entity.chargeValue, 0.0001f); // never above mana
}

TEST(MovementSpeed, GliderCrashNeedsSpeedSquaredAbove64)
{
    struct Case {
        const char* what;
        float glideTime;
        float speed;
        bool atWall;
        bool crashes;
    };
    // The squares are 81, 49 and 64, and 64 itself is not enough. The launch case has the speed
    // but too short a glide: 900 fails where 1500 passes.
    const Case cases[] = {
        {"9 blocks/s head-on", 1500.0f, 9.0f, true, true},
        {"7 blocks/s head-on", 1500.0f, 7.0f, true, false},
        {"exactly 8", 1500.0f, 8.0f, true, false},
        {"just launched", 900.0f, 9.0f, true, false},
        {"no wall", 1500.0f, 9.0f, false, false},
    };
    for (const Case& c : cases) {
        Creature g(9);
        g.entity.action = 120;
        g.glideTime = c.glideTime;
        g.entity.velocity = {c.speed, 0.0f, 0.0f};
        g.entity.physicsFlags = c.atWall ? physics::atWall : 0u;
        // The normal points straight back at the glider, so its whole speed goes into the wall. It
        // is set in the case without a wall too, where the missing flag alone must prevent the
        // crash.
        g.wallNormal = {-1.0f, 0.0f, 0.0f};
        EXPECT_EQ(gliderHitsWall(g), c.crashes) << c.what;
    }
}

} // namespace
} // namespace zarn
