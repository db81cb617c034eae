/*
 * Turns one blow into hit records, sounds, particles and changes to both creatures.
 * World::resolveHit rules out targets that cannot be hit, lets meetBlow take the blow through
 * evasion, block, shield and defence, and builds the final record only if it lands. The damage is
 * passed by reference and shrinks or grows on the way, while the blow's base stays as given for
 * block costs and wounds. Results are queued in worldUpdate; on a replica the hit records are not
 * applied through applyHit, though some fields are still changed directly.
 */
#include "core/rules/action_ids.h"
#include "core/rules/sound_slots.h"
#include "core/rules/status_effect_types.h"
#include "world/world.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/math/float_to_int.h"
#include "core/random/crt_random.h"
#include "core/rules/creature_classification.h"
#include "core/rules/item_rules.h"
#include "world/combat/combat_events.h"
#include "world/combat/pain_cries.h"

namespace zarn {
namespace {

constexpr int32_t soundEvade = 24; // also the block's
constexpr uint16_t stateEvading = 0x80;
constexpr uint32_t physicsStuck = 0x20;
constexpr uint32_t physicsOnGround = 0x1;

bool isOnGround(const Creature& c) { return (c.entity.physicsFlags & physicsOnGround) != 0; }

// An action 125 evades only while its time is below 5000; the other two states evade for as long
// as their flag is set.
bool evades(const Creature& t)
{
    return (t.entity.actionVariant & stateEvading) || (t.entity.physicsFlags & physicsStuck)
        || (t.entity.action == 125 && t.entity.actionTime < 5000.0f);
}

bool inParryWindow(const Creature& t)
{
    if (!hasAction(t, {72, 73, 130}))
        return false;
    // The window is the action's second phase, start included and end excluded: with phases of 200
    // and 300 it holds from 200 up to, but not including, 500.
    const float first = static_cast<float>(t.actionFirstPhase());
    const float second = static_cast<float>(t.actionSecondPhase());
    return first <= t.entity.actionTime && t.entity.actionTime < first + second;
}

float effectSum(const Creature& c, int type)
{
    float sum = 0.0f;
    for (const StatusEffect& e : c.statusEffects)
        if (e.type == type)
            sum += e.value;
    return sum;
}

// Starts from 1 so that a creature without such an effect keeps its damage unchanged. Effects
// multiply: two of 0.5 leave a quarter.
float effectProduct(const Creature& c, int type)
{
    float product = 1.0f;
    for (const StatusEffect& e : c.statusEffects)
        if (e.type == type)
            product *= e.value;
    return product;
}

// The impact sound of a physical blow, by the subtype of the striking weapon.
int32_t impactSound(int32_t subtype, bool critical)
{
    switch (subtype) {
    case 0: case 1: case 15: case 16: return critical ? 2 : 1;
    case 3: case 4: return critical ? 8 : 7;
    case 5: return critical ? 4 : 3;
    case 6: case 7: case 8: return critical ? 10 : 9;
    // Also takes the -1 that soundOfImpact passes for no weapon and the 17 it passes for a bite.
    default: return critical ? 6 : 5;
    }
}

Vec3f halved(const Vec3f& v) { return {v[0] * 0.5f, v[1] * 0.5f, v[2] * 0.5f}; }

HitRecord outcome(const Creature* attacker, const Creature& target, float damage, const Vec3f& push,
                  uint8_t kind)
{
    HitRecord hit;
    // A blow without an attacker is recorded under id 0.
    hit.attackerId = attacker ? attacker->id : 0;
    hit.targetId = target.id;
    hit.damage = damage;
    hit.position = target.entity.position;
    for (int a = 0; a < 3; ++a)
        hit.impulse[a] = push[a];
    hit.kind = kind;
    return hit;
}

} // namespace

// Named, not anonymous: the folder's sources share translation units.
namespace resolve_hit {

// How a blow was given, as the steps of its resolution read it.
struct Blow {
    // Already includes the void stone bonus, and is not changed by shield, defence or upgrades.
    float base; // the damage before the target's defence
    Vec3f push;
    bool critical;
    bool strong;
    int32_t damageType;
    int32_t attackerAction;
    // When false, neither a held block nor a parry is tried, and the target does not get the full
    // hit flash.
    bool blockable;
};

// Where an attacker's blow ends before it is recorded as a hit.
enum class BlowEnd { missed, absorbed, lands };

// Pushes a record and, on the world that owns the creatures, applies it.
void record(World& world, const HitRecord& hit)
{
    world.worldUpdate.hits.push_back(hit);
    if (!world.replica)
        world.applyHit(hit);
}

void sprayDust(World& world, const WorldPosition& at)
{
    ParticleBurst burst;
    burst.position = at;
    burst.velocity[2] = 10.0f;
    burst.colour[0] = 0.6f;
    burst.colour[1] = 0.6f;
    burst.size = 0.1f + randomUpTo(0.1f);
    burst.count = 8;
    burst.kind = 1;
    world.worldUpdate.particleBursts.push_back(burst);
}

// A blow met by a block or a parry: the blocker pays mana by the blow's
// strength against its weapon, and a held block feeds mana and charge.
void block(World& world, Creature& target, Creature* attacker, float base, const Vec3f& push, bool guarding)
{
    EntityData& t = target.entity;
    // A base of 50 against a weapon power of 200 costs 0.25. The parry actions below cost nothing,
    // and a cyclone pays half.
    float cost = base / target.weaponPower();
    if (hasAction(target, {72, 73, 130}))
        cost = 0.0f;
    if (t.action == actionCyclone)
        cost *= 0.5f;
    std::printf("mana cost %g\n", static_cast<double>(cost));
    std::fflush(stdout);
    if (!world.replica) {
        // The cheaper the block, the larger the gain: a cost of 0.25 gives 0.375 of the mana
        // generation, and a cost of 1 or more gives none. A parry without a held block gains
        // nothing.
        const float gain = target.manaGeneration() * std::max(0.0f, (1.0f - cost) * 0.5f);
        if (guarding) {
            t.mana += gain;
            if (t.action != actionCyclone)
                t.chargeValue += gain;
        }
        // Mana is capped first, because the charge is then limited by the capped mana and so
        // cannot pass 1 either.
        t.mana = std::min(t.mana, 1.0f);
        t.chargeValue = std::min(t.chargeValue, t.mana);
    }
    const HitRecord blocked = outcome(attacker, target, base, halved(push), hit_kind::blocked);
    world.worldUpdate.hits.push_back(blocked);
    // Taken on a replica too, unlike the mana above. Once this falls to zero or below, meetBlow no
    // longer counts the target as guarding.
    t.blockPower = std::max(t.blockPower - cost, -1.0f);
    queueSound(world.worldUpdate, t.position, soundEvade, 1.0f + randomUpTo(0.3f));
    if (!world.replica)
        world.applyHit(blocked);
}

// A mana shield takes its value off the damage; the record tells of it.
void absorbByShield(World& world, Creature& target, Creature* attacker, float base, const Vec3f& push)
{
    // The record carries the whole base, not the share the shield took; meetBlow does the
    // subtraction itself, after this call.
    const HitRecord absorbed = outcome(attacker, target, base, halved(push), hit_kind::absorbed);
    world.worldUpdate.hits.push_back(absorbed);
    queueSound(world.worldUpdate, target.entity.position, soundAbsorb, 1.0f + randomUpTo(0.3f));
    if (!world.replica)
        world.applyHit(absorbed);
}

void healAttacker(World& world, Creature& attacker, float heal)
{
    // Healing is recorded as negative damage. The health is raised directly on the next line, so
    // the record is only queued and not passed to applyHit.
    world.worldUpdate.hits.push_back(healthRecord(attacker.id, attacker, -heal));
    attacker.entity.health += heal;
}

// A strong charged blow draws on the weapons' spirit upgrades: more damage,
// and a heal, a slowed target or a hastened attacker.
void applySpiritUpgrades(World& world, Creature& target, Creature& attacker, const std::vector<Item>& weapons,
                         float charge, float& damage)
{
    EntityData& t = target.entity;
    // The weapons share one budget: with two weapons, each upgrade counts 0.05 instead of 0.1. The
    // list must not be empty, which meetBlow checks before calling.
    const float e = 0.1f / static_cast<float>(weapons.size());
    float heal = 0.0f;
    for (const Item& weapon : weapons) {
        for (int i = 0; i < weapon.validUpgradeCount(); ++i) {
            switch (weapon.upgrades[i].material) {
            case 128: damage += e * charge; break;
            case 129:
                damage += 0.5f * e * charge;
                heal += 2.0f * e * charge;
                break;
            case 130:
                damage += 0.25f * e * charge;
                // Not divided among the weapons: each such upgrade adds the full 500 at full
                // charge, so ten of them reach the cap of 5000 set after the loop.
                t.timerC += 500.0f * charge; // slowed
                break;
            case 131:
                damage += 0.25f * e * charge;
                attacker.entity.timerD += 500.0f * charge; // hastened
                break;
            default: break;
            }
        }
    }
    t.timerC = std::min(t.timerC, 5000.0f);
    attacker.entity.timerD = std::min(attacker.entity.timerD, 5000.0f);
    // The heal is summed over all weapons first, so the attacker gets one record and not one for
    // each upgrade.
    if (heal > 0.0f)
        healAttacker(world, attacker, heal);
}

// The weapons' spirits burst out along the push once the charge passes a quarter.
void burstSpirits(World& world, const Creature& target, const std::vector<Item>& weapons, const Vec3f& push,
                  float charge, bool strong)
{
    const float length = std::sqrt(push[0] * push[0] + push[1] * push[1] + push[2] * push[2]);
    // A push of zero length is kept as it is, to avoid dividing by zero. Otherwise a push of (3,
    // 4, 0) gives 0.6 and 0.8, and the burst's velocity becomes (2.4, 3.2, 5).
    const float nx = length != 0.0f ? push[0] / length : push[0];
    const float ny = length != 0.0f ? push[1] / length : push[1];
    for (const Item& weapon : weapons)
        world.spawnItemSpiritEffects(target.entity.position, {4.0f * nx, 4.0f * ny, 5.0f}, charge, strong, weapon);
}

// The sound of the blow landing: by weapon for a physical one, else by its element.
void soundOfImpact(World& world, const Creature& target, const Creature& attacker, const std::vector<Item>& weapons,
                   bool critical, int32_t damageType, int32_t attackerAction)
{
    const EntityData& a = attacker.entity;
    const WorldPosition& at = target.entity.position;
    // A physical mana channel matches none of the branches and stays silent.
    if (damageType == 0 && attackerAction != actionManaChannel) {
        // Only the first weapon decides the sound, even when the action uses several.
        int32_t subtype = weapons.empty() ? -1 : weapons.front().subtype;
        if (a.action == actionBite)
            subtype = 17;
        float pitch = 0.9f + randomUpTo(0.2f);
        if (subtype == 0 || subtype == 1)
            pitch += 0.1f;
        int32_t id = impactSound(subtype, critical);
        // These actions replace the sound chosen by weapon, but keep the pitch worked out from it.
        if (a.action == actionSmash)
            id = 11;
        else if (a.action == actionShieldStrike)
            id = 5;
        queueSound(world.worldUpdate, at, id, pitch);
    } else if (damageType == 2) {
        queueSound(world.worldUpdate, at, 45, 1.0f);
    } else if (damageType != 0) {
        queueSound(world.worldUpdate, at, 42, 1.5f);
    }
}

void wound(World& world, Creature& target, const Creature& attacker, float base)
{
    StatusEffect wound;
    wound.type = 4;
    // Taken from the base, so a base of 50 wounds for 10 even if defence reduced the blow itself.
    // Each wound is added as an effect of its own beside earlier ones.
    wound.value = 0.2f * base;
    wound.time = 3000.0f;
    wound.sourceId = attacker.id;
    target.statusEffects.push_back(wound);
    world.worldUpdate.statusEffects.push_back(statusEffectEvent(attacker.id, target.id, wound, false));
}

// A target whose last stun has worn off may be stunned again, by a chance
// the attacker's skill, both sides' rank and the target's effects change.
void tryStun(World& world, HitRecord& hit, Creature& target, const Creature& attacker, float stunChance)
{
    const EntityData& t = target.entity;
    float chance = stunChance;
    // Set before the rank factors, so these actions are still weakened by them: against a greater
    // boss a player's chance becomes 1 * 0.15 * 0.9 = 0.135.
    if (hasAction(attacker, {13, actionTwoHandedStrikeThird, actionBite, actionHeadButt, 103}))
        chance = 1.0f;
    if (target.isGreaterBoss())
        chance *= 0.15f;
    if (!attacker.isGreaterBoss() && attacker.entity.kind != creature_kind::kPlayer)
        chance *= 0.1f;
    // Set after the rank factors and so overriding them; the same goes for a sleeping target. Only
    // the 0.9 and a bulwark still lower the chance.
    if (hasAction(attacker, {100, 75}))
        chance = 1.0f;
    if (t.action == actionSleep)
        chance = 1.0f;
    chance *= 0.9f;
    if (target.findStatusEffect(effectBulwark))
        chance = 0.0f;
    // The stun is written into the pending hit, so this must run before the hit is recorded. The
    // upward push is replaced, not added to.
    if (randomChance(chance)) {
        hit.stunTime = target.impactStunTime();
        hit.impulse[2] = 10.0f;
        queueSound(world.worldUpdate, t.position, soundHeavyHit, 1.0f);
    }
}

// What stands between an attacker's blow and the target's health: an
// evasion, a block, a mana shield and the target's defence; then what the
// blow does besides (life drain, spirit upgrades, the flash and the sound).
BlowEnd meetBlow(World& world, Creature& target, Creature& attacker, const Blow& blow, float& damage)
{
    EntityData& t = target.entity;
    const EntityData& a = attacker.entity;
    // These two actions reach only targets on the ground; a miss here leaves no record and no
    // sound.
    if (hasAction(attacker, {100, 75}) && !isOnGround(target))
        return BlowEnd::missed;
    if (a.action == actionManaChannel)
        sprayDust(world, t.position);
    // An assassination skips the evasion test but can still be blocked or absorbed.
    if (blow.attackerAction != actionAssassinate && evades(target)) {
        queueSound(world.worldUpdate, t.position, soundEvade, 1.0f + randomUpTo(0.3f));
        record(world, outcome(&attacker, target, blow.base, blow.push, hit_kind::evaded));
        return BlowEnd::missed;
    }
    // A held block needs block power left, while a parry works without any. block() is told which
    // it was, since only a held block feeds mana.
    const bool guarding = target.isBlocking() && t.blockPower > 0.0f;
    if (blow.blockable && (guarding || inParryWindow(target))) {
        block(world, target, &attacker, blow.base, blow.push, guarding);
        return BlowEnd::missed;
    }

    // An attacker without a charge limit counts as uncharged, which also avoids a division by
    // zero. The value is not capped here.
    const int limit = attacker.weaponChargeLimit();
    const float charge = limit > 0 ? static_cast<float>(a.weaponCharge) / static_cast<float>(limit) : 0.0f;
    // The shield comes before defence: 50 damage against shields of 30 in total goes on with 20,
    // while 30 damage ends here as absorbed.
    if (const float shield = effectSum(target, 6); shield > 0.0f) {
        absorbByShield(world, target, &attacker, blow.base, blow.push);
        damage -= shield;
        if (damage <= 0.0f)
            return BlowEnd::absorbed;
    }
    const float defence = blow.damageType != 0 ? target.resistance() : target.armor();
    // Charge pierces defence: 50 damage against a defence of 20 at half charge leaves 40, and a
    // full charge ignores the defence. The charge is capped at 1 here, or a negative factor would
    // add defence to the damage.
    damage = std::max(0.0f, damage - defence * (1.0f - std::min(charge, 1.0f)));
    // The drain is a tenth of the damage left after defence, before the spirit upgrades add to it.
    if (blow.damageType == 7 && damage > 0.0f)
        healAttacker(world, attacker, 0.1f * damage);

    const std::vector<Item> weapons = attacker.actionWeapons();
    if (charge > 0.25f)
        burstSpirits(world, target, weapons, blow.push, charge, blow.strong);
    // Comes after defence, so the damage the upgrades add is not reduced by it.
    if (blow.strong && charge > 0.0f && !weapons.empty())
        applySpiritUpgrades(world, target, attacker, weapons, charge, damage);
    // Follows the upgrades, so half of their extra damage is healed too. The health stops at the
    // maximum, while the record is given the uncapped amount.
    if (attacker.findStatusEffect(effectWarFrenzy)) {
        world.worldUpdate.hits.push_back(healthRecord(attacker.id, attacker, -0.5f * damage));
        attacker.entity.health = std::min(attacker.entity.health + 0.5f * damage, attacker.maxHitPoints());
    }
    // A channel only raises the flash to 0.3 and does not dim a stronger one already showing.
    if (a.action == actionManaChannel)
        target.hitFlash() = std::max(target.hitFlash(), 0.3f);
    else if (blow.blockable)
        target.hitFlash() = 1.0f;
    soundOfImpact(world, target, attacker, weapons, blow.critical, blow.damageType, blow.attackerAction);
    return BlowEnd::lands;
}

} // namespace resolve_hit

bool World::resolveHit(Creature& target, Creature* attacker, float damage, bool critical, bool strong,
                       float stunChance, const Vec3f& impulse, int32_t damageType,
                       int32_t attackerAction, bool blockable)
{
    using namespace resolve_hit;
    EntityData& t = target.entity;
    // Written as a negation so that a health of NaN is turned away along with zero and below.
    if (!(t.health > 0.0f) || t.kind == creature_kind::kObject || t.race == 276)
        return false;
    // A replica resolves only the local player's blows against others.
    if (replica && !(attacker && attacker == localPlayer && &target != localPlayer))
        return false;
    // Applied before the base is taken, so block costs and wounds grow with it too. Two stones
    // triple the damage.
    if (attacker && attacker == localPlayer && raceCategory(t.race) == kCategoryDemon)
        damage *= 1.0f + attacker->voidStoneCount();
    const float base = damage;
    const Vec3f push = impulse;

    // Without an attacker the blow skips evasion, block, shield and defence altogether.
    if (!attacker) {
        target.hitFlash() = 0.5f;
    } else {
        const Blow blow{base, push, critical, strong, damageType, attackerAction, blockable};
        const BlowEnd end = meetBlow(*this, target, *attacker, blow, damage);
        // A blow wholly absorbed by a shield still answers true; one evaded, blocked or out of
        // reach answers false.
        if (end != BlowEnd::lands)
            return end == BlowEnd::absorbed;
    }

    // The target's type 1 effects scale the damage last, so the attacker's heals in meetBlow were
    // worked out without them.
    HitRecord hit = outcome(attacker, target, damage * effectProduct(target, 1), push, hit_kind::normal);
    hit.critical = critical ? 1 : 0;
    hit.strong = strong ? 1 : 0;
    if (attacker && attackerAction == actionAmbush)
        wound(*this, target, *attacker, base);
    if (critical && t.kind != creature_kind::kSmallCreature) {
        const int32_t cry = painCrySound(t.race);
        if (cry >= 0)
            queueSound(worldUpdate, t.position, cry, 1.0f + randomUpTo(0.1f));
    }
    if (attacker && t.stunTimer < -3000.0f && t.kind != creature_kind::kSmallCreature)
        tryStun(*this, hit, target, *attacker, stunChance);
    // Must follow tryStun, which overwrites this component. Larger targets are lifted less: a
    // scale of 2 adds 9 instead of 18.
    if (attackerAction == actionRockFist)
        hit.impulse[2] += 18.0f / t.appearance.scale[0];
    hit.channel = attacker && attacker->entity.action == actionManaChannel ? 1 : 0;
    // Comes last, because the record is queued and applied as it stands here, with stun, push and
    // channel filled in.
    record(*this, hit);
    return true;
}

void World::spawnItemSpiritEffects(const WorldPosition& position, const Vec3f& vector, float charge,
                                   bool strong, const Item& item)
{
    for (int i = 0; i < item.validUpgradeCount(); ++i) {
        const uint8_t material = item.upgrades[i].material;
        // Only materials from 128 up have this bit; other upgrades give no burst.
        if (!(material & 0x80))
            continue;
        ParticleBurst burst;
        burst.position = position;
        for (int a = 0; a < 3; ++a)
            burst.velocity[a] = strong ? vector[a] * 2.0f : vector[a];
        const quoral::Vector4f c = materialColor(material, {1.0f, 1.0f, 1.0f, 1.0f}, 0.5f * charge);
        burst.colour[0] = c.x;
        burst.colour[1] = c.y;
        burst.colour[2] = c.z;
        burst.colour[3] = c.w;
        burst.size = 0.1f;
        // Truncated, so a charge of 0.5 gives 2 particles and a full one 4; a strong blow adds 10.
        burst.count = truncateToInt32(3.0f * charge + 1.0f) + (strong ? 10 : 0);
        burst.kind = 2;
        worldUpdate.particleBursts.push_back(burst);
    }
}

} // namespace zarn
