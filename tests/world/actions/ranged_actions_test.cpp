/*
 * Checks the actions that work at a distance: projectiles, rays, breath and areas on the ground. A
 * test puts a creature just before the moment its action fires, runs updateCreatureAction for a
 * step of 16 and looks at the projectiles, hits, block changes and particle bursts in the world,
 * and at the mana and charge of the caster. Where several releases are expected, the test moves
 * actionTime through the action itself. Projectiles are only released here, not flown, so the
 * length of the list counts the releases.
 */
#include <gtest/gtest.h>

#include "tests/world/actions/action_test_support.h"
#include "world/actions/ranged_actions.h"

namespace zarn {
namespace {

using test::Arena;

// A hostile caster in the middle of the arena, its action about to reach
// its first phase's end in the next 16 ms step.
struct Caster : Arena {
    explicit Caster(uint8_t action)
    {
        c = add(100, creature_kind::kHostile, 30.5, 30.5);
        c->entity.action = action;
        c->entity.mana = 1.0f;
        p1 = static_cast<float>(c->actionFirstPhase());
        p2 = static_cast<float>(c->actionSecondPhase());
        // The next step covers p1 − 8 to p1 + 8, so the mark at p1 lies well inside it, whether a
        // step counts its start or its end.
        c->entity.actionTime = p1 - 8.0f;
    }

    void breakable(int32_t x, int32_t y, int32_t z)
    {
        // The 0x01 is what lets the block break. The arena's own rock has 0 there and stays, even
        // next to a block that goes.
        world.findZone(0, 0)->columnAt(x, y)->blocks[static_cast<size_t>(z)] =
            Block(120, 120, 120, BlockType::rock, 0x01, 0);
    }

