/*
 * Sets the position and rotation at which creatures are shown, and keeps linked creatures in place
 * on their partners. updateDisplayStates runs two passes: the first eases or copies each
 * creature's shown state and smooths its aim, the second applies the links through
 * updateAttachedCreature, keepAssassin and keepRiddenPet. The second pass writes both the
 * simulated and the shown position, so a pair does not drift apart on screen. It needs the first
 * pass finished, since it builds on the partner's shown position.
 */
#include "core/rules/action_ids.h"
#include "world/world.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "core/math/angles.h"
#include "core/math/smoothing.h"
#include "core/rules/creature_classification.h"
#include "world/fixed_point.h"
#include "world/movement/movement_speed.h"

namespace zarn {
namespace {

using namespace movement;

constexpr int64_t seatShift = 1966; // 0.03 block, so the occupant sits a touch off the corner

bool isAlive(const Creature* c) { return c != nullptr && c->entity.health > 0.0f; }

WorldPosition raisedBy(const WorldPosition& p, float dz) { return {p.x, p.y, fixedAddFloat(p.z, dz)}; }

WorldPosition offsetBy(const WorldPosition& p, float dx, float dy, float dz)
{
    return {fixedAddFloat(p.x, dx), fixedAddFloat(p.y, dy), fixedAddFloat(p.z, dz)};
}

// One displayed coordinate eased toward the simulated one in whole
// fixed-point units, as every peer computes it. Two coordinates at the
// world's far ends lie 2^48 units apart, so the product needs more than 64
// bits before the division brings it back.
int64_t easedCoordinate(int64_t shown, int64_t actual, int64_t weight)
{
    // With a weight of a quarter of fixedOne, 100 moves toward 108 by 2 units. The division cuts
    // toward zero, so a gap of 3 units gives a step of 0 and the last few units stay open.
    const __int128 step = static_cast<__int128>(weight) * fixedAdd(actual, -shown) / fixedOne;
    return fixedAdd(shown, static_cast<int64_t>(step));
}

void easeDisplayedState(Creature& c, float dt)
{
    EntityData& e = c.entity;
    const float k = smoothingFactor(dt, 0.02f);
    const auto weight = fixedFromFloat(k);
    WorldPosition& shown = c.displayPosition;
    shown.x = easedCoordinate(shown.x, e.position.x, weight);
    shown.y = easedCoordinate(shown.y, e.position.y, weight);
    shown.z = easedCoordinate(shown.z, e.position.z, weight);
    // Height is eased a second time and so catches up faster than x and y: with k at 0.25 a gap of
    // 8 shrinks to 6 and then to 4.5.
    shown.z = fixedAdd(shown.z, fixed::timesFloat(fixedAdd(e.position.z, -shown.z), k));
    for (int i = 0; i < 3; ++i)
        c.displayRotation[i] = approachAngle(c.displayRotation[i], e.rotation[i], k);
    // Action time advances here in proportion to the same factor: k at 0.25 adds 8.
    e.actionTime += 32.0f * k;
    c.stepOffset = std::max(c.stepOffset, 0.0f);
}

// Where an occupant sits on its holder: its centre's height above the
// holder's centre, its action, and what else the holder does to it.
struct Seat {
    float height;
    int action;
    bool resetTime = false;
    bool keepsAngles = false;
    bool spins = false;    // a socket turns what it holds
    bool held = true;      // state flag 0x2: neither falls nor collides
    bool shifted = true;   // the simulated position shifted by 0.03 block
};

Seat seatOn(const Creature& holder, const Creature& occupant)
{
    const float h = holder.bodySize()[2];
    const float oh = occupant.bodySize()[2];
    // Heights are measured from the holder's centre: a holder 2 high has its top at 1.03 and its
    // floor at -0.97, both raised by 0.03.
    const float top = h / 2.0f + 0.03f;
    const float floor = 0.03f - h / 2.0f;
    const int32_t race = holder.entity.race;
    // Reached for the mats, which hold without the holding action. An occupant 1.6 high gets 1.03
    // + 0.4 = 1.43, and held is false, so it stays subject to collision.
    if (holder.entity.action != actionHoldingOccupant)
        return {top + oh / 4.0f, 88, false, false, false, false};
    if (holder.isCage() || race == 273)
        return {floor + oh / 2.0f, 87};
    if (race == 271)
        return {top + oh / 4.0f, 91, true};
    if (race == 274)
        return {floor + oh / 2.0f, 92, true};
    // Puts the centre below the floor: a holder 2 high and an occupant 1.6 high give -0.97 - 0.32
    // = -1.29.
    if (race == 275)
        return {floor - oh * 0.2f, 93};
    if (race == 221 || race == 222)
        return {top + oh / 2.0f, 0, false, true};
    if (race == 299)
        return {top + oh / 2.0f, 0, false, false, true};
    // For a plain holder the occupant's centre lies exactly on the top face, whatever the
    // occupant's height.
    Seat any{h / 2.0f, 0};
    any.shifted = false;
    return any;
}

} // namespace

void World::updateDisplayStates(float dt)
{
    for (auto& entry : creatures) {
        Creature& c = *entry;
        if (c.interpolationMarker > 0.0f) {
            easeDisplayedState(c, dt);
        } else {
            c.displayPosition = c.entity.position;
            c.displayRotation = c.entity.rotation;
        }
        const float rate = c.entity.kind == creature_kind::kPlayer ? 0.05f : 0.01f;
        const float f = smoothingFactor(dt, rate);
        const Vec3f& aim = c.aimVector();
        for (int k = 0; k < 3; ++k)
            c.smoothedAim[k] += (aim[k] - c.smoothedAim[k]) * f;
    }
    // A separate loop, because a partner may come later in the list and its shown position must
    // already be up to date.
    for (auto& entry : creatures) {
        Creature& c = *entry;
        EntityData& e = c.entity;
        updateAttachedCreature(c, dt);
        if (e.action == actionHoldingOn && c.linkId() != 0) {
            if (const Creature* anchor = getCreature(c.linkId()); isAlive(anchor)) {
                // While holding on, the aim vector serves as the offset from the anchor's centre.
                // If the anchor is dead or gone, the creature stays where it is and keeps its
                // action.
                const Vec3f& aim = c.aimVector();
                e.position = offsetBy(anchor->entity.position, aim[0], aim[1], aim[2]);
                c.displayPosition = offsetBy(anchor->displayPosition, aim[0], aim[1], aim[2]);
            }
        }
        if (e.action == actionAssassinate)
            keepAssassin(c);
        if (e.kind == creature_kind::kPeaceful)
            keepRiddenPet(c);
    }
}

// An assassin rides on its victim's back until the strike is over.
void World::keepAssassin(Creature& c)
{
    EntityData& e = c.entity;
    const Creature* victim = c.linkId() != 0 ? getCreature(c.linkId()) : nullptr;
    // Ends the ride when the action has run its time or the victim is dead or gone. Only a living
    // victim gives a place to drop to; otherwise the assassin stays where it last was.
    if (!(e.actionTime < static_cast<float>(c.actionDuration())) || !isAlive(victim)) {
        std::printf("FOCUS %lld\n", static_cast<long long>(c.linkId()));
        // Output to a pipe or file is usually buffered, so the flush makes the line appear at
        // once.
        std::fflush(stdout);
        e.action = actionIdle;
        if (isAlive(victim))
            e.position = victim->entity.position;
        return;
    }
    const EntityData& v = victim->entity;
    const quoral::Vector3f seat = mountSeatOffset(v.race);
    // The 90 degrees make a yaw of 0 face along +y. back is negative, so a victim 1 wide and 2
    // deep puts the rider 0.5 toward -y.
    const double phi = (static_cast<double>(v.rotation[2]) + 90.0) * std::numbers::pi / 180.0;
    const Vec3f& size = victim->bodySize();
    const float back = -0.5f * std::min(size[0], size[1]);
    const float dx = seat.x + back * static_cast<float>(std::cos(phi));
    const float dy = seat.y + back * static_cast<float>(std::sin(phi));
    // A victim 2 high and an assassin 1.6 high give 1.5 - (1 - 0.8 + 0.01) = 1.29 above the
    // victim's centre, plus the seat's own z.
    const float dz = seat.z + 0.75f * size[2] - (size[2] / 2.0f - c.bodySize()[2] / 2.0f + 0.01f);
    e.position = offsetBy(v.position, dx, dy, dz);
    c.displayPosition = offsetBy(victim->displayPosition, dx, dy, dz);
    e.rotation = v.rotation;
    c.stepOffset = victim->stepOffset;
    c.walkWeight = c.walkPhase = 0.0f;
    e.velocity = e.acceleration = e.pushVelocity = {0.0f, 0.0f, 0.0f};
    c.dodgeTimer() = 0.0f;
}

// A pet its owner rides goes under the owner, feet level with the rider's.
void World::keepRiddenPet(Creature& pet)
{
    const Creature* owner = getCreature(pet.carrierId());
    if (owner == nullptr || owner->entity.action != actionRiding)
        return;
    EntityData& e = pet.entity;
    // A pet 1 high under an owner 2 high gets 0.5 - 1 + 0.01 = -0.49, which leaves its feet 0.01
    // above the owner's.
    const float dz = pet.bodySize()[2] / 2.0f - owner->bodySize()[2] / 2.0f + 0.01f;
    e.position = raisedBy(owner->entity.position, dz);
    pet.displayPosition = raisedBy(owner->displayPosition, dz);
    e.rotation = owner->entity.rotation;
    pet.displayRotation = owner->displayRotation;
    pet.stepOffset = owner->stepOffset;
    pet.walkWeight = owner->walkWeight;
    // Scaled by the width ratio, so a pet twice as wide as its owner runs through its steps at
    // half the pace.
    pet.walkPhase = owner->walkPhase * owner->bodySize()[0] / pet.bodySize()[0];
    // Makes the next first pass copy the pet's position instead of easing it, so that it does not
    // lag behind the rider.
    pet.interpolationMarker = 0.0f;
    e.velocity = e.acceleration = {0.0f, 0.0f, 0.0f};
}

// Handles two links in turn: a creature that c carries overhead, and an occupant that c holds as a
// mat or holder. In the carrying case carrierId names the carried creature.
void World::updateAttachedCreature(Creature& c, float dt)
{
    EntityData& e = c.entity;
    if (e.action == actionCarrying) {
        Creature* g = getCreature(c.carrierId());
        if (!isAlive(g)) {
            c.linkId() = 0;
            // Letting go clears the link and the action together, so the next update does not try
            // to carry again.
            e.action = actionIdle;
        } else if (!g->canBePickedUp() && !(g->entity.kind == creature_kind::kPeaceful && c.petId == g->id)) {
            c.linkId() = 0;
            e.action = actionIdle;
        } else {
            EntityData& ge = g->entity;
            g->stateFlags() |= state::passesWalls;
            ge.action = actionIdle;
            // For a carrier 2 high and a load 1 high this is 1.25, which sinks the load a quarter
            // of its height below the carrier's top.
            const float dz = c.bodySize()[2] / 2.0f + g->bodySize()[2] / 4.0f;
            ge.position = raisedBy(e.position, dz);
            g->displayPosition = raisedBy(c.displayPosition, dz);
            ge.rotation = e.rotation;
            g->displayRotation = c.displayRotation;
            g->stepOffset = c.stepOffset;
            ge.velocity = e.velocity;
            ge.acceleration = {0.0f, 0.0f, 0.0f};
            if (!(ge.appearance.flags & 0x2))
                g->walkWeight = g->walkPhase = 0.0f;
        }
    }
    const bool mat = e.race == 187 || e.race == 188;
    if (!mat && e.action != actionHoldingOccupant)
        return;
    Creature* o = getCreature(c.linkId());
    if (o == nullptr)
        return;
    EntityData& oe = o->entity;
    const Vec3f& wish = oe.acceleration;
    // Movement input longer than about 0.03 lets an occupant get off a mat, while a holder with
    // the holding action does not release it this way. The test must come before the acceleration
    // is zeroed below, as wish refers to that same field.
    if (e.action != actionHoldingOccupant && wish[0] * wish[0] + wish[1] * wish[1] + wish[2] * wish[2] >= 0.001f) {
        c.linkId() = 0;
        return;
    }
    if (!(oe.health > 0.0f))
        return;
    o->stepOffset = c.stepOffset;
    oe.velocity = e.velocity;
    oe.acceleration = {0.0f, 0.0f, 0.0f};
    o->walkWeight = o->walkPhase = 0.0f;
    const Seat seat = seatOn(c, *o);
    const int64_t shift = seat.shifted ? seatShift : 0;
    oe.position = {fixedAdd(e.position.x, shift), fixedAdd(e.position.y, shift), fixedAddFloat(e.position.z, seat.height)};
    // The displayed seat of a plain holder sits on its top, shifted.
    const float shownHeight = seat.shifted ? seat.height : c.bodySize()[2] / 2.0f + 0.03f;
    // The shown place is shifted sideways even when the simulated one is not. For a plain holder 2
    // high the occupant is simulated at 1.0 and shown at 1.03.
    o->displayPosition = {fixedAdd(c.displayPosition.x, seatShift), fixedAdd(c.displayPosition.y, seatShift),
                          fixedAddFloat(c.displayPosition.z, shownHeight)};
    oe.action = static_cast<uint8_t>(seat.action);
    // Reset on each update, so the pose stays at its first moment for as long as the occupant is
    // held.
    if (seat.resetTime)
        oe.actionTime = 0.0f;
    if (seat.spins) {
        // Turns 10 degrees per second. The shown state then copies the simulated one, replacing
        // the shown position set above.
        oe.rotation[2] += dt * 0.01f;
        o->displayPosition = oe.position;
        o->displayRotation = oe.rotation;
    } else if (!seat.keepsAngles) {
        o->displayRotation = c.displayRotation;
        oe.rotation = e.rotation;
    }
    // This bit makes resolveCreatureCollision return early, so the occupant is not pushed out of
    // the holder's blocks.
    if (seat.held)
        o->stateFlags() |= state::heldInPlace;
}

} // namespace zarn
