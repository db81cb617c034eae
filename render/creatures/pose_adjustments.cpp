/*
 * Changes an already prepared pose to fit the creature's state, mostly by editing the targets for
 * root, body, head and hands. adjustPose runs the steps in a fixed order, and this matters because
 * some assign a target while others add to it: an assignment discards what came before, an
 * addition builds on it. The helpers cover stun, leaning into movement and the states of
 * interactive objects.
 */
#include "core/rules/action_ids.h"
#include "core/rules/status_effect_types.h"
#include "render/creatures/creature_drawer.h"
#include "render/creatures/creature_pose.h"

#include "core/records/creature.h"

#include <algorithm>
#include <initializer_list>

namespace zarn {

namespace {

constexpr uint32_t kAdjustFourLegged = 0x1;

bool adjustIsOneOf(int32_t value, std::initializer_list<int32_t> values) {
    return std::find(values.begin(), values.end(), value) != values.end();
}

void addToBothHands(CreaturePose& pose, float dy, float dz) {
    pose.leftHandOffsetTarget.y += dy;
    pose.leftHandOffsetTarget.z += dz;
    pose.rightHandOffsetTarget.y += dy;
    pose.rightHandOffsetTarget.z += dz;
}

// Lays the creature down: four-legged ones roll onto their side, others tip about X. The offset
// makes up for the new height of the centre: a four-legged body 1 wide and 2 high drops by (1 - 2)
// / 2 = -0.5.
void adjustStunned(const EntityData& entity, CreaturePose& pose) {
    if (!(entity.stunTimer > 0.0f))
        return;
    const Vec3f& size = entity.appearance.scale;
    if ((entity.appearance.flags & kAdjustFourLegged) != 0) {
        pose.rootTurnTarget.set(0.0f, 90.0f, 0.0f);
        pose.rootOffsetTarget.z = (size[0] - size[2]) / 2.0f;
    } else {
        pose.rootTurnTarget.set(90.0f, 0.0f, 0.0f);
        pose.rootOffsetTarget.z = (size[1] - size[2]) / 2.0f;
    }
}

// Leaning forward into a sprint, less into a walk.
void adjustMovementLean(const EntityData& entity, const CreatureGait& gait, CreaturePose& pose) {
    if ((entity.appearance.flags & kAdjustFourLegged) != 0 ||
        adjustIsOneOf(entity.action, {actionRiding, actionSeatedOnLink, actionSailing, actionCarrying, actionFlightToPoint, actionMenuPose}))
        return;
    if (pose.running) {
        // Sprinting actions add to this, giving -45 in total. The head pitches the other way to
        // offset part of the lean.
        pose.rootTurnTarget.x -= 25.0f;
        pose.headPitchTarget += 10.0f;
        if (adjustIsOneOf(entity.action, {actionSprint, actionDashKick, actionFlameRush})) {
            pose.rootTurnTarget.x -= 20.0f;
            addToBothHands(pose, -5.0f, 0.0f);
        }
        if (entity.action == actionDashKick)
            pose.bodyTurnTarget.z = 30.0f;
        return;
    }
    const quoral::Vector3f& in = gait.movementInput;
    const Vec3f& v = entity.velocity;
    // Needs both noticeable horizontal input and velocity along it, so a creature pushed against
    // its input does not lean. Input of 0.3 on one axis squares to 0.09 and is too little; 0.4
    // gives 0.16.
    if (in.x * in.x + in.y * in.y > 0.1f && v[0] * in.x + v[1] * in.y + v[2] * in.z > 0.0f) {
        pose.rootTurnTarget.x -= 10.0f;
        pose.headPitchTarget += 5.0f;
    }
}

// Interactive objects show their state through the pose: a gate rises, a
// chest lid, a lever and a cage door turn on the head's angles.
void adjustObjectStates(const Creature& creature, CreaturePose& pose) {
    const uint8_t state = creature.entity.byteA;
    if (creature.isGate()) {
        if (state != 0)
            pose.rootOffsetTarget.z = 10.0f;
        else
            pose.rootOffsetTarget.x = 0.0f;
    }
    // Only state 2 opens the lid; any other value closes it. Being an assignment, it also drops a
    // head pitch added by the lean.
    if (creature.isChest())
        pose.headPitchTarget = state == 2 ? 45.0f : 0.0f;
    if (creature.isLever())
        pose.headPitchTarget = state != 0 ? 45.0f : -45.0f;
    if (creature.isCage()) {
        // Pitch and roll are cleared so that the door turns about its hinge by yaw alone.
        pose.headPitchTarget = 0.0f;
        pose.headRollTarget = 0.0f;
        pose.headYawTarget = state != 0 ? 120.0f : 0.0f;
    }
}

} // namespace

void adjustPose(const Creature& creature, const CreatureGait& gait, CreatureDrawer& drawer,
                CreaturePose& pose) {
    const EntityData& entity = creature.entity;
    if (entity.action == actionDashKick) {
        pose.rightLegAngle = 30.0f;
        pose.kick = true;
    }
    if (drawer.animation == 0)
        drawer.animationTime = 0.0f;
    using V = quoral::Vector3f;
    // Moves the upper arm points halfway to the hands. The result is stored in place, so a second
    // call on the same pose would take them three quarters of the way.
    pose.leftUpperArmPoint = V::scaled(0.5f, V::sum(pose.leftUpperArmPoint, pose.leftHandPosition));
    pose.rightUpperArmPoint = V::scaled(0.5f, V::sum(pose.rightUpperArmPoint, pose.rightHandPosition));
    adjustStunned(entity, pose);
    if (entity.action == actionClimbing && (entity.physicsFlags & 4u) != 0) {
        pose.leftHandOffsetTarget.z += 7.0f;
        pose.rightHandOffsetTarget.z += 7.0f;
        pose.leftHandTurnTarget.x += 90.0f;
        pose.rightHandTurnTarget.x += 90.0f;
    }
    if (entity.equipment[kSlotLeftHand].subtype == 20) { // a torch
        // Overrides the turn from climbing, while the offsets add up: climbing with a torch leaves
        // the left hand at turn 0 and raised by 7 + 4 = 11.
        pose.leftHandTurnTarget.x = 0.0f;
        pose.leftHandOffsetTarget.y += 4.0f;
        pose.leftHandOffsetTarget.z += 4.0f;
    }
    adjustMovementLean(entity, gait, pose);
    adjustObjectStates(creature, pose);
    // Comes after the stun and the gate, which assign this target, so the sinking by a quarter of
    // the height is kept.
    if (creature.findStatusEffect(effectMired) != nullptr)
        pose.rootOffsetTarget.z -= 0.25f * entity.appearance.scale[2];
    // Bit 1 set and bit 4 clear, so this never runs together with the climbing step above. The
    // hands' y is assigned, which discards the torch's and the sprint's shifts.
    if (entity.action == actionClimbing && (entity.physicsFlags & 5u) == 1u) { // crawling on the ground
        pose.bodyTurnTarget.x = -30.0f;
        pose.leftHandOffsetTarget.y = 2.0f;
        pose.rightHandOffsetTarget.y = 2.0f;
        pose.bodyOffsetTarget.y += 2.0f;
        pose.bodyOffsetTarget.z -= 3.0f;
        pose.leftHandOffsetTarget.x += 1.0f;
        pose.rightHandOffsetTarget.x -= 1.0f;
    }
}

} // namespace zarn
