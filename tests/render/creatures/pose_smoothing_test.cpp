/*
 * Runs smoothTowardPose once and checks that drawer fields move part of the way to the pose's
 * targets, and that the eased hand values are then added into the pose's own hand and arm points.
 */
#include "render/creatures/creature_drawer.h"
#include "render/creatures/creature_pose.h"

#include "core/math/angles.h"
#include "core/math/smoothing.h"
#include "core/records/creature.h"

#include <gtest/gtest.h>

namespace {

TEST(PoseSmoothing, FieldsEaseTowardTheirTargetsAndReachTheHands) {
    zarn::Creature creature(1);
    zarn::CreatureDrawer drawer(creature);
    // From 350 to 10 the short way is 20 degrees up through 360, so a partial step must end above
    // 350.
    drawer.rootTurn.set(350.0f, 0.0f, 0.0f);
    drawer.tailTurn.set(0.0f, 40.0f, 0.0f);
    zarn::CreaturePose pose;
    pose.smoothingRate = 0.2f;
    pose.rootTurnTarget.set(10.0f, 0.0f, 0.0f);
    pose.rootOffsetTarget.set(0.0f, 0.0f, 10.0f);
    pose.rightHandOffsetTarget.set(5.0f, 0.0f, 0.0f);
    pose.leftHandTurnTarget.set(0.0f, 90.0f, 0.0f);
    pose.headPitchTarget = 45.0f;
    pose.rightHandPosition.set(6.0f, 1.0f, 0.0f);
    pose.rightUpperArmPoint.set(3.0f, 0.0f, 0.0f);
    const float s = zarn::smoothingFactor(100.0, 0.2f);
    // A factor of 0 or 1 would hide the easing.
    ASSERT_GT(s, 0.0f);
    ASSERT_LT(s, 1.0f);

    zarn::smoothTowardPose(drawer, pose, 100.0f);
    EXPECT_FLOAT_EQ(drawer.rootOffset.z, 10.0f * s);
    EXPECT_FLOAT_EQ(drawer.rootTurn.x, zarn::approachAngle(350.0f, 10.0f, s)) << "the short way round";
    EXPECT_GT(drawer.rootTurn.x, 350.0f);
    EXPECT_FLOAT_EQ(drawer.headPitch, 45.0f * s);
    EXPECT_FLOAT_EQ(drawer.tailTurn.y, zarn::approachAngle(40.0f, 0.0f, s)) << "the tail's y always eases to 0";
    EXPECT_FLOAT_EQ(pose.rightHandPosition.x, 6.0f + 5.0f * s);
    // The upper arm takes 0.4 of the hand's eased offset: 3 + 2s here.
    EXPECT_FLOAT_EQ(pose.rightUpperArmPoint.x, 3.0f + 0.4f * (5.0f * s));
    EXPECT_FLOAT_EQ(pose.leftHandRotation.y, 90.0f * s);
}

} // namespace
