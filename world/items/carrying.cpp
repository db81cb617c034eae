/*
 * Steps the carrying, throwing and digging actions, each driven by marks on the creature's action
 * time. Changes to the other creature are made only where the world is not a replica, while the
 * carry and throw sounds come from the world that simulates the creature's actions. The other
 * creature is looked up by id at the moment it is needed, and a lookup that finds none just leaves
 * it out.
 */
#include <cmath>
#include <numbers>

#include "core/random/crt_random.h"
#include "core/rules/action_ids.h"
#include "core/rules/sound_slots.h"
#include "world/actions/action_marks.h"
#include "world/combat/combat_events.h"
#include "world/items/item_action_support.h"
#include "world/items/item_actions.h"
#include "world/world.h"

namespace zarn {
namespace {

using action_marks::everyPeriod;
using action_marks::passed;

// The same action and race appear in the talk request, which also marks the creature with progress
// 1; whichever comes first keeps the digging step from starting the growth again.
constexpr uint8_t sproutingAction = 153;
constexpr int32_t sproutRace = 302;
constexpr float throwSpeed = 10.0f;  // blocks per second, ahead
constexpr float throwLift = 5.0f;    // and upward
constexpr float longestThrow = 2000.0f; // ms

} // namespace

// The carried creature is the one the carrier id names; the movement keeps
// it above the carrier.
void updateCarrying(World& world, Creature& creature, float dt)
{
    EntityData& e = creature.entity;
    if (creature.carrierId() == creature.id) {
        creature.carrierId() = 0;
        e.action = actionIdle;
    }
    if (!passed(e.actionTime, dt, 50.0f))
        return;
    if (!world.replica) {
        Creature* carried = world.getCreature(creature.linkId());
        if (carried && carried->entity.action == actionRecovering)
            carried->entity.action = actionIdle;
    }
    if (world.simulatesActionsOf(creature))
        queueSound(world.worldUpdate, e.position, soundPickup, 1.0f + randomUpTo(0.1f), creature.id);
}

void updateThrow(World& world, Creature& creature, float dt)
{
    EntityData& e = creature.entity;
    const float t = e.actionTime;
    // A link to itself is cleared before the lookup further down, so a creature cannot throw
    // itself.
    if (creature.linkId() == creature.id) {
        creature.linkId() = 0;
        e.action = actionIdle;
    }
    // Ends the action even if the throw found no creature.
    if (t > longestThrow)
        e.action = actionIdle;
    if (!passed(t, dt, 50.0f))
        return;
    if (world.simulatesActionsOf(creature))
        queueSound(world.worldUpdate, e.position, soundSwing, 2.0f + randomUpTo(0.1f), creature.id);
    if (world.replica)
        return;
    if (Creature* thrown = world.getCreature(creature.linkId())) {
        // Rotation 0 faces +y, hence the 90 degrees: a thrower standing still at rotation 0 gives
        // a push of (0, 10, 5).
        const float facing = (e.rotation[2] + 90.0f) * std::numbers::pi_v<float> / 180.0f;
        // The thrower's own velocity is added, so a throw on the run goes further. The result
        // replaces any push the thrown creature had.
        thrown->entity.pushVelocity = {e.velocity[0] + throwSpeed * std::cos(facing),
                                       e.velocity[1] + throwSpeed * std::sin(facing), e.velocity[2] + throwLift};
    }
}

// A digging creature throws up earth before it; once it has dug long
// enough, the sprout it carries starts to grow, once.
void updateDigging(World& world, Creature& creature, float dt)
{
    if (world.replica)
        return;
    const EntityData& e = creature.entity;
    const float t = e.actionTime;
    if (200.0f < t && t < static_cast<float>(creature.actionDuration()) && everyPeriod(t, dt, 400)) {
        const Vec3f& body = creature.bodySize();
        // Positions are body centres, so this height is 0.1 block above the feet: a body 2 blocks
        // high gives 0.1 - 1.0 = -0.9.
        const WorldPosition at = item_actions::aheadOf(creature, {0.0f, body[1] * 0.6f, 0.1f - body[2] * 0.5f});
        item_actions::queueBurst(world.worldUpdate, at, 5.0f, item_actions::earthColour, 0.2f, 5, 0, 3.0f);
        queueSound(world.worldUpdate, e.position, soundPickup, 0.5f + randomUpTo(0.1f));
    }
    if (t > 1800.0f) {
        Creature* sprout = world.getCreature(creature.carrierId());
        // The progress test matters because t stays above 1800 for the rest of the dig; without it
        // every step would set the sprout's action time back to 0.
        if (sprout && sprout->entity.race == sproutRace && sprout->progress() == 0) {
            sprout->progress() = 1;
            sprout->entity.action = sproutingAction;
            sprout->entity.actionTime = 0.0f;
        }
    }
}

} // namespace zarn