    Creature* c = nullptr;
    float p1 = 0.0f;
    float p2 = 0.0f;
};

// Without a direction nothing is released and no mana is taken. The length of the aim does not
// matter: 3 blocks along x still give a speed of 50. A released projectile is found both in the
// world's list and in the update.
TEST(SpellProjectile, NeedsANonZeroAim)
{
    Caster zero(39);
    zero.world.updateCreatureAction(*zero.c, 16.0f);
    EXPECT_TRUE(zero.world.projectiles.empty());
    EXPECT_FLOAT_EQ(zero.c->entity.mana, 1.0f);

    Caster aimed(39);
    aimed.c->aimVector() = {3.0f, 0.0f, 0.0f};
    aimed.world.updateCreatureAction(*aimed.c, 16.0f);
    ASSERT_EQ(aimed.world.projectiles.size(), 1u);
    ASSERT_EQ(aimed.world.worldUpdate.projectiles.size(), 1u);
    const Projectile& p = aimed.world.projectiles[0];
    EXPECT_EQ(p.kind, projectile_kind::bolt);
    EXPECT_FLOAT_EQ(p.velocity[0], 50.0f);
    EXPECT_FLOAT_EQ(p.velocity[1], 0.0f);
    EXPECT_EQ(p.ownerId, aimed.c->id);
    EXPECT_FLOAT_EQ(aimed.c->entity.mana, 1.0f - aimed.c->manaCost(39));
}

TEST(SpellProjectile, MissilesFlyAtEachThirdOfTheSecondPhase)
{
    Caster m(47);
    m.c->aimVector() = {0.0f, 4.0f, 0.0f};
    int released = 0;
    // Runs 100 past the second phase, so that a fourth missile would be counted too.
    for (float t = m.p1 - 8.0f; t < m.p1 + m.p2 + 100.0f; t += 16.0f) {
        m.c->entity.actionTime = t;
        m.world.updateCreatureAction(*m.c, 16.0f);
        released = static_cast<int>(m.world.projectiles.size());
    }
    EXPECT_EQ(released, 3);
    EXPECT_EQ(m.world.projectiles[0].kind, projectile_kind::missile);
    // The missile leaves upwards at 50 although the aim is level along y.
    EXPECT_FLOAT_EQ(m.world.projectiles[0].velocity[2], 50.0f);
}

TEST(Ray, EndOnBlocksBreaksWhatLiesWithinFour)
{
    Caster r(104);
    // Straight down from 10.5 the ray meets the top of the floor, the block at height 9. Measured
    // from there, a block 3 away goes, while one 4 aside or 4 deeper stays.
    r.c->aimVector() = {0.0f, 0.0f, -1.0f};
    r.breakable(30, 30, 9);  // where the ray ends
    r.breakable(33, 30, 9);  // three blocks aside
    r.breakable(34, 30, 9);  // too far aside
    r.breakable(30, 30, 5);  // too deep
    r.world.updateCreatureAction(*r.c, 16.0f);
    EXPECT_EQ(r.world.getBlock(30, 30, 9).type, BlockType::empty);
    EXPECT_EQ(r.world.getBlock(33, 30, 9).type, BlockType::empty);
    EXPECT_NE(r.world.getBlock(34, 30, 9).type, BlockType::empty);
    EXPECT_NE(r.world.getBlock(30, 30, 5).type, BlockType::empty);
    EXPECT_EQ(r.world.worldUpdate.blockChanges.size(), 2u);
}

// A miss sets the charge from 4 to 0 and leaves a burst that flies back against the aim; a hit
// raises it from 4 to 5 and leaves none.
TEST(Ray, MissLeavesAnEffectAndResetsTheChargeAHitCounts)
{
    Caster miss(104);
    miss.c->aimVector() = {1.0f, 0.0f, 0.0f};
    miss.c->entity.weaponCharge = 4;
    miss.world.updateCreatureAction(*miss.c, 16.0f);
    EXPECT_EQ(miss.c->entity.weaponCharge, 0);
    ASSERT_EQ(miss.world.worldUpdate.particleBursts.size(), 1u);
    const ParticleBurst& b = miss.world.worldUpdate.particleBursts[0];
    EXPECT_EQ(b.count, 5);
    EXPECT_FLOAT_EQ(b.size, 0.1f);
    EXPECT_FLOAT_EQ(b.velocity[0], -1.0f);

    Caster hit(104);
    hit.c->aimVector() = {1.0f, 0.0f, 0.0f};
    hit.c->entity.weaponCharge = 4;
    Creature* victim = hit.add(200, creature_kind::kPlayer, 40.5, 30.5);
    hit.world.updateCreatureAction(*hit.c, 16.0f);
    EXPECT_EQ(hit.hitsOn(victim->id).size(), 1u);
    EXPECT_EQ(hit.c->entity.weaponCharge, 5);
    EXPECT_TRUE(hit.world.worldUpdate.particleBursts.empty());
}

TEST(FireBreath, EndsWhenManaRunsOut)
{
    Caster b(136);
    const float cost = b.c->manaCost(136);
    ASSERT_GT(cost, 0.0f);
    b.c->entity.mana = cost * 0.5f;
    b.c->entity.actionTime = 100.0f;
    b.world.updateCreatureAction(*b.c, 16.0f);
    // Too little mana moves the action on to the end of its second phase instead of merely
    // skipping one burn.
    EXPECT_FLOAT_EQ(b.c->entity.actionTime, b.p1 + b.p2);

    // With mana, it burns a hostile in front of the mouth.
    Caster full(136);
    full.c->aimVector() = {1.0f, 0.0f, 0.0f};
    Creature* victim = full.add(200, creature_kind::kPlayer, 32.5, 30.5);
    const float period = std::trunc((full.p1 + full.p2) / 20.0f);
    // The breath burns at whole periods, a twentieth of both phases cut to whole milliseconds. If
    // these were 2010 long, the period would be 100 and the step from 192 to 208 would pass the
    // mark at 200. One mark costs the mana once.
    full.c->entity.actionTime = 2.0f * period - 8.0f;
    full.world.updateCreatureAction(*full.c, 16.0f);
    EXPECT_FALSE(full.hitsOn(victim->id).empty());
    EXPECT_FLOAT_EQ(full.c->entity.mana, 1.0f - cost);
}

TEST(QuicksandTrap, SizeAndLifetimeFollowTheSkill)
{
    Caster q(142);
    // The trap is laid in the very first step, not at the end of the first phase, and lies where
    // the caster stands.
    q.c->entity.actionTime = 0.0f;
    q.world.updateCreatureAction(*q.c, 16.0f);
    ASSERT_EQ(q.world.projectiles.size(), 1u);
    const Projectile& p = q.world.projectiles[0];
    EXPECT_EQ(p.kind, projectile_kind::area);
    EXPECT_EQ(p.damageType, projectile_damage::quicksand);
    EXPECT_NEAR(p.size, 9.76f, 0.01f);
    EXPECT_EQ(p.lifetime, 19523);
    EXPECT_EQ(p.position, q.c->entity.position);
}

// No aim is set, which would hold back a bolt but does not hold back these areas.
TEST(Puddle, LavaAndWaterAreasAtTheFirstPhaseEnd)
{
    for (uint8_t action : {98, 99}) {
        Caster p(action);
        p.world.updateCreatureAction(*p.c, 16.0f);
        ASSERT_EQ(p.world.projectiles.size(), 1u);
        EXPECT_EQ(p.world.projectiles[0].damageType, action == 98 ? 1 : 2);
        EXPECT_FLOAT_EQ(p.world.projectiles[0].size, 8.0f);
    }
}

} // namespace
} // namespace zarn

