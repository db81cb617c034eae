/*
 * Advances the actions that work at a distance, one time step per call: shots, charging, spell
 * projectiles, laid areas, rays and breath. Most functions build a Step with the creature's time,
 * phases and normalised aim, test whether this step crosses a release mark, and then pay and fire.
 * Projectiles go both into the world and into the update for the peers, while rays and breath
 * settle their hits at once through resolveHit. Projectiles and hits come about solely where the
 * world simulates the creature's actions.
 */
#include "world/actions/ranged_actions.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "core/random/crt_random.h"
#include "core/rules/action_ids.h"
#include "core/rules/creature_stats.h"
#include "core/rules/sound_slots.h"
#include "core/rules/status_effect_types.h"
#include "world/actions/action_marks.h"
#include "world/actions/action_sounds.h"
#include "world/actions/weapon_charge.h"
#include "world/combat/combat_events.h"
#include "world/world.h"

namespace zarn {
namespace {

using action_marks::everyPeriod;
using action_marks::reached;

constexpr int32_t classHeavyArcher = 149;
// In blocks; a cast that comes back shorter was stopped on its way.
constexpr float rayLength = 200.0f;

using namespace action_sounds;

// Meant for differences: subtracting in fixed point first keeps precision that large coordinates
// would lose as floats.
float blocks(int64_t fixed) { return static_cast<float>(fixed) / static_cast<float>(fixedOne); }

WorldPosition offsetBy(const WorldPosition& p, const Vec3f& v, float scale)
{
    return {fixedAddFloat(p.x, v[0] * scale), fixedAddFloat(p.y, v[1] * scale),
            fixedAddFloat(p.z, v[2] * scale)};
}

// The shared view of one step of a ranged action.
struct Step {
    Step(World& w, Creature& c, float step)
        : world(w), creature(c), e(c.entity), dt(step), t(c.entity.actionTime), action(c.entity.action),
          p1(static_cast<float>(c.actionFirstPhase())), p2(static_cast<float>(c.actionSecondPhase()))
    {
        const Vec3f& aim = c.aimVector();
        const float length = std::sqrt(aim[0] * aim[0] + aim[1] * aim[1] + aim[2] * aim[2]);
        // A zero aim leaves a at zero and avoids dividing by zero; updateRapidShots and
        // updateSpellProjectile test aimed before they fire.
        aimed = length > 0.0f;
        if (aimed)
            a = {aim[0] / length, aim[1] / length, aim[2] / length};
    }

    void sound(int32_t id, float pitch, int64_t emitter, float volume = 1.0f) const
    {
        queueSound(world.worldUpdate, e.position, id, pitch, emitter);
        // queueSound is given no volume, so it is set on the entry just appended; nothing may be
        // queued in between.
        world.worldUpdate.sounds.back().volume = volume;
    }

    void channelSound() const
    {
        if (everyPeriod(t, dt, 200))
            sound(soundChannel, 1.0f + randomUpTo(0.25f), 0);
    }

    void release(const Projectile& p) const
    {
        // One copy goes to the world and one to the peers, so p has to be complete before this
        // call.
        world.projectiles.push_back(p);
        world.worldUpdate.projectiles.push_back(p);
    }

    // A kind-6 area of the damage type lying at a spot.
    Projectile area(const WorldPosition& at, uint8_t damageType, float size, float damage) const
    {
        // Builds the area without releasing it, so a caller can still adjust it, as
        // updateQuicksandTrap does with the lifetime.
        Projectile p;
        p.ownerId = creature.id;
        p.position = at;
        p.kind = projectile_kind::area;
        p.damageType = damageType;
        p.size = size;
        p.drawSize = 1.0f;
        p.push = 0.0f;
        p.damage = damage;
        return p;
    }

    // An effect of the type, if the creature has one, spent.
    void useUpEffect(uint8_t type) const
    {
        const StatusEffect* existing = creature.findStatusEffect(type);
        if (!existing)
            return;
        StatusEffect spent;
        spent.type = type;
        spent.sourceId = existing->sourceId;
        world.applyStatusEffect(creature, spent, false);
    }

