/*
 * Checks creatureRoll, which turns the roll timer and a direction into an angle and an axis, and
 * raiseHandsForRoll, which applies a roll to a pose's hands. Both are called directly, without a
 * drawer. Each test steps one creature through several states, so later checks rely on fields set
 * earlier.
 */
#include "render/creatures/creature_roll.h"

#include "core/records/creature.h"
#include "render/creatures/creature_pose.h"

#include <gtest/gtest.h>

namespace {

TEST(CreatureRoll, TurnsAcrossTheInputOrTheAim) {
    zarn::Creature creature(1);
    zarn::CreatureGait gait;
    EXPECT_FALSE(zarn::creatureRoll(creature, gait).rolling) << "no roll timer";

    creature.entity.timerA = 150.0f; // three quarters through
    gait.movementInput.set(0, 2, 0);
    zarn::CreatureRoll roll = zarn::creatureRoll(creature, gait);
    ASSERT_TRUE(roll.rolling);
    ASSERT_TRUE(roll.turns);
    EXPECT_FLOAT_EQ(roll.angle, -270.0f);
    EXPECT_EQ(roll.axis, quoral::Vector3f(1, 0, 0)); // input × up, normalised

    gait.movementInput.set(0, 0, 0);
    creature.aimVector() = {3, 0, 0};
    roll = zarn::creatureRoll(creature, gait);
    // (3, 0, 0) × (0, 0, 1) is (0, -3, 0), normalised to (0, -1, 0).
    EXPECT_EQ(roll.axis, quoral::Vector3f(0, -1, 0)) << "standing: across the aim";

    creature.aimVector() = {0, 0, 0};
    roll = zarn::creatureRoll(creature, gait);
    EXPECT_TRUE(roll.rolling);
    EXPECT_FALSE(roll.turns) << "no direction: no turn";
}

TEST(CreatureRoll, SuppressedForClassFourAttacksAndRaisesHands) {
    zarn::Creature creature(1);
    zarn::CreatureGait gait;
    gait.movementInput.set(1, 0, 0);
    creature.entity.timerA = 300.0f;
    creature.entity.classId = 4;
    creature.entity.specialization = 1;
    creature.entity.action = 6;
    creature.entity.actionTime = 0.0f;
    EXPECT_FALSE(zarn::creatureRoll(creature, gait).rolling);
    // The action and the timer stay as they were; changing the specialization is enough to let the
    // roll go ahead.
    creature.entity.specialization = 2;
    const zarn::CreatureRoll roll = zarn::creatureRoll(creature, gait);
    ASSERT_TRUE(roll.rolling);

    creature.entity.appearance.scale = {2.0f, 1.0f, 4.0f};
    zarn::CreaturePose pose;
    zarn::raiseHandsForRoll(creature, roll, pose);
    EXPECT_FLOAT_EQ(pose.leftHandPosition.z, 10.0f);
    EXPECT_FLOAT_EQ(pose.rightHandPosition.z, 10.0f);
    creature.entity.action = 120; // rolling and gliding: raised twice
    // A fresh pose, so that 20 shows two raises of 10 in one call and not a second call adding to
    // the first.
    pose = {};
    zarn::raiseHandsForRoll(creature, roll, pose);
    EXPECT_FLOAT_EQ(pose.rightHandPosition.z, 20.0f);
}

} // namespace