namespace zarn {
namespace {

TEST(Shot, KindsAndStrengthByAction)
{
    struct Case {
        uint8_t action;
        float charge;
        int32_t kind;
        uint8_t strong;
    };
    // A shot is strong through its charge or through the action itself: 23 needs the charge, while
    // 24 and 160 are strong at 0.
    for (const Case& k : {Case{23, 0.0f, projectile_kind::arrow, 0}, Case{23, 0.5f, projectile_kind::arrow, 1},
                          Case{24, 0.0f, projectile_kind::arrow, 1}, Case{108, 0.0f, projectile_kind::shuriken, 0},
                          Case{27, 0.5f, projectile_kind::boomerang, 1},
                          Case{160, 0.0f, projectile_kind::poisonVial, 1}}) {
        SCOPED_TRACE(static_cast<int>(k.action));
        test::Arena a;
        Creature* c = a.add(100, creature_kind::kHostile, 30.5, 30.5);
        c->entity.action = k.action;
        c->entity.mana = 1.0f;
        c->charge() = k.charge;
        c->aimVector() = {0.0f, 2.0f, 0.0f};
        c->entity.actionTime = static_cast<float>(c->actionFirstPhase()) - 8.0f;
        a.world.updateCreatureAction(*c, 16.0f);
        ASSERT_EQ(a.world.projectiles.size(), 1u);
        const Projectile& p = a.world.projectiles[0];
        EXPECT_EQ(p.kind, k.kind);
        EXPECT_EQ(p.strong, k.strong);
        // Release hands the charge over to the action's power and then clears it, so 0.5 ends up
        // as power 0.5 and charge 0.
        EXPECT_FLOAT_EQ(c->charge(), 0.0f);
        EXPECT_FLOAT_EQ(c->actionPower(), k.charge);
        if (k.action == 160)
            EXPECT_FLOAT_EQ(p.velocity[2], 50.0f);
        else
            EXPECT_FLOAT_EQ(p.velocity[1], 100.0f);
    }
}

TEST(RapidShots, FourShotsInTheSecondPhaseOnlyWhenAimed)
{
    for (bool aimed : {false, true}) {
        test::Arena a;
        Creature* c = a.add(100, creature_kind::kHostile, 30.5, 30.5);
        c->entity.action = 56;
        c->entity.mana = 1.0f;
        if (aimed)
            c->aimVector() = {1.0f, 0.0f, 0.0f};
        const float p1 = static_cast<float>(c->actionFirstPhase());
        const float p2 = static_cast<float>(c->actionSecondPhase());
        // Steps through the whole action and 200 beyond it, so a shot too many at the end would
        // show in the count.
        for (float t = 0.0f; t < p1 + p2 + 200.0f; t += 16.0f) {
            c->entity.actionTime = t;
            a.world.updateCreatureAction(*c, 16.0f);
        }
        EXPECT_EQ(a.world.projectiles.size(), aimed ? 4u : 0u);
    }
}

} // namespace
} // namespace zarn
