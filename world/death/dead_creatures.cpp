/*
 * Handles creatures whose health has run out. On each call processDeadCreatures records their ids,
 * lets exploding races go off, ages every body through actionTime, and then either brings an owned
 * pet back or removes the body. That clock is shared with the code that kills: a blast needs
 * actionTime to be exactly zero at the first pass after death, which is why the burn-down in
 * updateConditions resets it. The blast itself queues its particles and heals on worldUpdate and
 * leaves the removal of the body to the later passes.
 */
#include "world/world.h"

#include "core/random/crt_random.h"
#include "world/combat/combat_events.h"
#include "world/combat/hit_record.h"

#include <cmath>
#include <vector>

namespace zarn {
namespace {

constexpr int32_t raceSpirit = 285;
constexpr int32_t raceBomb = 144;
constexpr int32_t raceBarrel = 281;
constexpr float petReturnMs = 20000.0f;
constexpr float corpseMs = 1000.0f;
constexpr float blastReach = 8.0f;

bool explodes(int32_t race) { return race == raceSpirit || race == raceBomb || race == raceBarrel; }

float blocks(int64_t fixed) { return static_cast<float>(fixed) / static_cast<float>(fixedOne); }

} // namespace

void World::explode(Creature& c)
{
    const EntityData& e = c.entity;
    ParticleBurst burst;
    burst.position = e.position;
    burst.velocity[2] = 20.0f;
    burst.size = 0.25f;
    burst.count = 20;
    burst.spread = 3.0f;
    if (e.race == raceSpirit) {
        burst.colour[0] = 0.0f, burst.colour[1] = 0.5f, burst.colour[2] = 1.0f;
        burst.kind = 2;
    } else {
        burst.colour[0] = 1.0f, burst.colour[1] = 0.2f, burst.colour[2] = 0.5f;
        burst.kind = 1;
    }
    worldUpdate.particleBursts.push_back(burst);

    if (e.race == raceBomb)
        breakBlocksAround(e.position, 8, e.position, 8.0f, 0x01 | 0x10, 5);

    // A spirit acts for the creature that carries its id, so its hits and heals are credited to
    // that one. Without a summoner its targets are still marked but take nothing.
    Creature* summoner = e.race == raceSpirit ? getCreature(c.carrierId()) : nullptr;
    for (const auto& entry : creatures) {
        Creature& v = *entry;
        if (&v == &c || !c.isHostileTo(v) || v.entity.health <= 0.0f || v.dodgeTimer() != 0.0f
            || c.hitSet.count(v.id))
            continue;
        // A target 1 block wide is reached up to 0.7 + 8 = 8.7 blocks away horizontally. Height is
        // tested separately, so the blast is a cylinder and not a sphere.
        const float reach = 0.7f * v.bodySize()[0] + blastReach;
        const float dx = blocks(e.position.x - v.entity.position.x);
        const float dy = blocks(e.position.y - v.entity.position.y);
        const float dz = blocks(e.position.z - v.entity.position.z);
        if (std::fabs(dx) > reach || std::fabs(dy) > reach || dx * dx + dy * dy > reach * reach
            || std::fabs(dz) >= 0.5f * v.bodySize()[2] + c.bodySize()[2] + blastReach)
            continue;
        c.hitSet.insert(v.id);
        float ux = -dx, uy = -dy;
        const float squared = ux * ux + uy * uy;
        // Within a tenth of a block the direction stays unscaled, which avoids a division by a
        // length near zero and leaves almost no sideways push.
        if (squared > 0.01f) {
            const float length = std::sqrt(squared);
            ux /= length;
            uy /= length;
        }
        const bool critical = rand() % 4 == 0;
        float damage = critical ? 2.0f * e.blockPower : e.blockPower;
        const Vec3f impulse{10.0f * ux, 10.0f * uy, 2.5f};
        if (v.entity.kind == creature_kind::kObject)
            continue;
        if (e.race != raceSpirit) {
            resolveHit(v, &c, damage, critical, true, 0.0f, impulse, 1, 0, true);
            continue;
        }
        // Mana scales only the spirit's blast: at mana 0.5 it deals or heals half.
        damage *= e.mana;
        if (damage <= 0.0f || !summoner)
            continue;
        if (summoner->isHostileTo(v)) {
            resolveHit(v, summoner, damage, critical, true, 0.0f, impulse, 2, 0, true);
        } else if (v.entity.kind != creature_kind::kSmallCreature && v.entity.health > 0.0f) {
            HitRecord heal;
            heal.attackerId = summoner->id;
            heal.targetId = v.id;
            // A heal travels as a hit with negative damage.
            heal.damage = -damage;
            heal.critical = critical ? 1 : 0;
            heal.position = v.entity.position;
            worldUpdate.hits.push_back(heal);
            // A replica applies the heal at once only when the local player's own spirit heals the
            // local player; other heals are just queued.
            if (!replica || (summoner == localPlayer && &v == localPlayer))
                applyHit(heal);
        }
    }
}

void World::processDeadCreatures(float dt)
{
    // Removal waits until the loop is over, since taking a creature out of the list during the
    // walk would upset the iteration.
    std::vector<Creature*> gone;
    for (const auto& entry : creatures) {
        Creature& c = *entry;
        EntityData& e = c.entity;
        if (e.health > 0.0f || e.kind == creature_kind::kPlayer)
            continue;
        worldState.deadCreatures.insert(c.id);
        if (e.actionTime == 0.0f && explodes(e.race))
            explode(c);
        e.actionTime += dt;

        // An owned pet never reaches the removal below. Its body stays until 20 seconds have
        // passed and its owner can be found, then it returns at the owner's position with full
        // health.
        if (e.kind == creature_kind::kPeaceful && c.carrierId() != 0) {
            const Creature* owner = getCreature(c.carrierId());
            if (owner && e.actionTime >= petReturnMs && owner->entity.health >= 0.0f) {
                e.health = c.maxHitPoints();
                e.position = owner->entity.position;
                c.lastOpponentId = 0;
                c.threat.clear();
            }
            continue;
        }
        if (e.actionTime < corpseMs)
            continue;
        // The others keep threat and hit counts by id, so these entries must go before the
        // creature does.
        for (const auto& other : creatures) {
            other->threat.erase(c.id);
            other->hitCounts().erase(c.id);
        }
        gone.push_back(&c);
    }
    for (Creature* c : gone)
        removeCreature(c);
}

} // namespace zarn
