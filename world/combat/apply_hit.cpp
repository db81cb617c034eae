/*
 * Resolves one hit against its target and carries the outcome through threat, push, stun, health
 * and death. applyHit works in stages, and an early return lets the earlier stages stand: an
 * evaded blow can still raise threat, and a replica stuns creatures whose health it leaves alone.
 * queueThreat reports a changed threat and rouses allies near the target, while killCreature
 * settles loot, kill records and the links other creatures hold to the dead.
 */
#include "core/rules/action_ids.h"
#include "core/rules/status_effect_types.h"
#include "world/world.h"

#include <algorithm>
#include <cstdio>

#include "world/combat/combat_events.h"
#include "world/combat/class_path_bonus.h"

namespace zarn {
namespace {

constexpr uint32_t lookNamedCharacter = 0x2000; // hit only while players fight it
constexpr uint16_t stateMarkedByZone = 0x100;   // gives rewards when it dies
constexpr float spreadRange = 8.0f;             // blocks: allies that join a fight

bool isPlayerOrPet(const Creature& c)
{
    return c.entity.kind == creature_kind::kPlayer || c.entity.kind == creature_kind::kPeaceful;
}

bool heavyWeaponSubtype(int32_t subtype)
{
    switch (subtype) {
    case 5: case 6: case 7: case 8: case 10: case 11: case 15: case 16: case 17: case 18: case 23:
        return true;
    default:
        return false;
    }
}

// How much threat a landed blow of this attacker raises.
float threatOfBlow(const Creature& attacker, float damage)
{
    // With 10 damage a player's ranged blow gives 10.01 and its plain melee blow 20.01; a plain
    // melee blow from other kinds gives 0.03. The added constant keeps the threat above zero even
    // for a blow of no damage.
    const float f = isPlayerOrPet(attacker) ? 1.0f : 0.001f;
    if (attacker.attacksAtRange())
        return f * damage + 0.01f;
    if (attacker.entity.race == 25)
        return 20.0f * f * damage + 0.01f;
    const Item& right = attacker.entity.equipment[kSlotRightHand];
    if (right.type == 3 && heavyWeaponSubtype(right.subtype) && attacker.entity.specialization == 1)
        return 80.0f * f * damage + 0.1f;
    return 2.0f * f * damage + 0.01f;
}

} // namespace

void World::applyHit(const HitRecord& hit)
{
    Creature* target = getCreature(hit.targetId);
    if (!target || !(target->entity.health > 0.0f) || hit.kind == hit_kind::blocked)
        return;
    if (!localPlayer && target->entity.kind == creature_kind::kPlayer)
        return;
    Creature* attacker = hit.attackerId != 0 ? getCreature(hit.attackerId) : nullptr;
    EntityData& t = target->entity;

    if (hit.damage > 0.0f) {
        t.stealth = std::max(t.stealth - 0.25f, 0.0f);
        if (t.action == actionSleep) { // woken
            t.action = actionIdle;
            t.stunTimer = 3000.0f;
        }
    }
    // Zero damage counts, so an evaded blow that carries none still links the two as opponents.
    // The threat must be added before queueThreat, which reports the stored total.
    if (hit.damage >= 0.0f && attacker) {
        attacker->lastOpponentId = target->id;
        target->lastOpponentId = attacker->id;
        attacker->hitCounts()[target->id] += 1.0f;
        target->threat[attacker->id] += threatOfBlow(*attacker, hit.damage);
        queueThreat(*attacker, *target);
    }
    if (t.appearance.flags & lookNamedCharacter) {
        bool playersFight = false;
        // The blow's own threat is already in the map, so a player's first damaging hit passes
        // this test by itself. A pet's blow needs a player that holds threat as well.
        for (const auto& [id, value] : target->threat) {
            const Creature* holder = getCreature(id);
            if (value > 0.0f && holder && holder->entity.kind == creature_kind::kPlayer)
                playersFight = true;
        }
        if (!playersFight || !attacker || !isPlayerOrPet(*attacker))
            return;
    }
    if (hit.kind == hit_kind::evaded)
        return;

    if (hit.damage >= 0.0f) {
        Vec3f push{hit.impulse[0], hit.impulse[1], hit.impulse[2]};
        // A target already stunned takes a tenth of the push unless this hit stuns too; one just
        // woken above counts as stunned.
        if (t.stunTimer > 0.0f && hit.stunTime < 1)
            for (float& v : push)
                v *= 0.1f;
        const bool simulatedHere = (!replica && t.kind != creature_kind::kPlayer) || target == localPlayer;
        auto squared = [](const Vec3f& v) { return v[0] * v[0] + v[1] * v[1] + v[2] * v[2]; };
        // The stronger push replaces the weaker instead of adding to it: against a stored speed of
        // 4, a push of 3 is dropped (9 < 16).
        if (t.kind != creature_kind::kSmallCreature && simulatedHere
            && squared(push) >= squared(t.pushVelocity))
            t.pushVelocity = push;
        if (hit.stunTime != 0)
            t.acceleration = {};
    }
    if (hit.knockbackTime > 0)
        t.timerB = std::max(t.timerB, static_cast<float>(hit.knockbackTime));
    if (hit.kind == hit_kind::specialisationBonus) {
        grantSpecialisationBonus(*target, worldUpdate);
        return;
    }
    if (hit.stunTime > 0)
        t.stunTimer = std::max(t.stunTimer, static_cast<float>(hit.stunTime));
    if (replica && target != localPlayer)
        return;

    if (hit.damage > 0.0f) {
        // Only the shield pays for an absorbed hit: with 30 left, a hit of 50 brings it to 0 and
        // health stays untouched.
        if (hit.kind == hit_kind::absorbed) {
            for (StatusEffect& e : target->statusEffects) {
                if (e.type != effectManaShield)
                    continue;
                e.value -= hit.damage;
                if (e.value <= 0.0f) {
                    e.value = 0.0f;
                    e.time = 0.0f;
                }
                worldUpdate.statusEffects.push_back(statusEffectEvent(hit.attackerId, target->id, e, false));
            }
        } else if (target->isTargetableKind() && (!attacker || attacker->isTargetableKind())) {
            t.health -= hit.damage;
        }
    } else if (hit.damage < 0.0f) {
        const float amount = -hit.damage;
        t.health = std::min(t.health + amount, target->maxHitPoints());
        // Creatures the healer is hostile to that have the healed in their threat map add a tenth
        // of the heal as threat towards the healer: 50 gives 5. The full amount counts, even where
        // the health cap cut it.
        if (!replica && attacker) {
            for (auto& entry : creatures) {
                Creature& c = *entry;
                if (attacker->isHostileTo(c) && c.threat.count(target->id)) {
                    c.threat[attacker->id] += 0.1f * amount;
                    queueThreat(*attacker, c);
                }
            }
        }
    }
    if (t.health <= 0.0f)
        killCreature(*target);
}

void World::killCreature(Creature& victim)
{
    EntityData& v = victim.entity;
    v.health = 0.0f;
    if (v.race == 285) {
        queueSound(worldUpdate, v.position, 45, 1.0f);
    } else {
        queueSound(worldUpdate, v.position, 27, 1.0f);
        std::printf("DIE SOUND\n");
        std::fflush(stdout);
    }
    v.actionTime = 0.0f;
    dropLoot(victim);
    if (v.actionVariant & stateMarkedByZone)
        dropRewards(v.position, std::min(v.level + 1, 4));
    // The pet dies by its health alone; no loot or kill record is made for it here.
    const int64_t pet = victim.petId;
    if (pet != 0)
        if (Creature* c = getCreature(pet))
            c->entity.health = 0.0f;

    // An empty threat map still yields one record, with holder 0, so the death is reported either
    // way.
    if (victim.threat.empty())
        worldUpdate.kills.push_back({0, victim.id});
    for (const auto& [holder, value] : victim.threat)
        worldUpdate.kills.push_back({holder, victim.id});

    for (auto& entry : creatures) {
        Creature& c = *entry;
        if (c.lastOpponentId == victim.id || (pet != 0 && c.lastOpponentId == pet))
            c.lastOpponentId = 0;
        c.threat.erase(victim.id);
        if (pet != 0)
            c.threat.erase(pet);
    }
}

void World::queueThreat(Creature& attacker, Creature& target)
{
    if (!(target.entity.health > 0.0f))
        return;
    worldUpdate.threats.push_back({attacker.id, target.id, target.threat[attacker.id], {}});
    for (auto& entry : creatures) {
        Creature& c = *entry;
        if (&c == &attacker || &c == &target || !c.isHostileTo(attacker))
            continue;
        if (fixedIsFartherThan(c.entity.position, target.entity.position, spreadRange))
            continue;
        // The lookup creates a missing entry at 0, which then becomes 0.5; an ally that already
        // holds threat keeps its value and gets no record. Allies roused here do not rouse others
        // in turn.
        float& threat = c.threat[attacker.id];
        if (threat == 0.0f) {
            threat = 0.5f;
            worldUpdate.threats.push_back({attacker.id, c.id, 0.5f, {}});
        }
    }
}

} // namespace zarn
