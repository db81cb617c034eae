/*
 * Advances one creature by one frame. World::moveCreature gets a displacement from
 * advanceVelocity, lets keepApart bend it, resolves collisions with other creatures, moves through
 * the blocks, refreshes the contacts and ends with the medium and the pose. advanceVelocity builds
 * up a speed, lets the current action replace it, turns it into a limit, and only then applies
 * gravity and wind. The physics flags it reads are those left by the previous move.
 * World::decidesFor separates the creatures this world rules over from those it merely follows.
 */
#include "core/rules/action_ids.h"
#include "core/rules/status_effect_types.h"
#include "world/world.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/math/angles.h"
#include "core/math/position_units.h"
#include "core/math/smoothing.h"
#include "core/rules/creature_classification.h"
#include "core/rules/item_rules.h"
#include "world/combat/combat_events.h"
#include "world/movement/facing.h"
#include "world/movement/movement_speed.h"

namespace zarn {
namespace {

using namespace movement;

constexpr float gravity = 30.0f; // blocks/s²

bool stunned(const Creature& c) { return c.entity.stunTimer > 0.0f; }

float heightInBlocks(const Creature& c) { return static_cast<float>(fixedToDouble(c.entity.position.z)); }

float lengthOf(const Vec3f& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// Actions that never make a creature count as acting, and those that run
// on past their end (held skills and charges).
bool actingAction(const Creature& c)
{
    const int a = c.entity.action;
    if (a == actionIdle
        || isOneOf(a, {actionWhirl, actionSneak, actionSprint, actionDashKick, actionDrink, actionEat, actionEatPetFood, actionSit, actionSleep, 89, 90, actionCyclone, actionRiding, actionGliding, actionSailing, actionShowItem, 125, actionCarrying, actionThrowing, actionDescending,
                       actionQuicksandTrap, actionFlameRush, actionWhistleFlight, actionFlightToPoint, actionMenuPose, 159, actionPetting, 163}))
        return false;
    // A greeting player does not count as acting, while any other creature that greets does.
    return !(a == actionGreet && c.entity.kind == creature_kind::kPlayer);
}

// Whether the creature is busy with an action, which stops running.
void updateActingFlag(Creature& c)
{
    EntityData& e = c.entity;
    uint16_t& flags = c.stateFlags();
    // The flag is rebuilt on each call. An action counts until 200 ms past its duration, and the
    // listed held ones for as long as they are set.
    flags &= static_cast<uint16_t>(~state::acting);
    if (actingAction(c)
        && (e.actionTime < static_cast<float>(c.actionDuration() + 200)
            || isOneOf(e.action, {actionBlock, actionChargedShot, actionSalvo, actionChargedBoomerang, actionManaChannel, 37, actionCrush, actionSwirl, 65, 147}))) {
        // A quiet action does not set the acting flag, so it does not turn the creature to its
        // aim, but it still stops running below.
        const bool quiet = isOneOf(e.action, {actionHealingChannel, 96, actionFireExplosion, actionLavaPuddle, actionSummon, actionPortCity, actionLifeEnds, actionHealingStreamAttack, actionFireBreath, actionUseTool, actionAssassinate, actionShadowClone, actionWaterBubbles, actionHeroicShout, actionCallPet})
            || (flags & (state::heldInPlace | state::passesWalls | state::seated));
        if (!quiet)
            flags |= state::acting;
        flags &= static_cast<uint16_t>(~state::running);
    }
    if (e.action == actionLifeEnds && (e.acceleration[0] != 0.0f || e.acceleration[1] != 0.0f || e.acceleration[2] != 0.0f))
        e.action = actionIdle;
}

// The gravity factor of creatures that fall slower than others;
// zero when none applies.
float gravityFactor(const Creature& c, const Creature* carried)
{
    // The first match wins, so the order sets the priority. The caller reads zero as full gravity
    // and not as weightlessness.
    const EntityData& e = c.entity;
    const bool flies = (e.appearance.flags & 0x2) != 0;
    const bool withinDuration = e.actionTime < static_cast<float>(c.actionDuration());
    // Being carried by a flier is not the case here: the carrier falls at half rate because the
    // creature it holds can fly. A stun ends that help.
    if (e.action == actionCarrying && carried && (carried->entity.appearance.flags & 0x2) && !stunned(c))
        return 0.5f;
    if ((flies && !stunned(c)) || e.action == actionFloat || (isOneOf(e.action, {actionHealingStream, actionHealingStreamAttack}) && withinDuration))
        return 0.1f;
    if (e.action == 159 && e.velocity[2] < 0.0f && withinDuration)
        return 0.5f;
    if (e.action == actionDescending && !stunned(c))
        return 0.035f;
    // Lift builds with the glide time: full gravity up to about 167 ms, 0.625 at 333 ms, and 0.25
    // from 500 ms on.
    if (e.action == actionGliding)
        return 1.0f - 0.75f * std::clamp(c.glideTime * 0.003f - 0.5f, 0.0f, 1.0f);
    return 0.0f;
}

// The sideways lean of a creature that turns while it moves.
void updateRoll(Creature& c, float dt)
{
    EntityData& e = c.entity;
    const float ax = e.acceleration[0], ay = e.acceleration[1];
    const float vx = e.velocity[0], vy = e.velocity[1];
    const float a2 = ax * ax + ay * ay, v2 = vx * vx + vy * vy;
    float b = 0.0f;
    // Both vectors are divided by their lengths, so near-zero ones are skipped and the creature
    // straightens up.
    if (a2 > 0.01f && v2 > 0.01f) {
        const float al = std::sqrt(a2), vl = std::sqrt(v2);
        // The cross product of the two unit directions is the sine of the angle between them.
        // Moving along +y while accelerating along +x gives 1, thus 90 degrees, halved to a lean
        // of 45. A body 4 wide gets half of that, 22.5.
        const float cross = (ax / al) * (vy / vl) - (ay / al) * (vx / vl);
        b = std::asin(std::clamp(cross, -1.0f, 1.0f)) * 180.0f / std::numbers::pi_v<float> * 0.5f;
    }
    if (c.stateFlags() & state::acting)
        b = 0.0f;
    const float width = c.bodySize()[0];
    if (width > 2.0f)
        b = b * 2.0f / width;
    float& roll = e.rotation[1];
    // A glider banks far harder, so a small turn already reaches the 90 degree clamp, but it gets
    // there more slowly.
    if (c.isGliding())
        roll += smoothingFactor(dt, 0.002f) * (std::clamp(40.0f * b, -90.0f, 90.0f) - roll);
    else
        roll += smoothingFactor(dt, 0.005f) * (b - roll);
}

// A glider in the air pitches to its path, and flies faster the longer it glides.
float glideSpeedFactor(Creature& creature, float dt)
{
    EntityData& e = creature.entity;
    const float speed = lengthOf(e.velocity);
    if (speed > 0.0f) {
        const float climb = std::asin(std::clamp(e.velocity[2] / speed, -1.0f, 1.0f)) * 180.0f
            / std::numbers::pi_v<float>;
        e.rotation[0] = approachAngle(e.rotation[0], climb, smoothingFactor(dt, 0.1f));
    }
    // The factor stays at 2 up to 500 ms, is 2.5 at 1000 ms and reaches 3 at 1500 ms.
    const float g = std::clamp(creature.glideTime * 0.001f - 0.5f, 0.0f, 1.0f);
    return 2.0f * (1.0f - g) + 3.0f * g;
}

// Dodging ends most actions, and drains the charge.
void dodgeEndsActions(Creature& creature)
{
    EntityData& e = creature.entity;
    const float t = e.actionTime;
    const bool keepsSkill = e.classId == 4 && e.specialization == 1;
    // The first group survives a dodge only within its duration. The others survive just for the
    // one class and specialization, which also keeps its charge.
    const bool keeps = (isOneOf(e.action, {actionRetreat, actionSprint, actionShuriken}) && t <= static_cast<float>(creature.actionDuration()))
        || (keepsSkill && isOneOf(e.action, {actionPerforate, actionAmbush, actionKick}));
    if (!keeps)
        e.action = actionIdle;
    if (!keepsSkill)
        e.chargeValue = 0.0f;
}

// Climbing holds the whole speed under the limit, else only the level part.
void limitVelocity(Vec3f& velocity, float limit, bool climbing)
{
    if (climbing) {
        const float speed = lengthOf(velocity);
        if (speed > limit) {
            for (float& v : velocity)
                v = v / speed * limit;
        }
        return;
    }
    // Vertical speed is left out, so falls and jumps are not cut: (6, 8, -20) under a limit of 5
    // becomes (3, 4, -20).
    const float speed = std::hypot(velocity[0], velocity[1]);
    if (speed > limit) {
        velocity[0] = velocity[0] / speed * limit;
        velocity[1] = velocity[1] / speed * limit;
    }
}

// This frame's move: the velocity and the push, and a climber held to its wall.
Vec3f displacement(const Creature& creature, float dts, bool climbing)
{
    const EntityData& e = creature.entity;
    Vec3f d;
    // The push velocity is added here and not to the velocity itself, so the speed limit does not
    // shorten it.
    for (int k = 0; k < 3; ++k)
        d[k] = dts * (e.velocity[k] + e.pushVelocity[k]);
    if (climbing) {
        // The tiny step into the wall keeps the climber touching it; without it the wall contact
        // could be lost between frames.
        for (int k = 0; k < 3; ++k)
            d[k] -= creature.wallNormal[k] * dts * 0.01f;
    }
    return d;
}

} // namespace

bool World::decidesFor(const Creature& creature) const
{
    // The local player is decided here even on a replica. Other players are not decided here at
    // all, and other creatures only where the world is no replica.
    return &creature == localPlayer || (!replica && creature.entity.kind != creature_kind::kPlayer);
}

void World::moveCreature(Creature& creature, float dt)
{
    EntityData& e = creature.entity;
    // These are copies because the steps below change the originals, and updateMediaAndPose needs
    // the old values to notice entering water or leaving a wall.
    const uint32_t flagsBefore = e.physicsFlags;
    const Vec3f wallBefore = creature.wallNormal;
    bool facingLocked = false;
    Vec3f d = advanceVelocity(creature, dt, facingLocked);

    keepApart(creature, d, dt);
    const bool freeFlight = (creature.stateFlags() & state::freeFlight) != 0;
    if ((!replica || &creature == localPlayer) && !(e.appearance.flags & 0x10000)
        && !(creature.stateFlags() & state::passesWalls) && e.action != actionWhistleFlight && !freeFlight)
        resolveCreatureCollision(creature);
    // Taken after creature collisions are resolved, so that the contacts are worked out from the
    // move through the blocks alone.
    const WorldPosition start = e.position;
    const bool obstacleBlocked = moveThroughBlocks(creature, d);
    updateContacts(creature, start, d, (flagsBefore & physics::onGround) != 0, obstacleBlocked, dt);

    updateMediaAndPose(creature, dt, flagsBefore, wallBefore, facingLocked);
}

Vec3f World::advanceVelocity(Creature& creature, float dt, bool& facingLocked)
{
    // The order carries meaning: input and speed come before the action's motion, which may
    // replace both, and the limit comes before gravity. The flags are read once into p, while
    // e.action can change on the way and is read afresh by the later steps.
    EntityData& e = creature.entity;
    const bool simulated = decidesFor(creature);
    const bool isLocal = &creature == localPlayer;
    const float dts = dt * 0.001f;
    const uint32_t p = e.physicsFlags;
    const bool onGround = (p & physics::onGround) != 0;
    const bool inWater = (p & physics::inWater) != 0;
    const bool freeFlight = (creature.stateFlags() & state::freeFlight) != 0;

    // Busy with an action or not.
    if (simulated)
        updateActingFlag(creature);

    // What the controls or the AI ask for, as this step's push.
    if (e.action == actionSailing && onGround)
        e.acceleration = {0.0f, 0.0f, 0.0f};
    Vec3f inc{0.0f, 0.0f, 0.0f};
    // A stunned creature ignores its controls but keeps its velocity, so it slides on or falls.
    if (!stunned(creature))
        inc = {e.acceleration[0] * dts, e.acceleration[1] * dts, e.acceleration[2] * dts};
    // Swimming up stops at the surface, so a swimmer cannot climb into the air by input alone.
    if (!freeFlight && e.action != actionGliding && e.action != actionClimbing && (p & physics::atWaterSurface) && inc[2] > 0.0f)
        inc[2] = 0.0f;

    // The speed: the creature's own, the ground's, a mount's, a glide's and boosts.
    float u = baseSpeed(creature);
    // A creature that is not decided here keeps the stored factor, which the next step multiplies
    // in all the same.
    if (simulated) {
        creature.groundSpeedFactor() = speedFactor(creature);
        creature.currentLightRadius() = creature.lightRadius();
    }
    u *= creature.groundSpeedFactor();
    // Riding speeds the player up only with a living mount of a ridable race, and water ends it.
    if (isLocal && e.action == actionRiding) {
        const Creature* mount = getCreature(creature.petId);
        if (inWater)
            e.action = actionIdle;
        else if (mount && mount->entity.health > 0.0f && isRidableRace(mount->entity.race))
            u *= 1.5f;
    }
    if (e.action == actionGliding && !onGround)
        u *= glideSpeedFactor(creature, dt);
    if (e.action == actionSneak && inWater)
        e.action = actionIdle;
    u = boostedSpeed(creature, u);
    if (creature.findStatusEffect(effectFlameRush) != nullptr || (e.action == actionFlameRush && e.mana > 0.0f))
        leaveFlameTrail(creature);

    // Action speeds and dashes.
    u = applyActionMotion(creature, u, dts, inc, facingLocked);

    // Dodging ends most actions, and drains the charge.
    if (creature.dodgeTimer() != 0.0f)
        dodgeEndsActions(creature);

    // The speed limit.
    const float limit = speedLimit(creature, u);
    if (isOneOf(e.action, {actionTwoHandedStrike, 75}) && e.actionTime >= static_cast<float>(creature.actionFirstPhase())
        && e.actionTime < static_cast<float>(creature.actionDuration()))
        facingLocked = true;
    // A climber drops any push it had, which could otherwise tear it off the wall.
    if (e.action == actionClimbing)
        e.pushVelocity = {0.0f, 0.0f, 0.0f};

    // Charge and glide time.
    addCharge(creature, dt);
    // The time starts again from zero on landing or when another action begins. Both the lift and
    // the glide speed grow from it.
    creature.glideTime = e.action == actionGliding && !onGround ? creature.glideTime + dt : 0.0f;

    // Velocity under the limit.
    const bool climbing = e.action == actionClimbing && (p & physics::atWall);
    for (int k = 0; k < 3; ++k)
        e.velocity[k] += inc[k];
    limitVelocity(e.velocity, limit, climbing);

    // Vertical motion: a climber slows, everything else falls.
    if (climbing) {
        const float f = smoothingFactor(dt, 0.0025f);
        for (float& v : e.velocity)
            v -= v * f;
        // Moving the start height along with the climber keeps climbed height from counting as a
        // fall. A slide faster than 10 blocks/s leaves it where it was.
        if (e.velocity[2] > -10.0f)
            creature.fallStartHeight = heightInBlocks(creature);
    } else if (!(creature.stateFlags() & (state::heldInPlace | state::passesWalls | state::seated))
               && !isOneOf(e.action, {actionWhistleFlight, actionFlightToPoint, actionMenuPose}) && !freeFlight) {
        const Creature* carried = e.action == actionCarrying ? getCreature(creature.carrierId()) : nullptr;
        const float f = gravityFactor(creature, carried);
        if (f != 0.0f) {
            e.velocity[2] -= gravity * f * dts;
            // A slowed fall carries its start height down with it, so no fall distance builds up.
            creature.fallStartHeight = heightInBlocks(creature);
        } else {
            // Tested before gravity is added, so the start height follows the creature up to its
            // peak and freezes once it is falling.
            if (!(e.velocity[2] < 0.0f))
                creature.fallStartHeight = heightInBlocks(creature);
            e.velocity[2] -= gravity * dts;
        }
    }

    // The glider: water ends it, walls and a hard roll crash it, the wind carries it.
    if (isLocal && e.action == actionGliding) {
        if (inWater) {
            e.action = actionIdle;
        } else {
            // On the ground a glider crashes only when rolled more than 40 degrees, so a level
            // landing is harmless; in the air it is a wall that counts.
            const bool crashes = onGround ? std::fabs(e.rotation[1]) > 40.0f : gliderHitsWall(creature);
            if (crashes) {
                e.stunTimer = static_cast<float>(creature.impactStunTime());
                e.action = actionIdle;
                queueSound(worldUpdate, e.position, 23, 1.0f);
            }
            if (!onGround) {
                const Vec3f wind = windAt(e.position);
                for (int k = 0; k < 3; ++k)
                    e.velocity[k] += wind[k] * dts;
            }
        }
    }

    // No charge while stunned; the roll; the displacement.
    if (stunned(creature))
        e.chargeValue = 0.0f;
    updateRoll(creature, dt);
    // Comes last so that gravity, wind and the limit all count in this frame's move.
    return displacement(creature, dts, climbing);
}

float World::applyActionMotion(Creature& creature, float u, float dts, Vec3f& inc, bool& facingLocked)
{
    // The action and its time are copied first, so the tests below judge the action the frame
    // began with, even after one of them has set it to idle. The returned speed feeds the limit;
    // inc is the change of velocity still to be added.
    EntityData& e = creature.entity;
    const int a = e.action;
    const float t = e.actionTime;
    const auto p1 = static_cast<float>(creature.actionFirstPhase());
    const int p2i = creature.actionSecondPhase();
    const auto p2 = static_cast<float>(p2i);
    const auto duration = static_cast<float>(creature.actionDuration());
    const Vec3f facing = facingDirection(e.rotation[2]);
    const Vec3f right = rightDirection(e.rotation[2]);

    if (a == actionIntercept || (a == actionSmash && t < p1 + p2) || (a == actionRetreat && t < 500.0f))
        u = 40.0f;
    if (a == actionDashKick) {
        if (t < 500.0f)
            u = 40.0f;
        else
            e.action = actionIdle;
    }
    // An intercept lunges for as long as it lasts, the other strikes only in their first 200 ms.
    const bool lungeAction = a == actionIntercept
        || ((isOneOf(a, {actionStrike, actionStrikeFollowUp, 4, 5, actionPerforate, actionPunch, actionPunchFollowUp, actionTwoHandedStrikeThird, 63, 66, 67, actionTwoHandedStrikeSecond}) || (a >= 10 && a <= 21)) && t < 200.0f);
    if (lungeAction && (&creature == localPlayer || !replica))
        lunge(creature, 2.0f * u, facing, inc);
    if (a == actionEat) {
        // Eating roots the creature until the food's healing time is over, then the action ends by
        // itself.
        if (t < static_cast<float>(healDuration(e.itemInUse)))
            u = 0.0f;
        else
            e.action = actionIdle;
    }
    const bool slam = isOneOf(a, {actionBite, actionHeadButt, 103, actionRockFist});
    if (isOneOf(a, {actionBite, actionHeadButt, 103}) && t <= p1)
        u = 0.0f;
    // The surge covers the first three quarters of the second phase: with phases of 300 and 400 it
    // runs between 300 and 600. The facing stays locked until the action's full duration, past the
    // end of the surge.
    if (slam && p1 < t && t < p1 + static_cast<float>((3 * p2i) / 4)) {
        inc[0] = facing[0] * 20.0f;
        inc[1] = facing[1] * 20.0f;
        u = 50.0f;
        facingLocked = true;
    }
    if (a == actionCyclone || (a == 159 && t < duration))
        facingLocked = true;
    const bool dashWindow = p1 < t && t < p1 + p2;
    if (dashWindow && (a == 77 || a == 78 || a == 79)) {
        const Vec3f& along = a == 77 ? facing : right;
        const float push = a == 78 ? -20.0f : 20.0f;
        // This is a whole 20 blocks/s added per frame, not scaled by the frame time, so the
        // creature is at its limit within a few frames. The vertical input is dropped.
        inc = {along[0] * push, along[1] * push, 0.0f};
        u = 60.0f;
        facingLocked = true;
    }
    if (a == 72 && t < duration) {
        u = 0.0f;
        facingLocked = true;
    }
    if (a == 73 && t < duration) {
        // Two full turns a second. Locking the facing keeps updateFacing from turning the creature
        // back.
        e.rotation[2] += 720.0f * dts;
        u = 12.0f;
        facingLocked = true;
    }
    if (slam && p1 < t && t < duration)
        facingLocked = true;
    return u;
}

// A rushing creature sets the ground behind it alight: one lingering area
// of flames at a time near its feet.
void World::leaveFlameTrail(Creature& creature)
{
    const EntityData& e = creature.entity;
    WorldPosition feet = e.position;
    feet.z = fixedAddFloat(feet.z, -creature.bodySize()[2] / 2.0f);
    // While a patch of its own flames lies within 3 blocks of its feet no new one is laid, so the
    // patches spread out along the path instead of piling up each frame.
    for (const Projectile& p : projectiles) {
        if (p.damageType == projectile_damage::flames && p.ownerId == creature.id
            && !fixedIsFartherThan(p.position, feet, 3.0f))
            return;
    }
    Projectile flames;
    flames.ownerId = creature.id;
    flames.position = feet;
    flames.position.z = fixedAddFloat(flames.position.z, 0.01f);
    flames.damage = creature.actionDamageFactor(e.action) * creature.attackPower(false);
    flames.size = 5.0f;
    flames.drawSize = 1.0f;
    flames.push = 0.0f;
    flames.kind = projectile_kind::area;
    flames.damageType = projectile_damage::flames;
    flames.lifetime = 5000;
    // Stored in the world, which also lets the search above find it next time, and sent out with
    // the update.
    projectiles.push_back(flames);
    worldUpdate.projectiles.push_back(flames);
}

void World::lunge(Creature& creature, float reachSpeed, const Vec3f& facing, Vec3f& inc)
{
    EntityData& e = creature.entity;
    const float ownWidth = creature.bodySize()[0];
    bool foeInReach = false;
    for (const auto& entry : creatures) {
        const Creature& o = *entry;
        if (&o == &creature || !(o.entity.health > 0.0f) || !creature.isHostileTo(o))
            continue;
        const auto delta = fixedToVector(fixedPositionDifference(o.entity.position, e.position));
        // Two creatures of width 1 are in reach at 1 + 1 + 0.7 = 2.7 blocks. Only the level
        // distance counts, so a foe far above or below still matches.
        const float reach = ownWidth + 1.0f + o.bodySize()[0] * 0.7f;
        if (delta[0] * delta[0] + delta[1] * delta[1] <= reach * reach) {
            foeInReach = true;
            break;
        }
    }
    // The intercept ends on reaching a foe or after 500 ms without one.
    if (e.action == actionIntercept && (foeInReach || e.actionTime > 500.0f))
        endIntercept(creature);
    // With a foe in reach no push is added, which keeps the attacker from running through its
    // target.
    if (!foeInReach && e.actionTime <= 500.0f) {
        inc[0] += facing[0] * reachSpeed;
        inc[1] += facing[1] * reachSpeed;
    }
}

// The intercept turns into the second hand's strike with the mana it
// gathered; a rogue's opening makes that strike sure to be critical.
void World::endIntercept(Creature& creature)
{
    EntityData& e = creature.entity;
    // The mana has to be stored as the strike's power before it is cleared.
    creature.actionPower() = e.mana;
    e.mana = 0.0f;
    e.actionTime = 0.0f;
    creature.sureCritical() = 0;
    const Item& second = e.equipment[kSlotRightHand];
    // Without a type 3 item in that slot there is no strike to follow, and the creature goes idle
    // with its mana spent.
    if (second.type != 3) {
        e.action = actionIdle;
        return;
    }
    e.action = static_cast<uint8_t>(second.subtype == 5 ? 6 : (second.subtype == 3 ? 18 : 21));
    // One past the first phase, so the strike begins without its wind-up.
    e.actionTime = static_cast<float>(creature.actionFirstPhase() + 1);
    if (const StatusEffect* opening = creature.findStatusEffect(effectSpecialisationBonus); opening != nullptr) {
        StatusEffect spent;
        spent.type = 11;
        spent.sourceId = opening->sourceId;
        creature.addStatusEffect(spent, false);
        worldUpdate.statusEffects.push_back(statusEffectEvent(creature.id, creature.id, spent, false));
        // Cleared earlier in this method, so the mark is left only by an opening present at this
        // moment.
        creature.sureCritical() = 1;
    }
}

} // namespace zarn
