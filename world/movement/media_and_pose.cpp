/*
 * Applies to a creature that has just moved what its surroundings do to it, and poses its body.
 * World::updateMediaAndPose runs the parts in order: water, lava or swamp, the step over a climbed
 * wall, slam debris, the walk cycle, and last the facing. Comparing the physics flags from before
 * the move with the current ones makes entry effects happen once, and period crossings space out
 * sounds, particles and damage whatever the frame length. Results land in the creature and, as
 * events, in worldUpdate.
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
#include "core/random/crt_random.h"
#include "core/random/position_hash.h"
#include "world/combat/combat_events.h"
#include "world/movement/facing.h"
#include "world/movement/movement_speed.h"
#include "world/tick/periodic_crossing.h"

namespace zarn {
namespace {

using namespace movement;

constexpr float pi = std::numbers::pi_v<float>;

float draw01() { return static_cast<float>(zarn::rand()) / 32767.0f; }

void easeToward(float& value, float target, float dt, float rate) { smoothFloat(value, target, dt, rate); }

ParticleBurst burst(const WorldPosition& at, const Vec3f& velocity, const float (&colour)[4], float size,
                    int32_t count, int32_t kind)
{
    ParticleBurst b;
    b.position = at;
    for (int k = 0; k < 3; ++k)
        b.velocity[k] = velocity[k];
    for (int k = 0; k < 4; ++k)
        b.colour[k] = colour[k];
    b.size = size;
    b.count = count;
    b.kind = kind;
    b.spread = 3.0f;
    return b;
}

void queueSoundAt(WorldUpdate& update, const WorldPosition& at, int32_t id, float pitch, float volume,
                  int64_t emitter)
{
    queueSound(update, at, id, pitch, emitter);
    // queueSound takes no volume here, so it is set on the entry just appended; nothing may be
    // queued in between.
    update.sounds.back().volume = volume;
}

struct SplashSound {
    int32_t id;
    float lowestPitch; // a random part of up to 1 is added
    int64_t emitter;
};

// What falling into water, lava or swamp throws up, and its sound.
void splashInto(WorldUpdate& update, const WorldPosition& at, const float (&colour)[4], int32_t kind,
                const SplashSound& sound, bool heard)
{
    update.particleBursts.push_back(burst(at, {0.0f, 0.0f, 10.0f}, colour, 0.4f, 15, kind));
    // Only the sound depends on heard; the particles are thrown either way. With a lowest pitch of
    // 0.9 the pitch runs from 0.9 to 1.9.
    if (heard)
        queueSoundAt(update, at, sound.id, sound.lowestPitch + draw01(), 1.0f, sound.emitter);
}

constexpr float waterColour[4] = {0.2f, 0.7f, 1.0f, 1.0f};

WorldPosition feetOf(const Creature& c, float below)
{
    WorldPosition p = c.entity.position;
    // The position is the middle of the body, so half the height leads to the feet. With height 2
    // and below 0.5 the point lies 1.5 under the middle, inside the block being stood on.
    p.z = fixedAddFloat(p.z, -(c.bodySize()[2] / 2.0f + below));
    return p;
}

} // namespace

void World::updateMediaAndPose(Creature& creature, float dt, uint32_t flagsBefore, const Vec3f& wallBefore,
                               bool facingLocked)
{
    EntityData& e = creature.entity;
    const uint32_t p = e.physicsFlags;
    const bool inWater = (p & physics::inWater) != 0;
    const bool onGround = (p & physics::onGround) != 0;
    const bool climbing = e.action == actionClimbing && (p & physics::atWall);

    applyMedium(creature, dt, flagsBefore);

    // Over the top of a climbed wall.
    if (&creature == localPlayer && e.action == actionClimbing && (flagsBefore & physics::atWall) && !(p & physics::atWall)) {
        // The wall contact was there before the move and is gone now, so the climber has passed
        // the edge. If it still presses toward the wall, its velocity is replaced by 2 blocks/s
        // against the old normal, which carries it onto the ledge: normal (1, 0, 0) and input (-1,
        // 0) give (-2, 0, 0). The normal from before the move is needed because the contact has
        // ended.
        const float ix = e.acceleration[0], iy = e.acceleration[1];
        if ((ix != 0.0f || iy != 0.0f) && ix * wallBefore[0] + iy * wallBefore[1] <= 0.0f)
            e.velocity = {wallBefore[0] * -2.0f, wallBefore[1] * -2.0f, wallBefore[2] * -2.0f};
    }

    // A ground slam throws up what it hits, and holds the pose.
    if (isOneOf(e.action, {actionRockFist, actionHeadButt})) {
        const auto p1 = static_cast<float>(creature.actionFirstPhase());
        const auto p2 = static_cast<float>(creature.actionSecondPhase());
        const float t = e.actionTime;
        // During the second phase the early return skips the walk cycle, the airborne time, the
        // sinking and the turning, so the pose stays as it is.
        if (p1 <= t && t < p1 + p2) {
            if (e.action == actionRockFist)
                creature.walkWeight = creature.walkPhase = 0.0f;
            throwDebris(creature, dt);
            return;
        }
    }

    updateWalkCycle(creature, dt);

    // Airborne time; the walk fades.
    creature.airborneTime = onGround || inWater || climbing ? 0.0f : creature.airborneTime + dt;
    // updateWalkCycle only adds to the weight, so the cap comes after it. The fade then runs
    // whether or not the creature moves, and the weight holds up only while steps keep feeding it.
    creature.walkWeight = std::min(creature.walkWeight, 1.0f);
    easeToward(creature.walkWeight, 0.0f, dt, 0.005f);

    // A fixed pose of its own for a creature that never walks.
    if (e.appearance.flags & 0x400000) {
        // Seeding from the id instead of drawing at random gives the creature the same phase each
        // frame. This comes after the walk cycle so that it overrides what was written there.
        const uint32_t seed = static_cast<uint32_t>(static_cast<uint64_t>(creature.id));
        creature.walkPhase = static_cast<float>(xorshift32(seed) % 10000u);
        creature.walkWeight = 0.1f;
    }

    // Sinking into lava and swamp, recovering from steps.
    const float sunk = (p & (physics::onLava | physics::onSwamp)) ? 0.75f : 0.0f;
    // A rock fist takes its depth at once until the action ends. Otherwise the offset eases, at
    // half the rate when it starts below zero.
    if (e.action == actionRockFist && e.actionTime < static_cast<float>(creature.actionDuration()))
        creature.stepOffset = sunk;
    else
        easeToward(creature.stepOffset, sunk, dt, creature.stepOffset < 0.0f ? 0.01f : 0.02f);

    updateFacing(creature, dt, facingLocked);
}

// What water, lava and swamp do to the creature.
void World::applyMedium(Creature& creature, float dt, uint32_t flagsBefore)
{
    // The media exclude each other: water is tested before lava and lava before swamp, so one of
    // them acts per frame. Pitch is eased rather than set, so entering and leaving both look
    // gradual.
    EntityData& e = creature.entity;
    const uint32_t p = e.physicsFlags;
    const bool isLocal = &creature == localPlayer;
    const bool tilts = !isWorldObject(creature) && !(e.appearance.flags & 0x1);
    // Taken before the water drag below. Lava and swamp use this value, while the water splash
    // tests the velocity again after the drag has slowed it.
    const bool falling = e.velocity[2] < -3.0f;
    float& pitch = e.rotation[0];
    if (p & physics::inWater) {
        if (e.action == actionSailing) {
            easeToward(pitch, boatTilt(creature), dt, 0.003f);
        } else {
            // The same fraction comes off each component, so drag slows the creature without
            // changing its direction. A sailing creature is spared and tilts with the water
            // instead.
            const float f = smoothingFactor(dt, 0.005f);
            for (float& v : e.velocity)
                v -= v * f;
            if (tilts)
                easeToward(pitch, -60.0f, dt, 0.01f);
        }
        // The old flags lack the water bit only on the frame of entry, so a creature that stays in
        // the water makes no second splash here.
        if (!(flagsBefore & physics::inWater) && e.velocity[2] < -3.0f)
            splashInto(worldUpdate, e.position, waterColour, 6, {34, 0.9f, creature.id}, decidesFor(creature));
        if (isLocal)
            chillInColdWater(creature);
    } else if (p & physics::onLava) {
        if (tilts)
            easeToward(pitch, -20.0f, dt, 0.01f);
        if (!(flagsBefore & physics::onLava) && falling) {
            constexpr float lava[4] = {1.0f, 0.3f, 0.0f, 1.0f};
            splashInto(worldUpdate, e.position, lava, 1, {42, 0.9f, 0}, true);
        }
        // Burns on each 200 ms boundary of the world clock that this frame passes, so the damage
        // rate does not follow the frame rate. The subtraction is done in double because a float
        // would lose milliseconds once the clock is large.
        if (isLocal && e.health > 0.0f && creature.findStatusEffect(effectLavaProtection) == nullptr
            && crossesPeriod(static_cast<double>(elapsedMs) - dt, elapsedMs, 200.0)) {
            const float damage = creature.maxHitPoints() * 0.1f;
            // With 100 maximum hit points each burn takes 10. Health of 4 stops at 0, while the
            // hit record still carries the full 10.
            e.health = std::max(e.health - damage, 0.0f);
            queueSound(worldUpdate, e.position, 42, 1.0f);
            worldUpdate.hits.push_back(healthRecord(0, creature, damage));
        }
    } else if (p & physics::onSwamp) {
        if (tilts)
            easeToward(pitch, -20.0f, dt, 0.01f);
        if (!(flagsBefore & physics::onSwamp) && falling) {
            constexpr float mud[4] = {0.5f, 0.4f, 0.3f, 1.0f};
            splashInto(worldUpdate, e.position, mud, 0, {34, 0.6f, 0}, true);
        }
        // A wound already present blocks a new one, so the poison does not pile up; standing in
        // the swamp starts it again once the last has gone. With 200 maximum hit points its value
        // is 2.
        if (isLocal && creature.findStatusEffect(effectSwampProtection) == nullptr && creature.findStatusEffect(effectWound) == nullptr) {
            StatusEffect poison;
            poison.type = effectWound;
            poison.value = creature.maxHitPoints() * 0.01f;
            poison.time = 3000.0f;
            applyStatusEffect(creature, poison, true);
        }
    } else if (!creature.isGliding() && creature.dodgeTimer() == 0.0f) {
        // A gliding or dodging creature is left out because levelling the pitch here would fight
        // the pitch those moves need; a glider's follows its flight path.
        easeToward(pitch, 0.0f, dt, 0.01f);
    }
}

// The pitch a boat takes from the water three blocks ahead and behind.
float World::boatTilt(const Creature& creature) const
{
    const EntityData& e = creature.entity;
    const Vec3f f = facingDirection(e.rotation[2]);
    auto probe = [&](float along, float down) {
        return getBlockAt(fixedAddFloat(e.position.x, f[0] * along), fixedAddFloat(e.position.y, f[1] * along),
                          fixedAddFloat(e.position.z, -down));
    };
    // Water at boat height ahead counts +1 and air one block lower ahead counts -1; behind, the
    // signs are reversed. Level water cancels to 0. With water ahead, no air under it, and air at
    // both heights behind, d is 1 + 1 = 2 and the bow rises to 20 degrees.
    const int d = int{probe(3.0f, 0.0f).type == BlockType::water} - int{probe(3.0f, 1.0f).type == BlockType::empty}
        - int{probe(-3.0f, 0.0f).type == BlockType::water} + int{probe(-3.0f, 1.0f).type == BlockType::empty};
    return d < 0 ? -20.0f : (d == 0 ? 0.0f : 20.0f);
}

// Cold water chills the local player, renewed before it runs out.
void World::chillInColdWater(Creature& creature)
{
    if (creature.findStatusEffect(effectColdProtection) != nullptr)
        return;
    // A fresh chill lasts 10000, so this lets a renewal through only after about 200 ms, and
    // spares the place and biome sampling on the frames between.
    if (const StatusEffect* chill = creature.findStatusEffect(effectChilled); chill != nullptr && chill->time > 9800.0f)
        return;
    const auto x = fixedTruncatedToBlock(creature.entity.position.x);
    const auto y = fixedTruncatedToBlock(creature.entity.position.y);
    PlaceSample place;
    samplePlace(x, y, place);
    BiomeSample biomes;
    sampleBiomes(x, y, biomes);
    if (!(biomes.temperature(place.kind, place.weight) < 0.2f))
        return;
    StatusEffect chill;
    chill.type = effectChilled;
    chill.value = 0.75f;
    chill.time = 10000.0f;
    creature.addStatusEffect(chill, true);
    // The event goes out beside the local change so that the world update reports the chill too.
    worldUpdate.statusEffects.push_back(statusEffectEvent(creature.id, creature.id, chill, false));
}

// A ground slam's debris, every 50 ms of the slam while the ground is under it.
void World::throwDebris(Creature& creature, float dt)
{
    EntityData& e = creature.entity;
    const Block ground = getBlockAt(e.position.x, e.position.y, feetOf(creature, 0.5f).z);
    // Looks half a block below the feet, so a slam in the air throws nothing. From an action time
    // of 40 with a 16 ms frame the step to 56 passes 50 and throws once.
    if (ground.type == BlockType::empty || !crossesPeriod(e.actionTime, static_cast<double>(e.actionTime) + dt, 50.0))
        return;
    const float h = creature.bodySize()[2];
    const Vec3f& v = e.velocity;
    const float speed = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // A creature at rest gets a zero direction instead of a division by zero, and its debris then
    // starts half a block above its feet.
    const Vec3f dir = speed > 0.0f ? Vec3f{v[0] / speed, v[1] / speed, v[2] / speed} : Vec3f{0.0f, 0.0f, 0.0f};
    const float reach = h / 2.0f + 2.0f;
    WorldPosition at = e.position;
    at.x = fixedAddFloat(at.x, dir[0] * reach);
    at.y = fixedAddFloat(at.y, dir[1] * reach);
    at.z = fixedAddFloat(at.z, dir[2] * reach + (0.5f - h / 2.0f));
    const float r1 = draw01();
    const float r2 = draw01();
    const bool water = ground.type == BlockType::water;
    // A channel of 128 maps to 1.0 and brighter ones go above it, such as 192 to 1.5. Water uses
    // the fixed splash colour instead of its block colour.
    float colour[4] = {ground.red / 128.0f, ground.green / 128.0f, ground.blue / 128.0f, 1.0f};
    if (water)
        std::copy(std::begin(waterColour), std::end(waterColour), colour);
    worldUpdate.particleBursts.push_back(burst(
        at, {4.0f * r2 - 2.0f + 0.5f * v[0], 4.0f * r1 - 2.0f + 0.5f * v[1], 0.5f * v[2] + 2.0f}, colour, 0.3f, 8,
        water ? 6 : 5));
    if (decidesFor(creature))
        queueSoundAt(worldUpdate, e.position, 1, 0.8f + static_cast<float>(zarn::rand()) * 0.2f / 32767.0f, 1.0f,
                     creature.id);
}

// A wake or swimming splash behind the creature.
void World::splashBehind(const Creature& creature)
{
    const EntityData& e = creature.entity;
    WorldPosition at = e.position;
    // The start lies where the creature was about a tenth of a second ago: at 10 blocks/s, one
    // block back. The spray flies backward at a quarter of its speed, with 5 to 8 particles.
    at.x = fixedAddFloat(at.x, -0.1f * e.velocity[0]);
    at.y = fixedAddFloat(at.y, -0.1f * e.velocity[1]);
    const float rise = 2.0f + 3.0f * draw01();
    const int32_t count = 5 + zarn::rand() % 4;
    worldUpdate.particleBursts.push_back(
        burst(at, {-0.25f * e.velocity[0], -0.25f * e.velocity[1], rise}, waterColour, 0.25f, count, 6));
    const int32_t sound = 36 + zarn::rand() % 3;
    queueSoundAt(worldUpdate, at, sound, 0.6f + 1.5f * draw01(), 0.75f, 0);
}

// The walk phase and weight, footsteps and wakes.
void World::updateWalkCycle(Creature& creature, float dt)
{
    EntityData& e = creature.entity;
    const float dts = dt / 1000.0f;
    const uint32_t p = e.physicsFlags;
    const int a = e.action;
    const float t = e.actionTime;
    const auto duration = static_cast<float>(creature.actionDuration());
    const Vec3f& v = e.velocity;
    const float s = std::hypot(v[0], v[1]);
    // Wider creatures step more slowly: width 0.8 gives 1, and width 3.2 gives 0.5.
    const float k = std::sqrt(0.8f / creature.bodySize()[0]);
    const bool inWater = (p & physics::inWater) != 0;
    const bool onGround = (p & physics::onGround) != 0;
    const bool climbing = a == actionClimbing && (p & physics::atWall);

    if (a == actionSailing && (p & physics::atWaterSurface) && s > 4.0f) {
        if (crossesPeriod(t, static_cast<double>(t) + dt, 100.0))
            splashBehind(creature);
        return;
    }
    // These actions leave the phase alone and add no weight, so the fade in updateMediaAndPose
    // lets the walk die out under them.
    if (a == actionFloat || a == actionDashKick || (a == 125 && t < 5000.0f) || (isOneOf(a, {actionFireExplosion, actionHealingStream, actionHealingStreamAttack, actionWaterBubbles}) && t < duration))
        return;
    if (a == actionWhistleFlight && t > 2000.0f) {
        creature.walkPhase += 10.0f * dts;
        creature.walkWeight += dts;
        return;
    }
    const bool canMove = onGround || (e.appearance.flags & 0x2) || climbing || inWater;
    // The bound is on the squared speed, so walking starts at about 0.7 blocks/s.
    const bool moving = canMove && v[0] * v[0] + v[1] * v[1] + v[2] * v[2] > 0.5f && !isOneOf(a, {actionSailing, actionFlightToPoint, actionMenuPose});
    if (!moving) {
        // Out of contact with ground, water and wall the phase is pinned at 0 while the weight
        // grows, which gives one fixed airborne pose. On the ground a halted creature keeps its
        // phase.
        if (!(onGround || inWater || climbing)) {
            creature.walkPhase = 0.0f;
            creature.walkWeight += k * dts;
        }
        return;
    }
    const float before = creature.walkPhase;
    if (climbing) {
        // Climbing is mostly vertical, so the phase follows the full speed and not just the level
        // part.
        creature.walkPhase += std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]) * dts * 6.0f * k;
        creature.walkWeight += 0.2f * dts;
    } else if (onGround) {
        // At width 0.8 and 6 blocks/s the phase grows by 9 a second. A footfall comes at each
        // multiple of pi, so that is nearly three steps a second.
        float stride = 1.5f * k * s * dts;
        if (a == actionSneak)
            stride *= 2.0f;
        else if (a == actionIntercept || (a == actionSmash && t < duration)
                 || (isOneOf(a, {actionPunch, actionPunchFollowUp, actionShieldStrike, actionAmbush, actionDaggerFollowUp, actionDaggerStrike, actionKick}) && t < static_cast<float>(creature.actionFirstPhase())))
            stride *= 0.1f;
        creature.walkPhase += stride;
        creature.walkWeight += dts;
        // The phase from before the stride is compared with the new one, so a step sounds once
        // however many frames it spans. A replica sounds only its local player's steps.
        if (crossesPeriod(before, creature.walkPhase, pi) && (!replica || &creature == localPlayer)
            && creature.dodgeTimer() == 0.0f && !inWater && s > 5.0f) {
            const int64_t emitter = e.kind == creature_kind::kPlayer ? creature.id : 0;
            // Block type 3 underfoot picks from the same three sounds as splashBehind.
            if (getBlockAt(e.position.x, e.position.y, feetOf(creature, 0.5f).z).type == 3)
                queueSoundAt(worldUpdate, e.position, 36 + zarn::rand() % 3, 1.0f, 1.0f, emitter);
            else
                queueSoundAt(worldUpdate, e.position, 35, 1.0f + 0.2f * draw01(), 1.0f, emitter);
        }
    } else {
        // Swimmers and fliers move the phase twice as fast as walkers do for the same speed. About
        // one wake in four is dropped at random so that the splashes do not sound regular.
        creature.walkPhase += 3.0f * k * s * dts;
        creature.walkWeight += dts;
        if (!replica && (p & physics::atWaterSurface) && crossesPeriod(before, creature.walkPhase, pi)
            && zarn::rand() % 4 != 0)
            splashBehind(creature);
    }
}

// The creature turns to its wall, its aim or its way.
void World::updateFacing(Creature& creature, float dt, bool facingLocked)
{
    // The first case that applies decides: the wall, then the aim, then the direction of travel.
    // facingLocked stops the yaw in the last two, but the lean still follows the aim.
    EntityData& e = creature.entity;
    float& yaw = e.rotation[2];
    if (e.action == actionClimbing && (e.physicsFlags & physics::atWall)) {
        easeToward(e.lean, 45.0f, dt, 0.005f);
        // The normal points away from the wall, so its negative faces the climber toward it.
        turnYawToward(yaw, yawOfDirection(-creature.wallNormal[0], -creature.wallNormal[1]), dt, 0.005f);
        return;
    }
    // The lean falls to about 37 percent in 100 ms. This also runs before the aim pulls on it
    // below.
    e.lean *= std::exp(-0.01f * dt);
    if ((creature.stateFlags() & state::acting) && !(e.stunTimer > 0.0f)) {
        const Vec3f& aim = creature.smoothedAim;
        const float flat = std::hypot(aim[0], aim[1]);
        // An aim straight up or down has no level part, so the yaw is kept rather than dividing by
        // zero.
        if (flat > 0.0f && !facingLocked)
            turnYawToward(yaw, yawOfDirection(aim[0] / flat, aim[1] / flat), dt, 0.1f);
        const float length = std::sqrt(aim[0] * aim[0] + aim[1] * aim[1] + aim[2] * aim[2]);
        if (length > 0.0f) {
            const float rise = std::asin(std::clamp(aim[2] / length, -1.0f, 1.0f)) * 180.0f / pi;
            e.lean = approachAngle(e.lean, rise, smoothingFactor(dt, 0.005f));
        }
        return;
    }
    if (creature.dodgeTimer() != 0.0f)
        return;
    const Vec3f& v = e.velocity;
    const float v2 = v[0] * v[0] + v[1] * v[1];
    // The velocity must agree with the input. A creature that is knocked back or braking therefore
    // keeps its facing instead of spinning round to follow its slide.
    if (v2 > 0.02f && v[0] * e.acceleration[0] + v[1] * e.acceleration[1] > 0.0f && !facingLocked) {
        const float l = std::sqrt(v2);
        turnYawToward(yaw, yawOfDirection(v[0] / l, v[1] / l), dt, 0.1f);
    }
}

} // namespace zarn
