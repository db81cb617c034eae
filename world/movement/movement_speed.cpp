/*
 * Derives a creature's speed from its action, ground, effects and timers, and also handles charge
 * build-up and glider impacts. The speed functions form a chain: the base speed times the ground
 * factor goes into boostedSpeed, and speedLimit takes a speed and cuts or raises it. Order matters
 * inside each function, because some steps overwrite the value while others multiply it. Only
 * addCharge changes the creature; the rest just read it.
 */
#include "world/movement/movement_speed.h"

#include "core/rules/action_ids.h"
#include "core/rules/status_effect_types.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace zarn::movement {
namespace {

bool actionIsOneOf(const Creature& c, std::initializer_list<int> ids)
{
    return std::find(ids.begin(), ids.end(), c.entity.action) != ids.end();
}

// The comparison is strict, so an action whose time has reached its duration counts as over.
bool withinDuration(const Creature& c) { return c.entity.actionTime < static_cast<float>(c.actionDuration()); }

bool hasEffect(const Creature& c, int type) { return c.findStatusEffect(type) != nullptr; }

bool isAnyBoss(const Creature& c) { return c.isBoss() != 0 || c.isGreaterBoss() != 0; }

} // namespace

Vec3f movementBox(const Creature& creature)
{
    const Vec3f& s = creature.bodySize();
    // Flag and action must both hold. The height stays that of the body; only width and depth
    // change.
    if ((creature.stateFlags() & state::seated) && creature.entity.action == actionSit)
        return {0.8f, 0.8f, s[2]};
    return s;
}

float baseSpeed(const Creature& creature)
{
    const EntityData& e = creature.entity;
    // Each later test overwrites the earlier ones, so the order is a ranking: a boss in action 159
    // gets 8, not 9, and digging beats both with 0.1. Sprinting with no stamina left falls back to
    // 6.
    float u = e.action == actionSprint && creature.stamina > 0.0f ? 7.8f : 6.0f;
    if (e.action == 159 && withinDuration(creature))
        u = 9.0f;
    if (isAnyBoss(creature))
        u = 8.0f;
    if (e.action == actionDigging && withinDuration(creature))
        u = 0.1f;
    return u;
}

float speedFactor(const Creature& creature)
{
    const EntityData& e = creature.entity;
    const uint32_t p = e.physicsFlags;
    float f = 1.0f;
    // Sailing is tested before plain water, otherwise a sailing creature would get its swimming
    // speed. Out of the water the sailing action has no effect here and the ground decides.
    if (e.action == actionSailing && (p & physics::inWater)) {
        f = creature.sailingSpeed();
    } else if (p & physics::inWater) {
        if (!isAnyBoss(creature))
            f = creature.swimmingSpeed();
    } else if (!isAnyBoss(creature)) {
        // Only the first matching ground counts: with lava and swamp both set the factor is 0.35,
        // not their product.
        if (p & physics::onLava)
            f = 0.35f;
        else if (p & physics::onSwamp)
            f = 0.25f;
        else if (p & physics::slowGround)
            f = 0.98f;
        else if (p & physics::slowerGround)
            f = 0.85f;
    }
    // Climbed steps and fast ground multiply whatever was chosen above, for bosses too: swamp with
    // a step gives 0.25 * 0.8 = 0.2.
    if (creature.stepOffset > 0.1f)
        f *= 0.8f;
    if (p & physics::fastGround)
        f *= 1.1f;
    return f;
}

float boostedSpeed(const Creature& creature, float u)
{
    const EntityData& e = creature.entity;
    const bool airborne = !(e.physicsFlags & physics::onGround);
    if (creature.stateFlags() & state::running) {
        // Climbing is exempt only while touching ground or wall, and gliding only off the ground;
        // otherwise the running flag still raises the speed.
        const bool exempt = e.action == actionSneak
            || (e.action == actionClimbing && (e.physicsFlags & (physics::onGround | physics::atWall)))
            || (e.action == actionGliding && airborne);
        if (!exempt)
            u *= e.action == actionFloat ? 1.5f : 2.0f;
    }
    // The boosts multiply each other: 6 becomes 12 by running, 24 with swiftness and 31.2 with
    // flame rush. Having both the flame rush effect and its action counts once.
    if (hasEffect(creature, effectSwiftness))
        u *= 2.0f;
    if (hasEffect(creature, effectFlameRush) || (e.action == actionFlameRush && e.mana > 0.0f))
        u *= 1.3f;
    return u;
}