    float variance() const { return 1.25f - randomUpTo(0.5f); }

    World& world;
    Creature& creature;
    EntityData& e;
    float dt;
    float t;
    int32_t action;
    float p1;
    float p2;
    bool aimed = false;
    Vec3f a{};
};

} // namespace

void updateShot(World& world, Creature& creature, float dt)
{
    if (!world.simulatesActionsOf(creature))
        return;
    Step s(world, creature, dt);
    EntityData& e = s.e;
    if (s.t == 0.0f)
        creature.stamina = std::max(creature.stamina - creature.staminaCost(s.action), 0.0f);
    const float cost = creature.manaCost(s.action);
    // The mana cost, or the charge if there is no cost, is paid before the charge becomes
    // actionPower and is cleared. The power stays on the creature because a boomerang's second
    // release reads it again.
    if (reached(s.t, dt, s.p1)) {
        e.mana -= cost > 0.0f ? cost : creature.charge();
        e.mana = std::max(e.mana, 0.0f);
        creature.actionPower() = creature.charge();
        creature.charge() = 0.0f;
    }
    const float power = creature.actionPower();
    const bool boomerang = s.action == actionBoomerangThrow;
    // A charged boomerang is thrown twice: with p1 = 200, at 200 and 500 ms.
    const bool release = reached(s.t, dt, s.p1) || (boomerang && power > 0.0f && reached(s.t, dt, s.p1 + 300.0f));
    if (!release)
        return;

    Projectile p;
    p.ownerId = creature.id;
    for (int i = 0; i < 3; ++i)
        p.velocity[i] = s.a[i] * 100.0f;
    // Starts one step along its path: at 100 blocks per second and dt = 20 ms, 2 blocks from the
    // creature.
    p.position = offsetBy(e.position, s.a, 100.0f * dt / 1000.0f);
    p.size = boomerang ? 2.0f + 2.0f * power : 0.5f;
    p.push = boomerang ? 0.2f * power : power;
    if (cost > 0.0f)
        p.push = cost;
    p.trail = p.push;
    // A strong shot uses up effectEmpoweredShot. The poison vial sets strong further down, after
    // this test, so throwing it uncharged does not spend the effect.
    p.strong = power > 0.0f || s.action == actionStrongShot ? 1 : 0;
    if (p.strong)
        s.useUpEffect(effectEmpoweredShot);
    if (s.action == actionShuriken) {
        p.kind = projectile_kind::shuriken;
    } else if (s.action == actionThrowPoisonVial) {
        // The vial overrides the common values. It leaves straight up and carries the aimed spot
        // as its anchor, which needs the full aim vector, not the unit one.
        p.kind = projectile_kind::poisonVial;
        p.damageType = projectile_damage::poison;
        p.drawSize = 1.0f;
        p.push = 0.0f;
        p.size = 1.0f;
        p.strong = 1;
        p.velocity[0] = p.velocity[1] = 0.0f;
        p.velocity[2] = 50.0f;
        p.anchor = offsetBy(e.position, creature.aimVector(), 1.0f);
    } else if (boomerang) {
        p.kind = projectile_kind::boomerang;
        p.drawSize = e.appearance.partScales[kScaleWeapon];
    } else {
        p.kind = e.classId == classHeavyArcher ? projectile_kind::heavyArrow : projectile_kind::arrow;
    }
    const float m = boomerang ? 1.0f : 5.0f;
    // Uncharged shots have a factor of 1; charged ones trade that for power² × 5 + 0.1, so power
    // 0.5 gives 1.35 and power 1 gives 5.1. actionStrongShot has no base and depends wholly on its
    // power.
    const float b = s.action == actionStrongShot ? 0.0f : power > 0.0f ? 0.1f : 1.0f;
    p.damage = s.variance() * (power * power * m + b) * creature.actionDamageFactor(s.action)
               * creature.attackPower(false);
    s.release(p);
    if (s.action == actionShot || s.action == actionStrongShot) {
        if (p.strong)
            s.sound(soundSalvo, 1.0f + randomUpTo(0.5f), creature.id);
        else
            s.sound(soundSwing, 2.0f + randomUpTo(0.5f), creature.id);
    } else if (boomerang || s.action == actionThrowPoisonVial) {
        s.sound(soundSwing, 0.7f + randomUpTo(0.51f), creature.id);
    } else {
        s.sound(soundSalvo, 1.0f + randomUpTo(0.5f), creature.id);
    }
}

void updateRapidShots(World& world, Creature& creature, float dt)
{
    if (!world.simulatesActionsOf(creature))
        return;
    Step s(world, creature, dt);
    // The charge becomes power once, at p1, and the arrows that follow share it.
    if (reached(s.t, dt, s.p1)) {
        creature.actionPower() = creature.charge();
        s.e.mana -= creature.charge();
        creature.charge() = 0.0f;
        s.useUpEffect(effectEmpoweredShot);
    }
    // A quarter of the second phase: p2 = 800 spaces the arrows 200 ms apart.
    const int32_t period = static_cast<int32_t>(s.p2 / 4.0f);
    if (!(s.p1 <= s.t && s.t < s.p1 + s.p2) || !everyPeriod(s.t, dt, period) || !s.aimed)
        return;
    const float power = creature.actionPower();
    s.sound(soundSalvo, 1.0f + randomUpTo(0.5f), creature.id);
    Projectile p;
    p.ownerId = creature.id;
    for (int i = 0; i < 3; ++i)
        p.velocity[i] = s.a[i] * 150.0f;
    p.position = offsetBy(s.e.position, s.a, 150.0f * dt / 1000.0f);
    p.push = 0.25f * power;
    p.trail = 0.0f;
    p.strong = 1;
    p.kind = s.e.classId == classHeavyArcher ? projectile_kind::heavyArrow : projectile_kind::arrow;
    // Without charge the factor is a mere 0.1; power 1 raises it to 5.1.
    p.damage = s.variance() * creature.actionDamageFactor(s.action) * creature.attackPower(false)
               * (power * power * 5.0f + 0.1f);
    s.release(p);
}

void updateCharging(World& world, Creature& creature, float dt)
{
    Step s(world, creature, dt);
    // The pitch climbs with the charge, from 1.0 when empty to 1.5 at charge 1. The charge itself
    // is not changed here.
    if (world.simulatesActionsOf(creature) && everyPeriod(s.t, dt, 200))
        s.sound(soundCharge, 1.0f + creature.charge() * 0.5f, creature.id);
}

void updateSpellProjectile(World& world, Creature& creature, float dt)
{
    if (!world.simulatesActionsOf(creature))
        return;
    Step s(world, creature, dt);
    const float t = s.t;
    if (t <= s.p1 - 200.0f && everyPeriod(t, dt, 200))
        s.sound(soundChannel, 1.0f + randomUpTo(0.25f), creature.id);
    float mark = s.p1;
    // These actions release again at each third of the second phase. With p1 = 300, p2 = 600, t =
    // 490 and dt = 20, (510 - 300) / 200 floors to 1 and the mark moves to 500. The maximum holds
    // the mark at p1 beforehand, and a zero p2 leaves it there.
    if (isOneOf(s.action, {46, actionFireMissiles, 48})) {
        const float third = s.p2 / 3.0f;
        if (third > 0.0f)
            mark = s.p1 + std::max(0.0f, std::floor((t + dt - s.p1) / third) * third);
    }
    // Paid once at p1, not for each projectile of a volley.
    if (reached(t, dt, s.p1) && s.aimed)
        s.e.mana -= creature.manaCost(s.action);
    if (!(t < s.p1 + s.p2) || !reached(t, dt, mark) || !s.aimed)
        return;

    const bool fast = s.e.equipment[kSlotRightHand].subtype == 12;
    Projectile p;
    p.ownerId = creature.id;
    p.position = s.e.position;
    if (s.e.race == 101) {
        p.position.y = fixedAddFloat(p.position.y, creature.bodySize()[1]);
        p.position.z = fixedAddFloat(p.position.z, 0.5f * creature.bodySize()[2]);
    }
    const float speed = fast ? 100.0f : 50.0f;
    for (int i = 0; i < 3; ++i)
        p.velocity[i] = s.a[i] * speed;
    const float charge = creature.charge();
    p.size = charge * 4.0f + 0.5f;
    p.drawSize = charge + 0.5f;
    p.push = charge;
    p.kind = projectile_kind::bolt;
    const float spellDamage = creature.actionDamageFactor(s.action) * creature.spellPower(false) * s.variance();
    if (s.action == actionLiftLump || s.action == actionFireMissiles) {
        p.damage = creature.actionDamageFactor(s.action) * creature.attackPower(false) * s.variance() * 5.0f;
        if (s.action == actionLiftLump) {
            p.kind = projectile_kind::heavyBolt;
            p.drawSize = 4.0f;
            p.push = 1.0f;
            for (int i = 0; i < 3; ++i)
                p.velocity[i] = s.a[i] * 100.0f;
        } else {
            // Like the poison vial, the missile climbs first and holds the aimed spot in its
            // anchor.
            p.kind = projectile_kind::missile;
            p.drawSize = 3.0f;
            p.push = 0.5f;
            p.size = 5.0f;
            p.velocity[0] = p.velocity[1] = 0.0f;
            p.velocity[2] = 50.0f;
            p.anchor = offsetBy(p.position, creature.aimVector(), 1.0f);
        }
    } else {
        p.damage = spellDamage;
        if (isOneOf(s.action, {46, 48})) {
            p.drawSize += 0.5f;
            p.push = 0.25f;
        } else if (isOneOf(s.action, {actionFireball, actionWaterball})) {
            p.drawSize += 1.0f;
            p.push = 1.0f;
        }
    }
    // For these classes the specialization decides between healing and fire; other classes keep
    // the projectile's default type.
    if (s.e.classId == 3 || s.e.classId == 152)
        p.damageType = s.e.specialization == 1 ? projectile_damage::healing : projectile_damage::fire;
    p.strong = isOneOf(s.action, {actionFireball, actionWaterball, 46, 48}) ? 1 : 0;

    world.projectiles.push_back(p);
    // The charge is paid on top of the mana cost and then cleared, so the next release of a volley
    // does not pay it again.
    if (charge > 0.0f) {
        s.e.mana = std::max(s.e.mana - charge, 0.0f);
        creature.charge() = 0.0f;
    }
    // Spent after manaCost was read at p1, so the effect is still in place when the cost is worked
    // out.
    if (p.strong)
        s.useUpEffect(effectFreeSpell);
    world.worldUpdate.projectiles.push_back(p);
    if (p.damageType == projectile_damage::healing)
        s.sound(soundWaterSplash, isOneOf(s.action, {actionWaterboltFollowUp, actionWaterbolt, actionMonsterWaterbolt}) ? 1.25f : 1.0f, 0, 0.9f);
    else
        s.sound(soundFireball, isOneOf(s.action, {actionMonsterFirebolt, actionFireboltFollowUp, actionFirebolt}) ? 2.0f : 1.0f, 0, 0.9f);
}

void updatePuddle(World& world, Creature& creature, float dt)
{
    Step s(world, creature, dt);
    if (s.t < s.p1)
        s.channelSound();
    if (!world.simulatesActionsOf(creature) || !reached(s.t, dt, s.p1))
        return;
    s.sound(soundFireball, 1.0f + randomUpTo(0.25f), 0);
    const uint8_t type = s.action == actionLavaPuddle ? projectile_damage::fire : projectile_damage::healing;
    s.release(s.area(s.e.position, type, 8.0f,
                     2.0f * creature.actionDamageFactor(s.action) * creature.spellPower(false)));
}

void updateQuicksandTrap(World& world, Creature& creature, float dt)
{
    Step s(world, creature, dt);
    if (!world.simulatesActionsOf(creature) || s.t != 0.0f)
        return;
    const int level = creature.skillLevel(s.action);
    Projectile p = s.area(s.e.position, projectile_damage::quicksand, skillCurveC(level),
                          creature.actionDamageFactor(s.action) * creature.attackPower(false));
    p.lifetime = skillCurveB(level);
    s.release(p);
}

void updateRay(World& world, Creature& creature, float dt)
{
    if (!world.simulatesActionsOf(creature))
        return;
    Step s(world, creature, dt);
    const float t = s.t;
    const bool repeating = s.action == actionFireRay || s.action == actionWaterRay;
    const bool atStart = reached(t, dt, s.p1);
    // The repeating rays pay once for the whole action, and read the cost before the effect is
    // used up.
    if (atStart && repeating) {
        s.e.mana -= creature.manaCost(s.action);
        s.useUpEffect(effectFreeSpell);
        if (s.e.mana < 0.0f) {
            s.e.mana = 0.0f;
            return;
        }
    }
    if (!(s.p1 <= t + dt && t < s.p1 + s.p2))
        return;
    if (repeating)
        s.channelSound();
    else if (atStart)
        s.sound(soundMagic, 1.0f + randomUpTo(0.1f), 0);
    // Repeating rays strike again every 200 ms counted from p1; the others strike in the step that
    // reaches p1.
    const bool again = repeating && t + dt > s.p1 && everyPeriod(t, dt, 200, s.p1);
    if (!atStart && !again)
        return;

    const WorldPosition origin = creature.bodyCentre();
    const float l = world.castRay(origin, s.a, rayLength, false);
    // Each pulse starts with empty sets, so it can strike the same creatures again.
    creature.hitSet.clear();
    creature.evadeSet.clear();
    const WorldPosition end = offsetBy(origin, s.a, l);
    if (l < rayLength)
        world.breakBlocksAround(end, 4, end, 4.0f);
    const bool waterMage = s.e.classId == 3 && s.e.specialization == 1;
    const float healing = 0.1f * creature.spellPower(false);
    if (waterMage)
        s.release(s.area(end, projectile_damage::healing, 4.0f, healing));

    bool struck = false;
    // Outside specialization 2 the type hangs on the action id: up to 105 gives 1, above that 2.
    const int32_t damageType = s.e.specialization == 2 ? 7 : (s.action <= 105 ? 1 : 2);
    WorldPosition point = origin;
    // Walks the ray block by block from the body centre: l = 3.5 tests the points at 0, 1, 2 and
    // 3.
    for (int i = 0; static_cast<float>(i) < l; ++i, point = offsetBy(point, s.a, 1.0f)) {
        for (const auto& entry : world.creatures) {
            Creature& target = *entry;
            if (&target == &creature || !(target.entity.health > 0.0f) || creature.hitSet.count(target.id)
                || target.dodgeTimer() != 0.0f)
                continue;
            const float dx = blocks(target.entity.position.x - point.x);
            const float dy = blocks(target.entity.position.y - point.y);
            const float dz = blocks(target.entity.position.z - point.z);
            // Half the target's width plus one block, so width 2 gives 2. The extra block covers
            // the gaps between the tested points.
            const float reach = target.bodySize()[0] * 0.5f + 1.0f;
            if (dx * dx + dy * dy >= reach * reach || std::fabs(dz) >= target.bodySize()[2] * 0.5f + 1.0f)
                continue;
            // Recorded before the hostility test, so an ally in the ray is also examined once per
            // pulse, and its presence means the ray did not miss.
            creature.hitSet.insert(target.id);
            const bool critical = randomChance(creature.criticalChance(&target, true));
            float damage = creature.actionDamageFactor(s.action) * creature.spellPower(false)
                           * (1.0f + randomUpTo(0.05f));
            if (critical)
                damage *= 2.0f;
            if (!creature.isHostileTo(target))
                continue;
            const bool landed = world.resolveHit(target, &creature, damage, critical, repeating,
                                                 repeating ? 0.1f : 0.0f, Vec3f{}, damageType, 0, true);
            if (landed && s.action == actionFireBeam && creature.rollWeaponChance(0.25f)) {
                StatusEffect free;
                free.type = effectFreeSpell;
                free.time = 30000.0f;
                world.applyStatusEffect(creature, free, false);
                s.sound(soundUpgrade, 1.0f, 0);
            }
            if (waterMage && atStart)
                s.release(s.area(point, projectile_damage::healing, 4.0f, healing));
            struck = true;
        }
    }
    // Counted once per pulse however many enemies were struck, even if resolveHit reported that
    // none of the hits landed.
    if (struck)
        countLandedStrike(creature);
    // The ray recorded nobody, friend or foe: particles fly back along it and the weapon charge is
    // lost.
    if (creature.hitSet.empty()) {
        ParticleBurst miss;
        miss.position = offsetBy(s.e.position, s.a, l);
        miss.velocity[0] = -s.a[0];
        miss.velocity[1] = -s.a[1];
        miss.velocity[2] = -s.a[2];
        miss.colour[0] = 1.0f;
        miss.colour[1] = 0.2f;
        miss.colour[2] = 0.5f;
        miss.colour[3] = 1.0f;
        miss.size = 0.1f;
        miss.count = 5;
        miss.kind = 1;
        miss.spread = 3.0f;
        world.worldUpdate.particleBursts.push_back(miss);
        resetWeaponCharge(creature);
    }
}

void updateFireBreath(World& world, Creature& creature, float dt)
{
    Step s(world, creature, dt);
    const float end = s.p1 + s.p2;
    const float cost = creature.manaCost(s.action);
    // Too little mana ends the breath by moving the action time to its end. This comes before the
    // simulation check, so it also happens where the creature is not simulated.
    if (s.e.mana < cost && s.t < end) {
        s.e.actionTime = end;
        return;
    }
    if (!world.simulatesActionsOf(creature) || s.t > end)
        return;
    s.channelSound();
    // A twentieth of the whole action: end = 2000 gives a pulse, and a mana payment, every 100 ms.
    const int32_t period = static_cast<int32_t>(end / 20.0f);
    if (!everyPeriod(s.t, dt, period) || s.e.mana < cost)
        return;
    s.e.mana -= cost;
    creature.hitSet.clear();
    const float l = world.castRay(s.e.position, s.a, 5.0f, false);
    // Six spheres form a widening cone: with l = 5 their centres lie 0 to 5 blocks out and their
    // radii run from 1 to 6. A shorter l draws the centres together, but the radii stay.
    for (int i = 0; i <= 5; ++i) {
        const WorldPosition point = offsetBy(s.e.position, s.a, l * static_cast<float>(i) / 5.0f);
        const float r = static_cast<float>(i + 1);
        for (const auto& entry : world.creatures) {
            Creature& target = *entry;
            if (&target == &creature || !creature.isHostileTo(target)
                || target.entity.kind == creature_kind::kObject || creature.hitSet.count(target.id))
                continue;
            const float dx = blocks(target.entity.position.x - point.x);
            const float dy = blocks(target.entity.position.y - point.y);
            const float dz = blocks(target.entity.position.z - point.z);
            if (dx * dx + dy * dy + dz * dz >= r * r)
                continue;
            s.sound(soundFireHit, 1.0f, 0);
            // Grows with time: at s.t = 500 of end = 2000 it is a quarter of the full damage, so
            // the breath is strongest at its end.
            const float damage = s.variance() * creature.actionDamageFactor(s.action)
                                 * creature.spellPower(false) * s.t / end;
            const bool critical = randomChance(creature.criticalChance(&target, true));
            world.resolveHit(target, &creature, damage, critical, true, 0.05f,
                             Vec3f{s.a[0] * 8.0f, s.a[1] * 8.0f, s.a[2] * 8.0f}, 1, 0, true);
        }
    }
}

} // namespace zarn
