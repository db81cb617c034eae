/*
 * Eases a creature drawer's current pose values part of the way toward the targets held in its
 * pose, then adds the eased hand values onto the pose's own hand and upper-arm members. One
 * factor, taken from the elapsed time and the pose's smoothing rate, drives the whole step. The
 * drawer keeps its eased values between calls, while the hand members are added to in place, so a
 * second call on the same pose would add the hand values again.
 */
#include "render/creatures/creature_drawer.h"
#include "render/creatures/creature_pose.h"

#include "core/math/angles.h"
#include "core/math/smoothing.h"

namespace zarn {

namespace {

// A factor of 0 leaves the value alone and 1 lands on the target; from 2 toward 10 with 0.25 gives
// 4.
void easeToward(float& value, float target, float s) { value = value + s * (target - value); }

void easeVectorToward(quoral::Vector3f& value, const quoral::Vector3f& target, float s) {
    easeToward(value.x, target.x, s);
    easeToward(value.y, target.y, s);
    easeToward(value.z, target.z, s);
}

void easeAngleToward(float& value, float target, float s) { value = approachAngle(value, target, s); }

} // namespace

void smoothTowardPose(CreatureDrawer& drawer, CreaturePose& pose, float elapsedMs) {
    const float s = smoothingFactor(elapsedMs, pose.smoothingRate);
    // Hand and body turns are blended as plain numbers without wrapping: 350 with a target of 10
    // comes down through 180.
    easeVectorToward(drawer.rightHandTurn, pose.rightHandTurnTarget, s);
    easeVectorToward(drawer.leftHandTurn, pose.leftHandTurnTarget, s);
    easeVectorToward(drawer.rightHandOffset, pose.rightHandOffsetTarget, s);
    easeVectorToward(drawer.leftHandOffset, pose.leftHandOffsetTarget, s);
    easeVectorToward(drawer.bodyTurn, pose.bodyTurnTarget, s);
    easeVectorToward(drawer.rootOffset, pose.rootOffsetTarget, s);
    easeToward(drawer.pivotHeight, pose.pivotHeightTarget, s);
    easeAngleToward(drawer.rootTurn.x, pose.rootTurnTarget.x, s);
    easeAngleToward(drawer.rootTurn.y, pose.rootTurnTarget.y, s);
    easeAngleToward(drawer.rootTurn.z, pose.rootTurnTarget.z, s);
    easeAngleToward(drawer.headPitch, pose.headPitchTarget, s);
    easeAngleToward(drawer.headRoll, pose.headRollTarget, s);
    easeAngleToward(drawer.headYaw, pose.headYawTarget, s);
    easeAngleToward(drawer.tailTurn.x, pose.tailTurnXTarget, s);
    // The target is fixed at 0, so a y turn left in the tail fades out.
    easeAngleToward(drawer.tailTurn.y, 0.0f, s);
    easeAngleToward(drawer.tailTurn.z, pose.tailTurnZTarget, s);
    easeToward(drawer.lean, pose.leanTarget, s);
    easeToward(drawer.footPitch, pose.footPitchTarget, s);
    easeVectorToward(drawer.bodyOffset, pose.bodyOffsetTarget, s);
    easeVectorToward(drawer.headOffset, pose.headOffsetTarget, s);
    using V = quoral::Vector3f;
    // Added after the easing, so the pose gets this call's values and not those of the call
    // before.
    pose.rightHandRotation.addAssign(drawer.rightHandTurn);
    pose.leftHandRotation.addAssign(drawer.leftHandTurn);
    pose.rightHandPosition.addAssign(drawer.rightHandOffset);
    pose.leftHandPosition.addAssign(drawer.leftHandOffset);
    // The upper arm takes 0.4 of the hand's offset: a hand moved by 10 takes it along by 4.
    pose.rightUpperArmPoint.addAssign(V::scaled(0.4f, drawer.rightHandOffset));
    pose.leftUpperArmPoint.addAssign(V::scaled(0.4f, drawer.leftHandOffset));
}

} // namespace zarn
