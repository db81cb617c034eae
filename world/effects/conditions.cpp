/*
 * Advances a single creature by dt milliseconds: its attachments to others, timers, status
 * effects, action clock, and then mana, stealth and stamina. updateConditions sets the order and
 * calls keepSeatedCreatures before the timers and updateCreatureResources near the end. Two tests
 * split the work between machines: several changes to the world happen only where replica is
 * false, while the action clock runs only for the local player and, off a replica, for creatures
 * that are not players. The steps share state through the creature, so moving one changes what
 * later ones read, such as the dodge timer that stealth depends on.
 */
#include "core/rules/action_ids.h"
#include "core/rules/status_effect_types.h"
#include "world/world.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "core/math/smoothing.h"
#include "core/random/crt_random.h"
#include "core/rules/creature_classification.h"
#include "core/rules/creature_stats.h"
#include "world/combat/combat_events.h"
#include "world/combat/class_path_bonus.h"
#include "world/tick/periodic_crossing.h"
#include "world/zone.h"

namespace zarn {
namespace {

constexpr uint32_t physicsOnGround = 0x1;
constexpr uint32_t physicsInWater = 0x2;
constexpr uint32_t physicsAtWall = 0x4;
constexpr uint32_t physicsAtSurface = 0x10;
constexpr uint32_t physicsClimbable = 0x100;
constexpr uint16_t stateHeld = 0x2;
constexpr uint16_t stateRunning = 0x40;
constexpr uint16_t stateMarkedByZone = 0x100;
constexpr uint16_t stateStill = 0x400;
constexpr uint32_t lookWaitsForLinkedZones = 0x1000;
constexpr float dayLength = 86400000.0f;

bool isAlive(const Creature* c) { return c && c->entity.health > 0.0f; }

bool isZero(const Vec3f& v) { return v[0] == 0.0f && v[1] == 0.0f && v[2] == 0.0f; }

float length(const Vec3f& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// Blocks to a fixed-point offset, truncated.
WorldPosition offsetBy(const WorldPosition& p, float dx, float dy, float dz)
{
    return {fixedAdd(p.x, fixedFromFloat(dx)), fixedAdd(p.y, fixedFromFloat(dy)),
            fixedAdd(p.z, fixedFromFloat(dz))};
}

// Body sizes in blocks: width, depth, height.
float bodyWidth(const Creature& c) { return c.entity.appearance.scale[0]; }
float bodyDepth(const Creature& c) { return c.entity.appearance.scale[1]; }
float bodyHeight(const Creature& c) { return c.entity.appearance.scale[2]; }

// The height that puts a creature's centre on top of another's, less the
// seat's own rise.
float seatDrop(const Creature& link, const Creature& own)
{
    return 0.5f * bodyHeight(link) - 0.5f * bodyHeight(own) + 0.01f;
}

// The rise from a mount's centre to the centre of whoever sits on its seat
// (or clings to its back): the race's seat, three quarters up the body.
quoral::Vector3f seatOn(const Creature& link, const Creature& own)
{
    quoral::Vector3f seat = mountSeatOffset(link.entity.race);
    // With a carrier 4 high and a rider 2 high, the seat's own rise gains 3 and loses 1.01, so the
    // rider's centre sits 1.99 above the carrier's plus that rise.
    seat.z += 0.75f * bodyHeight(link);
    seat.z -= seatDrop(link, own);
    return seat;
}

// A body carried along by another moves its legs with the carrier's.
void copyStride(Creature& to, const Creature& from)
{
    to.stepOffset = from.stepOffset;
    to.walkWeight = from.walkWeight;
    to.walkPhase = from.walkPhase;
}

// A creature that waits for its zone's linked zones is marked once every
// creature attached to them is dead; with no linked zones at once, unless it
// is held, which unmarks it.
void markByLinkedZones(const World& world, EntityData& e)
{
    // If the zone is not found, the mark stays as it was.
    if (const Zone* zone = world.findZone(fixedToZone(e.position.x), fixedToZone(e.position.y))) {
        if (zone->linkedZones.empty()) {
            if (e.actionVariant & stateHeld)
                e.actionVariant &= static_cast<uint16_t>(~stateMarkedByZone);
            else
                e.actionVariant |= stateMarkedByZone;
        } else {
            bool allDead = true;
            for (const auto& [zx, zy] : zone->linkedZones) {
                const Zone* linked = world.findZone(zx, zy);
                // The creatures of a zone that is not found cannot be checked, so it counts as not
                // yet cleared.
                if (!linked) {
                    allDead = false;
                    break;
                }
                // A linked zone with no attached creatures counts as cleared. In this branch the
                // mark is only ever set, not taken away.
                for (int64_t id : linked->attachedCreatureIds)
                    allDead = allDead && world.worldState.deadCreatures.count(id) != 0;
            }
            if (allDead)
                e.actionVariant |= stateMarkedByZone;
        }
    }
}

} // namespace

void World::updateConditions(Creature& creature, float dt)
{
    EntityData& e = creature.entity;
    // Taken before the group bonus and the status effects, so that health can later be rescaled by
    // the change in the maximum.
    const float m0 = creature.maxHitPoints();
    // Other players' action clocks are not advanced here, on a replica or off it.
    const bool simulatedHere = &creature == localPlayer || (!replica && e.kind != creature_kind::kPlayer);

    if (!replica) {
        updateGroupBonus(creature);
        e.health = std::min(e.health, creature.maxHitPoints());
        if (e.kind == creature_kind::kObject && e.linkedCreatureId != 0
            && worldState.deadCreatures.count(e.linkedCreatureId))
            e.kind = creature_kind::kSmallCreature; // its keeper fell: it may be broken
        if (e.appearance.flags & lookWaitsForLinkedZones)
            markByLinkedZones(*this, e);
        if (e.race == 302 && e.byteA != 0) { // a growing plant: its aim's height is its growth
            float& g = creature.aimVector()[2];
            // Looks one block above the tip. Growth pauses under anything but air or water and
            // ends once the height is past 100.
            const Block above = getBlockAt(e.position.x, e.position.y, fixedAddFloat(e.position.z, g + 1.0f));
            if ((above.type == BlockType::empty || above.type == BlockType::water) && g <= 100.0f) {
                // The sound comes at each multiple of two blocks: going from 3.9 to 4.0 changes
                // the halved number from 1 to 2.
                const int before = static_cast<int>(g) / 2;
                g += 0.01f * dt;
                if (static_cast<int>(g) / 2 != before)
                    queueSound(worldUpdate, e.position, 60, 0.8f + randomUpTo(0.4f));
            }
        }
    }
    keepSeatedCreatures(creature);

    if (e.health > 0.0f && !replica) {
        if (e.race == 144) { // a lit bomb burns down
            // A quarter of the maximum per second, so a full bomb lasts about four seconds.
            e.health -= creature.maxHitPoints() * 0.00025f * dt;
            if (e.health < 0.0f) {
                e.health = 0.0f;
                // The clock must be zero at death, or processDeadCreatures will not set off the
                // blast.
                e.actionTime = 0.0f;
            }
        } else if (e.race == 285) {
            // This step alone takes mana from 1 to the limit of 0.1 in 18 seconds;
            // updateCreatureResources changes the same mana as well.
            e.mana -= 0.00005f * dt;
            if (e.mana < 0.1f) {
                e.health = 0.0f;
                e.actionTime = 0.0f;
                queueSound(worldUpdate, e.position, 45, 1.0f);
            }
        }
    }

    e.timerB = std::max(e.timerB - dt, 0.0f); // knock-back
    e.timerC = std::max(e.timerC - dt, 0.0f); // slow
    e.timerD = std::max(e.timerD - dt, 0.0f); // haste
    // The penalty is negative and climbs back to zero: from -1 it takes 180 seconds.
    if (e.timerE < 0.0f)                      // revival penalty
        e.timerE = std::min(e.timerE + dt * 0.001f / 180.0f, 0.0f);
    creature.hitFlash() -= creature.hitFlash() * smoothingFactor(dt, 0.0075f);

    stepStatusEffects(creature, dt);

    if (!replica && e.kind != creature_kind::kPlayer && m0 > 0.0f) {
        // In double: the product may pass the float range even where the
        // scaled health does not.
        const float m1 = creature.maxHitPoints();
        // Keeps the share of health when the maximum changes: 50 of 100 becomes 60 of 120. The
        // check on m0 above prevents a division by zero.
        e.health = static_cast<float>(std::min(static_cast<double>(e.health) * m1 / m0, static_cast<double>(m1)));
    }

    // May run below zero; only a positive value counts as stunned. While it does, any action is
    // put back to idle on every call.
    e.stunTimer -= dt;
    if (e.stunTimer > 0.0f) {
        e.action = actionIdle;
        e.actionTime = 0.0f;
    }

    const bool alive = e.health > 0.0f;
    // An action with a negative time is on hold: its clock stands still here, and the sets of hit
    // and evading creatures are not settled.
    const bool waiting = simulatedHere && alive && e.action != actionIdle && e.actionTime < 0.0f;
    if (simulatedHere && alive && !waiting) {
        e.actionTime += dt;
        if (e.action == actionSmash) { // the smash drives down through its strike
            const float first = static_cast<float>(creature.actionFirstPhase());
            const float second = static_cast<float>(creature.actionSecondPhase());
            const float t = e.actionTime;
            // With phases of 300 and 200 the push lasts from 300 to 500, and never past the whole
            // duration.
            if (first < t && t < static_cast<float>(creature.actionDuration()) && t < first + second)
                e.acceleration[2] = -60.0f;
        }
    }
    // Back at idle the attack is over. Those who evaded it and were not hit after all get their
    // bonus, then both sets are emptied so that the next attack can hit the same creatures again.
    if (!waiting && e.action == actionIdle) {
        for (int64_t id : creature.evadeSet) {
            Creature* evader = creature.hitSet.count(id) ? nullptr : getCreature(id);
            if (!evader)
                continue;
            grantSpecialisationBonus(*evader, worldUpdate);
            HitRecord bonus = healthRecord(creature.id, *evader, 0.0f);
            bonus.kind = hit_kind::specialisationBonus;
            worldUpdate.hits.push_back(bonus);
        }
        creature.evadeSet.clear();
        creature.hitSet.clear();
    }

    if (e.action == actionCarrying && !isAlive(getCreature(e.linkedCreatureId)))
        e.action = actionIdle; // what it carried is gone

    updateCreatureResources(creature, dt);

    // The sound plays once, as the timer passes 590: from 595 with a step of 10 to 585. The timer
    // itself is lowered only afterwards, because updateCreatureResources still needs its value for
    // stealth.
    const float dodge = e.timerA;
    if (simulatedHere && dodge >= 590.0f && std::max(dodge - dt, 0.0f) < 590.0f)
        queueSound(worldUpdate, e.position, 26, 0.9f + randomUpTo(0.2f), creature.id);
    if (e.timerA != 0.0f)
        e.timerA = std::max(e.timerA - dt, 0.0f);
}

// Creatures that sit on, hold on to, stalk or carry another keep their place
// on it.
void World::keepSeatedCreatures(Creature& creature)
{
    EntityData& e = creature.entity;
    if (e.action == actionSeatedOnLink) {
        const Creature* link = getCreature(e.focusCreatureId);
        // A dead, missing or stunned carrier throws the rider off.
        if (isAlive(link) && link->entity.stunTimer <= 0.0f) {
            const quoral::Vector3f seat = seatOn(*link, creature);
            // The simulated and the displayed position are both set from the carrier's own pair,
            // so the rider does not slip on the seat while the display is eased.
            e.position = offsetBy(link->entity.position, seat.x, seat.y, seat.z);
            creature.displayPosition = offsetBy(link->displayPosition, seat.x, seat.y, seat.z);
            e.rotation = link->entity.rotation;
            copyStride(creature, *link);
            e.acceleration = {};
            e.velocity = {};
        } else {
            e.action = actionIdle;
        }
    }
    if (e.action == actionHoldingOn) {
        Creature* link = getCreature(e.focusCreatureId);
        if (isAlive(link)) {
            // The aim vector holds the offset from the carrier's centre, so the creature stays at
            // the same spot on its body.
            const Vec3f& aim = creature.aimVector();
            e.position = offsetBy(link->entity.position, aim[0], aim[1], aim[2]);
            creature.displayPosition = offsetBy(link->displayPosition, aim[0], aim[1], aim[2]);
            // Renewed on every call, so the carrier stays slowed while it is held; a longer slow
            // already running is kept.
            link->entity.timerC = std::max(link->entity.timerC, 100.0f);
        }
    }
    if (e.action == actionAssassinate) {
        const Creature* link = e.focusCreatureId != 0 ? getCreature(e.focusCreatureId) : nullptr;
        // Ends when its time is up or the victim is dead or gone. If the victim still lives, the
        // creature is put at the victim's own position.
        if (e.actionTime >= static_cast<float>(creature.actionDuration()) || !isAlive(link)) {
            std::printf("FOCUS %lld\n", static_cast<long long>(e.focusCreatureId));
            std::fflush(stdout);
            e.action = actionIdle;
            if (isAlive(link))
                e.position = link->entity.position;
        } else {
            const double a = (static_cast<double>(link->entity.rotation[2]) + 90.0) * std::numbers::pi / 180.0;
            // The radius is negative so that the offset points backwards. For a victim 1 wide and
            // 2 deep at rotation 0, the angle is 90 degrees and the offset is half a block along
            // negative y.
            const float r = -0.5f * std::min(bodyWidth(*link), bodyDepth(*link));
            const float dx = r * static_cast<float>(std::cos(a));
            const float dy = r * static_cast<float>(std::sin(a));
            const float dz = seatOn(*link, creature).z;
            e.position = offsetBy(link->entity.position, dx, dy, dz);
            creature.displayPosition = offsetBy(link->displayPosition, dx, dy, dz);
            e.rotation = link->entity.rotation;
            creature.stepOffset = link->stepOffset;
            creature.walkWeight = 0.0f; // crouched behind the victim, not walking
            creature.walkPhase = 0.0f;
            e.acceleration = {};
            e.velocity = {};
            e.pushVelocity = {};
            e.timerA = 0.0f;
        }
    }
    // Here the tie runs the other way: a ridden pet follows its rider, who does the moving.
    if (e.kind == creature_kind::kPeaceful) {
        const Creature* rider = getCreature(e.linkedCreatureId);
        if (rider && rider->entity.action == actionRiding) {
            // Height of the mount's centre relative to the rider's: a mount 1.2 high under a rider
            // 2 high is placed at -0.39.
            const float dz = 0.5f * bodyHeight(creature) - 0.5f * bodyHeight(*rider) + 0.01f;
            creature.displayPosition = offsetBy(rider->displayPosition, 0.0f, 0.0f, dz);
            creature.displayRotation = rider->displayRotation;
            e.position = offsetBy(rider->entity.position, 0.0f, 0.0f, dz);
            e.rotation = rider->entity.rotation;
            creature.interpolationMarker = 0.0f; // the rider's place is final: nothing to ease toward
            creature.stepOffset = rider->stepOffset;
            creature.walkWeight = rider->walkWeight;
            // The mount's legs cover the rider's ground: a wider rider on a
            // narrower mount takes more of the mount's strides.
            creature.walkPhase = rider->walkPhase * bodyWidth(*rider) / bodyWidth(creature);
            e.acceleration = {};
            e.velocity = {};
        }
    }
}

// Mana, block power, stillness, climbing, stealth and stamina.
void World::updateCreatureResources(Creature& creature, float dt)
{
    EntityData& e = creature.entity;
    const bool onGround = (e.physicsFlags & physicsOnGround) != 0;
    const int action = e.action;

    // Mana has three courses: the flame rush burns it, creatures without magic damage lose it
    // slowly except during the listed actions, and magic users gain it except while channelling.
    if (action == actionFlameRush) {
        e.mana = std::max(e.mana - 0.0002f * dt, 0.0f);
    } else if (!creature.dealsMagicDamage()) {
        if (!hasAction(creature, {actionBlock, actionChargedShot, actionSalvo, actionChargedBoomerang, actionCrush, actionSwirl, 65}))
            e.mana -= 0.00005f * dt;
    } else {
        const bool channelling = hasAction(creature, {actionFireVortex, actionWaterVortex, actionHealingChannel, actionFireball, actionWaterball, 46, 48, actionFireRay, actionWaterRay, actionHealingStream, actionHealingStreamAttack, actionFireBreath})
            && e.actionTime < static_cast<float>(creature.actionDuration());
        if (action != actionManaChannel && !channelling)
            e.mana += creature.manaGeneration() * dt * 0.0001f;
    }
    e.mana = std::clamp(e.mana, 0.0f, 1.0f);

    if (e.kind != creature_kind::kSmallCreature) {
        // Refills from 0 to 1 in two seconds but pauses during a block, apart from the two actions
        // named here. Small creatures keep their value untouched, without the cap.
        if (!creature.isBlocking() || action == actionCyclone || action == 159)
            e.blockPower += dt / 2000.0f;
        e.blockPower = std::min(e.blockPower, 1.0f);
    }

    // Has to come before the stealth step, which reads the still flag cleared here.
    if (!isZero(e.velocity)) {
        e.actionVariant &= static_cast<uint16_t>(~stateStill);
        if (e.action >= 87 && e.action <= 90)
            e.action = actionIdle;
    }

    // Only movement on a wall costs stamina here; hanging still, a climbable surface or region
    // item 18 makes it free. A full bar lasts four seconds.
    if (&creature == localPlayer && e.action == actionClimbing && !creature.hasRegionItem(18)
        && !(e.physicsFlags & physicsClimbable) && !isZero(e.velocity) && (e.physicsFlags & physicsAtWall)
        && !onGround) {
        creature.stamina -= 0.00025f * dt;
        if (creature.stamina <= 0.0f) {
            creature.stamina = 0.0f;
            e.action = actionIdle;
            // While this timer runs, the last steps below give no stamina back, so the climber
            // cannot grab the wall again with fresh strength at once.
            e.timerB = 800.0f;
        }
    }
    if (e.action == actionDescending && onGround)
        e.action = actionIdle;

    // Besides the sneak action itself, a dodge counts for class 4, and a dodge or a charged shot
    // for class 2 with some sneak skill, each with specialization 0.
    const bool sneaking = e.action == actionSneak
        || (e.classId == 4 && e.specialization == 0 && e.timerA > 0.0f)
        || (e.classId == 2 && e.specialization == 0
            && (hasAction(creature, {actionChargedShot, actionSalvo, actionChargedBoomerang}) || e.timerA > 0.0f) && creature.skillLevel(actionSneak) > 0);
    if (sneaking) {
        // Water ends the sneak action, and stealth neither rises nor falls in this call.
        if (e.physicsFlags & physicsInWater) {
            if (e.action == actionSneak)
                e.action = actionIdle;
        } else {
            // Maps the day to -1 to 1 with noon at 0. Brightness is full at noon, 0.5625 of that
            // at six o'clock and nothing at midnight.
            const float x = 2.0f * worldState.timeOfDay / dayLength - 1.0f;
            const float light = static_cast<float>(getLightAt(e.position.x, e.position.y, e.position.z, 0));
            const float brightness = (light / 255.0f) * ((1.0f - x * x) * (1.0f - x * x));
            // Strong light can make the rate negative, so sneaking then loses stealth. Outside a
            // dodge, acceleration lowers it further.
            float rate = skillCurveG(creature.skillLevel(actionSneak)) - 0.75f * brightness;
            if (!(e.timerA > 0.0f))
                rate -= 0.05f * length(e.acceleration);
            e.stealth += rate * dt * 0.0005f;
        }
    } else if (e.actionVariant & stateStill) {
        // Standing still fills stealth in 20 seconds; otherwise, when not sneaking, it is gone in
        // two.
        e.stealth += 0.00005f * dt;
    } else {
        e.stealth -= 0.0005f * dt;
    }
    if (creature.findStatusEffect(effectCamouflage))
        e.stealth = 1.0f;
    e.stealth = std::clamp(e.stealth, 0.0f, 1.0f);

    // Comes after the clamp, so stealth is between 0 and 1 here: full stealth gives the whole
    // bonus, none gives nothing.
    e.mana = std::min(e.mana + creature.manaGeneration() * dt * 0.00025f * e.stealth, 1.0f);

    float& stamina = creature.stamina;
    const bool underWater = (e.physicsFlags & physicsInWater) && !(e.physicsFlags & physicsAtSurface);
    // Gliding with the running flag costs stamina. Without it a downward acceleration gives some
    // back, half the rate at -5 and the full rate from -10, but an exhausted glider gets nothing.
    if (e.action == actionGliding && !onGround) {
        if (e.actionVariant & stateRunning)
            stamina -= 0.0001625f * dt;
        else if (stamina > 0.001f)
            stamina += 0.0001f * dt * std::clamp(-0.1f * e.acceleration[2], 0.0f, 1.0f);
    } else if (e.action == actionClimbing) {
        // climbing spends it above
    } else if (e.action == actionSprint && e.velocity[0] * e.velocity[0] + e.velocity[1] * e.velocity[1]
                                         + e.velocity[2] * e.velocity[2] > 0.01f) {
        // Reached only above a speed of 0.1; a sprinter who stands still falls through to the
        // branches below and can recover.
        stamina -= 0.00025f * dt;
    } else if (e.action == actionCyclone) {
        stamina -= 0.00025f * dt;
        if (stamina <= 0.0f)
            e.action = actionIdle;
    } else if (&creature == localPlayer && underWater) {
        stamina -= creature.divingSkill() * dt * 0.001f;
        // With stamina gone, the diver loses a twentieth of the maximum health every 500 ms, so
        // full health lasts about ten seconds. Testing for the crossing keeps this pace the same
        // at any step length below the period.
        if (stamina <= 0.0f && e.health > 0.0f && crossesPeriod(elapsedMs - dt, elapsedMs, 500.0)) {
            const float loss = 0.05f * creature.maxHitPoints();
            e.health = std::max(e.health - loss, 0.0f);
            queueSound(worldUpdate, e.position, 47, 0.5f + randomUpTo(0.1f));
            worldUpdate.hits.push_back(healthRecord(0, creature, loss));
        }
    } else if (e.action == 147 || e.timerB != 0.0f
               || (e.action == 159 && e.actionTime < static_cast<float>(creature.actionDuration()))) {
        // held
    } else {
        stamina += creature.regeneration() * dt * 0.0001f;
    }
    // The branches add and subtract freely, so the range of 0 to 1 is restored once at the end.
    stamina = std::clamp(stamina, 0.0f, 1.0f);
}

} // namespace zarn
