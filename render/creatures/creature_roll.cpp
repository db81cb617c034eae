/*
 * Works out the turn of a dodge roll and how far the hands rise with it. The angle comes from the
 * roll timer or the action's progress, the axis from the movement input or the aim. The root
 * matrix turns only when `turns` is set, while the hands look at `rolling`, so they can rise
 * without a turn.
 */
#include "render/creatures/creature_roll.h"

#include "core/records/creature.h"
#include "core/rules/action_ids.h"
#include "render/creatures/creature_pose.h"

#include <cmath>

namespace zarn {

namespace {

constexpr float kRollTimerStart = 600.0f;

// Class 4 of specialisation 1 strikes out of a roll upright: its attacks 6,
// 18 and 21 suppress the turn while they last.
bool rollSuppressed(const Creature& creature) {
    const EntityData& e = creature.entity;
    return e.classId == 4 && e.specialization == 1 && e.actionTime < static_cast<float>(creature.actionDuration()) &&
           (e.action == actionPerforate || e.action == actionAmbush || e.action == actionKick);
}

// Cross product of (x, y, 0) with up: travel along (0, 1) gives the axis (1, 0, 0).
quoral::Vector3f crossWithUp(float x, float y) { return quoral::Vector3f(y, -x, 0.0f); }

} // namespace

CreatureRoll creatureRoll(const Creature& creature, const CreatureGait& gait) {
    CreatureRoll roll;
    const EntityData& e = creature.entity;
    if (e.timerA == 0.0f || rollSuppressed(creature))
        return roll;
    roll.rolling = true;
    // Two attacks make one full turn over their duration. Otherwise the timer sets the angle: 600
    // gives 0 degrees, 450 gives -90 and 150 gives -270.
    if (e.action == actionShuriken || e.action == actionThrowPoisonVial)
        roll.angle = -360.0f * e.actionTime / static_cast<float>(creature.actionDuration());
    else
        roll.angle = -360.0f * (1.0f - e.timerA / kRollTimerStart);
    const quoral::Vector3f& input = gait.movementInput;
    quoral::Vector3f axis = crossWithUp(input.x, input.y);
    if (axis.x * axis.x + axis.y * axis.y < 0.0001f)
        axis = crossWithUp(creature.aimVector()[0], creature.aimVector()[1]);
    // This race turns about the input itself, which also replaces the aim fallback; without input
    // the axis is too short and no turn results.
    if (e.race == 101)
        axis = input;
    const float lengthSquared = axis.x * axis.x + axis.y * axis.y + axis.z * axis.z;
    // Keeps the division below away from a near-zero length, as when aiming straight up without
    // input.
    if (lengthSquared > 0.01f) {
        roll.turns = true;
        roll.axis = quoral::Vector3f::scaled(1.0f / std::sqrt(lengthSquared), axis);
    }
    return roll;
}

void raiseHandsForRoll(const Creature& creature, const CreatureRoll& roll, CreaturePose& pose) {
    const Vec3f& size = creature.entity.appearance.scale;
    // A creature twice as tall as it is wide raises its hands by 10 units.
    const float raise = 5.0f * size[2] / size[0];
    // The two cases add up, so gliding during a roll raises the hands twice.
    const bool raises[] = {roll.rolling && creature.entity.action != actionShuriken, creature.entity.action == actionGliding};
    for (bool raised : raises) {
        if (!raised)
            continue;
        pose.leftHandPosition.z += raise;
        pose.rightHandPosition.z += raise;
    }
}

} // namespace zarn
