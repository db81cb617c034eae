/*
 * Flies projectiles through World::updateProjectiles in a small arena and checks what they leave
 * behind. A test places creatures or blocks, pushes a projectile straight into the world's list,
 * and advances time in steps of 16 ms. The results are read from the surviving projectiles, from
 * the creatures, and from the hits, bursts and block changes gathered in worldUpdate. That update
 * is not cleared between steps here, so counts cover the whole flight.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/world/actions/action_test_support.h"

namespace zarn {
namespace {

using test::Arena;
using test::blocksAt;

// Shared by arrowAt and Range, so a projectile built by the helper belongs to the archer that the
// arena adds.
constexpr int64_t ownerId = 10;

// Positions are in blocks and speeds in blocks per second. Kind, size and lifetime stay at the
// record's defaults: an arrow of size 0.5 that lives 5000 ms.
Projectile arrowAt(double bx, double by, double bz, float vx, float vy = 0.0f, float vz = 0.0f)
{
    Projectile p;
    p.ownerId = ownerId;
    p.position = blocksAt(bx, by, bz);
    p.velocity[0] = vx;
    p.velocity[1] = vy;
    p.velocity[2] = vz;
    p.damage = 10.0f;
    return p;
}

// A hostile archer far from everything the tests shoot at.
struct Range : Arena {
    Range() { owner = add(ownerId, creature_kind::kHostile, 5.5, 5.5); }
    void fire(const Projectile& p) { world.projectiles.push_back(p); }
    // Time passes in whole 16 ms steps, so limits are met at multiples of 16: 31 steps make 496 ms
    // and 32 make 512 ms.
    void step(int times = 1)
    {
        for (int i = 0; i < times; ++i)
            world.updateProjectiles(16.0f);
    }
    Creature* owner = nullptr;
};

TEST(Projectiles, AnArrowFliesInTwoSubStepsAndHitsOnlyTheFirstHostile)
{
    // 40 blocks/s for 16 ms is 0.64 blocks, two sub-steps of 0.32. These two
    // are touched only after the first sub-step has moved the arrow.
    Range r;
    // The targets start 1.2 and 1.25 blocks ahead. One sub-step brings the arrow to 20.82, with
    // 0.88 and 0.93 left, so both come into reach together and only one may be hit.
    Creature* first = r.add(20, creature_kind::kCharacter, 21.7, 20.5);
    Creature* second = r.add(21, creature_kind::kCharacter, 21.75, 20.5);
    r.fire(arrowAt(20.5, 20.5, 10.5, 40.0f));
    r.step();
    EXPECT_EQ(r.hitsOn(first->id).size(), 1u);
    EXPECT_TRUE(r.hitsOn(second->id).empty());
    EXPECT_TRUE(r.world.projectiles.empty());

    // A second arena without targets shows the free flight, since the first arrow was used up by
    // its hit.
    Range open;
    open.fire(arrowAt(20.5, 20.5, 10.5, 40.0f));
    open.step();
    ASSERT_EQ(open.world.projectiles.size(), 1u);
    const Projectile& p = open.world.projectiles.front();
    EXPECT_NEAR(static_cast<double>(p.position.x) / 65536.0, 20.5 + 0.64, 1e-4);
    EXPECT_EQ(p.age, 16.0f);
    EXPECT_FLOAT_EQ(p.velocity[2], -0.12f); // 7.5 blocks/s² for 16 ms
    EXPECT_TRUE(open.world.worldUpdate.hits.empty());
}

TEST(Projectiles, AStrongArrowExplodesOnEveryHostileWithinFiveBlocks)
{
    Range r;
    // Distances from the start are 0.7, 3.0, 7.5 and 2.0 blocks. The arrow moves at most 0.64 in
    // this step, so the far one stays more than 6.8 away, while the owner's friend is well within
    // five blocks and is spared only for its side.
    Creature* touched = r.add(20, creature_kind::kCharacter, 21.2, 20.5);
    Creature* near = r.add(21, creature_kind::kCharacter, 23.5, 20.5);
    Creature* far = r.add(22, creature_kind::kCharacter, 28.0, 20.5);
    Creature* friendOfOwner = r.add(23, creature_kind::kHostile, 22.5, 20.5);
    Projectile arrow = arrowAt(20.5, 20.5, 10.5, 40.0f);
    arrow.strong = 1;
    r.fire(arrow);
    r.step();
    ASSERT_EQ(r.hitsOn(touched->id).size(), 1u); // from the explosion, not the contact
    EXPECT_EQ(r.hitsOn(touched->id).front().strong, 1);
    EXPECT_EQ(r.hitsOn(near->id).size(), 1u);
    EXPECT_TRUE(r.hitsOn(far->id).empty());
    EXPECT_TRUE(r.hitsOn(friendOfOwner->id).empty());
    EXPECT_TRUE(r.world.projectiles.empty());
    EXPECT_FALSE(r.queuedSound(20)); // a creature stopped it
}

TEST(Projectiles, AMissileTouchesNothingAndExplodesOnlyAfterHalfASecond)
{
    Range r;
    Creature* under = r.add(20, creature_kind::kCharacter, 20.5, 20.5);
    Creature* eightAway = r.add(21, creature_kind::kCharacter, 28.5, 20.5);
    Creature* twelveAway = r.add(22, creature_kind::kCharacter, 32.5, 20.5);
    // It has no speed, so its surroundings stay the same and only its age can set it off.
    Projectile missile = arrowAt(20.5, 20.5, 11.5, 0.0f);
    missile.kind = projectile_kind::missile;
    missile.anchor = missile.position; // already within 2 blocks of it
    r.fire(missile);
    r.step(31); // 496 ms
    EXPECT_EQ(r.world.projectiles.size(), 1u);
    EXPECT_TRUE(r.world.worldUpdate.hits.empty());
    r.step(); // 512 ms
    EXPECT_TRUE(r.world.projectiles.empty());
    EXPECT_EQ(r.hitsOn(under->id).size(), 1u);
    // The hit at eight blocks and the miss at twelve bracket the missile's radius, which is wider
    // than the strong arrow's five.
    EXPECT_EQ(r.hitsOn(eightAway->id).size(), 1u);
    EXPECT_TRUE(r.hitsOn(twelveAway->id).empty());
    EXPECT_TRUE(r.queuedSound(84));
    // Two creatures were hit, yet the charge reads 1, so it does not count the hits.
    EXPECT_EQ(r.owner->entity.weaponCharge, 1);
}

TEST(Projectiles, APoisonAreaWoundsEachCreatureOnceAndBurstsEveryHalfSecond)
{
    Range r;
    Creature* a = r.add(20, creature_kind::kCharacter, 20.5, 21.5);
    Creature* b = r.add(21, creature_kind::kCharacter, 22.5, 20.5);
    Projectile area = arrowAt(20.5, 20.5, 10.5, 0.0f);
    area.kind = projectile_kind::area;
    area.damageType = projectile_damage::poison;
    area.damage = 3.0f;
    area.size = 5.0f;
    r.fire(area);
    // Both creatures stay inside the area for all 40 steps, so a wound given on every touch would
    // pile up far beyond one.
    r.step(40); // 640 ms: one crossing of 500 ms
    for (const Creature* c : {a, b}) {
        int wounds = 0;
        for (const StatusEffect& e : c->statusEffects) {
            if (e.type == 4) {
                ++wounds;
                // The wound carries the area's damage as its value, and its source is 0 rather
                // than the owner's id.
                EXPECT_EQ(e.value, 3.0f);
                EXPECT_EQ(e.sourceId, 0);
            }
        }
        EXPECT_EQ(wounds, 1) << c->id;
        EXPECT_EQ(r.hitsOn(c->id).size(), 1u) << c->id;
    }
    int events = 0;
    for (const StatusEffectEvent& e : r.world.worldUpdate.statusEffects)
        events += e.type == 4 ? 1 : 0;
    // One event for each of the two wounds, so the update tells of exactly what the creatures
    // received.
    EXPECT_EQ(events, 2);
    int bursts = 0;
    for (const ParticleBurst& burst : r.world.worldUpdate.particleBursts)
        bursts += burst.kind == 2 && burst.count == 15 ? 1 : 0;
    // Two creatures and a single crossing of 500 ms give two bursts.
    EXPECT_EQ(bursts, 2);
    EXPECT_EQ(r.world.projectiles.size(), 1u); // an area stays for its lifetime

    // The same area in a replica world, over the same time, gives the creature no effect of its
    // own.
    Range replica;
    replica.world.replica = 1;
    Creature* c = replica.add(20, creature_kind::kCharacter, 20.5, 21.5);
    replica.fire(area);
    replica.step(40);
    EXPECT_EQ(c->findStatusEffect(4), nullptr);
}

TEST(Projectiles, ADodgingTargetIsNotHitAndJoinsTheEvadeSet)
{
    Range r;
    Creature* dodger = r.add(20, creature_kind::kCharacter, 21.2, 20.5);
    // The timer outlasts the single 16 ms step, so the target is dodging throughout. It stands
    // where the strong arrow's test has its touched creature, so the arrow does reach it.
    dodger->dodgeTimer() = 100.0f;
    r.fire(arrowAt(20.5, 20.5, 10.5, 40.0f));
    r.step();
    EXPECT_TRUE(r.world.worldUpdate.hits.empty());
    EXPECT_EQ(r.owner->evadeSet.count(dodger->id), 1u);
    EXPECT_EQ(r.world.projectiles.size(), 1u); // it flies past
}

TEST(Projectiles, TheOwnersWeaponChargeFallsOnExpiryAndOnAWall)
{
    struct Case {
        const char* what;
        Projectile arrow;
        float age;
    };
    // The first arrow goes from age 4990 to 5006 in one step, past its lifetime of 5000. The
    // second drops 0.64 blocks, from 10.5 to 9.86, and meets the floor on the way.
    const Case cases[] = {
        {"expires unspent", arrowAt(20.5, 20.5, 15.5, 1.0f), 4990.0f},
        {"meets the floor", arrowAt(20.5, 20.5, 10.5, 0.0f, 0.0f, -40.0f), 0.0f},
    };
    for (const Case& c : cases) {
        Range r;
        EntityData& e = r.owner->entity;
        e.classId = 1; // a Warrior of the first kind grows hastier with charge
        // Starting from the limit makes the fall to 0 visible and gives the largest haste to lose.
        e.weaponCharge = r.owner->weaponChargeLimit();
        e.actionTime = 100.0f;
        const float hasteBefore = r.owner->haste();
        // If haste were 1 both before and after, the check on actionTime below would pass without
        // testing anything.
        ASSERT_GT(hasteBefore, 1.0f);
        Projectile arrow = c.arrow;
        arrow.age = c.age;
        r.fire(arrow);
        r.step();
        EXPECT_TRUE(r.world.projectiles.empty()) << c.what;
        EXPECT_EQ(e.weaponCharge, 0) << c.what;
        // The running action is rescaled when haste drops, so it keeps its share of progress. With
        // haste falling from 1.5 to 1.0, for example, 100 would become 150.
        EXPECT_FLOAT_EQ(e.actionTime, 100.0f * hasteBefore / r.owner->haste()) << c.what;
    }
}

TEST(Projectiles, AWallLeavesGreyDustAndBreaksWhatIsBreakable)
{
    Range r;
    // Both blocks carry the flag 0x01. In two steps the arrow could travel 1.28 blocks at most, to
    // 22.78, so it never reaches the second block itself. Two block changes therefore mean that
    // breaking spreads from the struck block to its neighbour.
    r.world.setBlockAt(22, 20, 10, Block(128, 64, 32, BlockType::rock, 0x01, 0));
    r.world.setBlockAt(23, 20, 10, Block(128, 64, 32, BlockType::rock, 0x01, 0));
    r.fire(arrowAt(21.5, 20.5, 10.5, 40.0f));
    r.step(2);
    EXPECT_TRUE(r.world.projectiles.empty());
    const auto& bursts = r.world.worldUpdate.particleBursts;
    ASSERT_FALSE(bursts.empty());
    EXPECT_EQ(bursts.front().colour[0], 0.5f);
    EXPECT_EQ(bursts.front().count, 4);
    EXPECT_EQ(r.world.worldUpdate.blockChanges.size(), 2u);
    EXPECT_EQ(r.world.getBlock(22, 20, 10).type, BlockType::empty);
    EXPECT_TRUE(r.queuedSound(26));
}

TEST(Projectiles, WithoutItsOwner)
{
    Range r;
    // The two projectiles fly ten blocks apart in y, so neither can disturb the other's result. No
    // creature has the id 999.
    Projectile boomerang = arrowAt(20.5, 20.5, 10.5, 10.0f);
    boomerang.kind = projectile_kind::boomerang;
    boomerang.ownerId = 999;
    Projectile arrow = arrowAt(20.5, 30.5, 10.5, 10.0f);
    arrow.ownerId = 999;
    // Of the same kind as the arena's archer, whose own arrows would spare it. At 10 blocks/s the
    // arrow gains 0.16 a step, so it is still 0.94 away after the first step and hits in the
    // second.
    Creature* ally = r.add(20, creature_kind::kHostile, 21.6, 30.5);
    r.fire(boomerang);
    r.fire(arrow);
    r.step();
    // The boomerang is gone at once; the arrow touches any creature.
    ASSERT_EQ(r.world.projectiles.size(), 1u);
    EXPECT_EQ(r.world.projectiles.front().kind, projectile_kind::arrow);
    r.step();
    ASSERT_EQ(r.hitsOn(ally->id).size(), 1u);
    // The hit names attacker 0, not the id 999 that the arrow carried.
    EXPECT_EQ(r.hitsOn(ally->id).front().attackerId, 0);
}

TEST(Projectiles, AHealingBoltBecomesAnAreaThatHealsFriends)
{
    Range r;
    // The archer becomes a character so that the character added later counts as its friend.
    r.owner->entity.kind = creature_kind::kCharacter;
    // No flags on this block, unlike the breakable wall above, so it stays and simply stops the
    // bolt.
    r.world.setBlockAt(22, 20, 10, Block(120, 120, 120, BlockType::rock, 0, 0));
    Projectile bolt = arrowAt(21.5, 20.5, 10.5, 40.0f);
    bolt.kind = projectile_kind::bolt;
    bolt.damageType = projectile_damage::healing;
    bolt.damage = 10.0f;
    bolt.push = 0.4f;
    r.fire(bolt);
    r.step();
    ASSERT_EQ(r.world.projectiles.size(), 1u);
    // A reference into the world's list, so it is read before the next step can change that list.
    const Projectile& area = r.world.projectiles.front();
    EXPECT_EQ(area.kind, projectile_kind::area);
    EXPECT_FLOAT_EQ(area.size, 7.0f);
    EXPECT_EQ(area.age, 3000.0f);
    // The area takes a twentieth of the bolt's damage: 10 × 0.05 = 0.5.
    EXPECT_FLOAT_EQ(area.damage, 0.5f);
    EXPECT_EQ(area.push, 0.0f);
    EXPECT_TRUE(r.queuedSound(45));

    // Added only after the bolt has burst, so every hit on it comes from the area. The low health
    // leaves room for the healing to show.
    Creature* friendly = r.add(20, creature_kind::kCharacter, 21.5, 21.5);
    friendly->entity.health = 1.0f;
    r.step(32); // past 3,500 ms of age
    // The area keeps the bolt's speed: it does not move, but still takes two
    // sub-steps a step, and touches in each.
    const auto heals = r.hitsOn(friendly->id);
    ASSERT_EQ(heals.size(), 2u);
    // Healing travels as a hit with negative damage.
    EXPECT_LT(heals.front().damage, 0.0f);
    EXPECT_EQ(heals.front().attackerId, ownerId);
    EXPECT_GT(friendly->entity.health, 1.0f);
}

} // namespace
} // namespace zarn