float speedLimit(const Creature& creature, float u)
{
    const EntityData& e = creature.entity;
    // Kind 5 ignores the speed passed in and starts from 30.
    float l = e.kind == 5 ? 30.0f : u;
    // From the first phase to the end of the strike the limit is replaced, not scaled. The factors
    // below still apply to it, so haste makes it 0.15.
    if (actionIsOneOf(creature, {actionTwoHandedStrike, 75}) && e.actionTime >= static_cast<float>(creature.actionFirstPhase())
        && withinDuration(creature))
        l = 0.1f;
    if (creature.slowTimer() != 0.0f)
        l *= 0.5f;
    if (hasEffect(creature, effectChilled))
        l *= 0.5f;
    if (hasEffect(creature, effectMired))
        l *= 0.1f;
    if (creature.hasteTimer() != 0.0f)
        l *= 1.5f;
    const bool dodging = creature.dodgeTimer() != 0.0f;
    const bool retreating = e.action == actionRetreat && e.actionTime <= 1000.0f;
    if ((creature.stateFlags() & state::acting) && !dodging && !retreating) {
        const float vx = e.velocity[0], vy = e.velocity[1];
        const float ax = creature.aimVector()[0], ay = creature.aimVector()[1];
        const float dot = vx * ax + vy * ay;
        // Only movement against the aim is slowed. A zero vector gives a dot product of 0, so it
        // does not reach the division.
        if (dot < 0.0f) {
            const float lengths = std::sqrt(vx * vx + vy * vy) * std::sqrt(ax * ax + ay * ay);
            // Rounding can push the quotient slightly past -1, hence the clamp. Straight backwards
            // (-1) halves the limit, a cosine of -0.5 leaves 0.75 of it, and near sideways almost
            // nothing is lost.
            const float cosine = std::clamp(dot / lengths, -1.0f, 1.0f);
            l *= 0.5f * cosine + 1.0f;
        }
    }
    // Overwrites all slowing and haste so far; only the climbing factor below can still change it,
    // to 5.
    if (creature.stateFlags() & state::freeFlight)
        l = 10.0f;
    if (e.action == actionClimbing)
        l *= 0.5f;
    return l;
}

void addCharge(Creature& creature, float dt)
{
    EntityData& e = creature.entity;
    // Action 37 charges from its start, while the others wait for their first phase. At haste 1, a
    // step of 100 ms adds 0.05 here and 0.075 there.
    if (e.action == 37) {
        e.chargeValue += creature.haste() * dt * 0.0005f;
    } else if (actionIsOneOf(creature, {actionBlock, actionChargedShot, actionSalvo, actionChargedBoomerang, actionCrush, actionSwirl, 65, 147})
               && e.actionTime >= static_cast<float>(creature.actionFirstPhase())) {
        float i = creature.haste() * dt * 0.00075f;
        if (e.classId == 2 && e.specialization == 0) {
            const float limit = static_cast<float>(creature.weaponChargeLimit());
            // A limit of zero counts as unfilled, which avoids dividing by it. The fill is capped
            // at 4, so the gain is at most five times as large; a half-filled weapon gives 1.5
            // times.
            const float filled = limit > 0.0f ? static_cast<float>(e.weaponCharge) / limit : 0.0f;
            i *= std::min(filled, 4.0f) + 1.0f;
        }
        // Replaces the gain with the whole mana value, which is also the cap below, so the charge
        // fills in one step. War frenzy is then not looked at.
        if (const StatusEffect* channel = creature.findStatusEffect(effectEmpoweredShot); channel != nullptr)
            i = e.mana;
        else if (hasEffect(creature, effectWarFrenzy))
            i *= 10.0f;
        // Action 147 pays for its charge with stamina: with 0.02 left and a gain of 0.075, only
        // 0.02 is added. Mana is lifted to the new charge so that the final cap does not cut it
        // back.
        if (e.action == 147) {
            const float drawn = std::min(creature.stamina, i);
            creature.stamina -= drawn;
            e.chargeValue = std::min(e.chargeValue + drawn, 1.0f);
            e.mana = std::max(e.mana, e.chargeValue);
        } else {
            e.chargeValue += i;
        }
    }
    // Runs for every action, so a fall in mana lowers a charge gathered earlier.
    e.chargeValue = std::min(e.chargeValue, e.mana);
}

bool gliderHitsWall(const Creature& creature)
{
    const EntityData& e = creature.entity;
    if (creature.glideTime <= 1000.0f || !(e.physicsFlags & physics::atWall))
        return false;
    const Vec3f& v = e.velocity;
    const float speedSquared = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    const Vec3f& n = creature.wallNormal;
    // 64 is a speed of 8 squared, which saves the root. With a normal of length one, more than 4
    // of that speed must point into the wall: a fast glide along it does not count.
    return speedSquared > 64.0f && n[0] * v[0] + n[1] * v[1] + n[2] * v[2] < -4.0f;
}

} // namespace zarn::movement
