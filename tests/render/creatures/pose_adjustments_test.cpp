/*
 * Checks how adjustPose turns a creature's state into pose targets. The tests hand a small setup
 * lambda to adjust, which builds a fresh creature and gait, lets the lambda change them and runs
 * the adjustment once. What comes back is compared with literal numbers. Nothing is kept between
 * calls, so a result depends only on that call's lambda, animation number and starting pose.
 */
#include "render/creatures/creature_drawer.h"
#include "render/creatures/creature_pose.h"

#include "core/records/creature.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Carries the drawer's time out beside the pose, because the drawer itself ends with the call to
// adjust.
struct Adjusted {
    zarn::CreaturePose pose;
    float animationTime;
};

// Setup runs before the drawer is built and before adjustPose reads the creature. The pose is
// taken by value, so a caller can reuse its starting pose for several cases.
Adjusted adjust(const std::function<void(zarn::Creature&, zarn::CreatureGait&)>& setup, int32_t animation = 5,
                zarn::CreaturePose pose = {}) {
    zarn::Creature creature(1);
    zarn::CreatureGait gait;
    setup(creature, gait);
    zarn::CreatureDrawer drawer(creature);
    drawer.animation = animation;
    // Starts away from zero so that a reset to 0 can be told from a time left alone.
    drawer.animationTime = 300.0f;
    zarn::adjustPose(creature, gait, drawer, pose);
    return {pose, drawer.animationTime};
}

TEST(PoseAdjustments, AnimationTimeRestsWithoutAnimation) {
    const auto none = [](zarn::Creature&, zarn::CreatureGait&) {};
    // Animation 0 must bring the time from 300 down to 0, while a nonzero number leaves it at 300.
    EXPECT_EQ(adjust(none, 0).animationTime, 0.0f);
    EXPECT_EQ(adjust(none, 7).animationTime, 300.0f);
}

TEST(PoseAdjustments, UpperArmsFollowTheHandsHalfway) {
    zarn::CreaturePose pose;
    // Each expected point is the mean of the upper arm and the hand: on the left x is (-2 - 6) / 2
    // = -4, on the right (2 + 8) / 2 = 5.
    pose.leftUpperArmPoint.set(-2, 0, 4);
    pose.leftHandPosition.set(-6, 2, 0);
    pose.rightUpperArmPoint.set(2, -2, 4);
    pose.rightHandPosition.set(8, 2, -2);
    const zarn::CreaturePose p = adjust([](zarn::Creature&, zarn::CreatureGait&) {}, 5, pose).pose;
    EXPECT_EQ(p.leftUpperArmPoint, quoral::Vector3f(-4, 1, 2));
    EXPECT_EQ(p.rightUpperArmPoint, quoral::Vector3f(5, 0, 1));
}

// Gates, chests, levers and cages show their state byte.
TEST(PoseAdjustments, ObjectStates) {
    const auto object = [](int32_t race, uint8_t state) {
        // Captures by value, since the inner lambda runs after the outer call's parameters are
        // gone.
        return [race, state](zarn::Creature& c, zarn::CreatureGait&) {
            c.entity.kind = 8;
            c.entity.race = race;
            c.entity.byteA = state;
        };
    };
    // The closed gate starts from this displaced target, so the test tells writing zero apart from
    // leaving the target as it was.
    zarn::CreaturePose shifted;
    shifted.rootOffsetTarget.set(3, 0, 0);
    EXPECT_EQ(adjust(object(245, 1)).pose.rootOffsetTarget, quoral::Vector3f(0, 0, 10)) << "open gate rises";
    EXPECT_EQ(adjust(object(245, 0), 5, shifted).pose.rootOffsetTarget, quoral::Vector3f(0, 0, 0)) << "closed gate";
    EXPECT_EQ(adjust(object(182, 2)).pose.headPitchTarget, 45.0f) << "open chest";
    // State 1 opens a gate but not a chest, which needs 2 here.
    EXPECT_EQ(adjust(object(182, 1)).pose.headPitchTarget, 0.0f) << "chest state 1";
    EXPECT_EQ(adjust(object(234, 1)).pose.headPitchTarget, 45.0f) << "lever on";
    // The off position is a tilt of its own, not the rest angle 0.
    EXPECT_EQ(adjust(object(234, 0)).pose.headPitchTarget, -45.0f) << "lever off";
    EXPECT_EQ(adjust(object(195, 1)).pose.headYawTarget, 120.0f) << "open cage";
    EXPECT_EQ(adjust(object(195, 0)).pose.headYawTarget, 0.0f) << "closed cage";
}

TEST(PoseAdjustments, StunLaysTheCreatureDown) {
    const auto stunned = [](uint32_t flags) {
        return [flags](zarn::Creature& c, zarn::CreatureGait&) {
            c.entity.stunTimer = 100.0f;
            c.entity.appearance.flags = flags;
            // Both cases share these scales, so the flags alone decide the axis of the 90 degree
            // turn and whether the root's z target is 0.5 or 1.
            c.entity.appearance.scale = {3.0f, 2.0f, 1.0f};
        };
    };
    Adjusted two = adjust(stunned(0));
    EXPECT_EQ(two.pose.rootTurnTarget, quoral::Vector3f(90, 0, 0));
    EXPECT_EQ(two.pose.rootOffsetTarget.z, 0.5f);
    Adjusted four = adjust(stunned(1));
    EXPECT_EQ(four.pose.rootTurnTarget, quoral::Vector3f(0, 90, 0));
    EXPECT_EQ(four.pose.rootOffsetTarget.z, 1.0f);
}

TEST(PoseAdjustments, ClimbingTorchShrinkingAndCrawling) {
    // Climbing and crawling share action 122; the physics flags, 4 or 1, choose between them. The
    // zero body turn below shows that the crawl's -30 does not leak into the climb.
    const zarn::CreaturePose climb = adjust([](zarn::Creature& c, zarn::CreatureGait&) {
        c.entity.action = 122;
        c.entity.physicsFlags = 4;
    }).pose;
    EXPECT_EQ(climb.leftHandOffsetTarget.z, 7.0f);
    EXPECT_EQ(climb.rightHandTurnTarget.x, 90.0f);
    EXPECT_EQ(climb.bodyTurnTarget.x, 0.0f);

    const zarn::CreaturePose crawl = adjust([](zarn::Creature& c, zarn::CreatureGait&) {
        c.entity.action = 122;
        c.entity.physicsFlags = 1;
    }).pose;
    EXPECT_EQ(crawl.bodyTurnTarget.x, -30.0f);
    EXPECT_EQ(crawl.leftHandOffsetTarget, quoral::Vector3f(1, 2, 0));
    EXPECT_EQ(crawl.rightHandOffsetTarget, quoral::Vector3f(-1, 2, 0));
    EXPECT_EQ(crawl.bodyOffsetTarget, quoral::Vector3f(0, 2, -3));

    const zarn::CreaturePose torch = adjust([](zarn::Creature& c, zarn::CreatureGait&) {
        c.entity.equipment[zarn::kSlotLeftHand].type = 11;
        c.entity.equipment[zarn::kSlotLeftHand].subtype = 20;
    }).pose;
    EXPECT_EQ(torch.leftHandOffsetTarget, quoral::Vector3f(0, 4, 4));

    const zarn::CreaturePose shrunk = adjust([](zarn::Creature& c, zarn::CreatureGait&) {
        zarn::StatusEffect effect;
        effect.type = 14;
        c.statusEffects.push_back(effect);
        c.entity.appearance.scale[2] = 2.0f;
    }).pose;
    EXPECT_EQ(shrunk.rootOffsetTarget.z, -0.5f);
}

TEST(PoseAdjustments, SprintAndWalkLean) {
    zarn::CreaturePose running;
    running.running = true;
    const auto action = [](int id) {
        return [id](zarn::Creature& c, zarn::CreatureGait&) { c.entity.action = static_cast<uint8_t>(id); };
    };
    // Action 0 gives the plain running lean. Action 82 leans further and also moves the hand, body
    // and legs, and action 121 drops the lean although running is still set.
    zarn::CreaturePose p = adjust(action(0), 5, running).pose;
    EXPECT_EQ(p.rootTurnTarget.x, -25.0f);
    EXPECT_EQ(p.headPitchTarget, 10.0f);
    p = adjust(action(82), 5, running).pose;
    EXPECT_EQ(p.rootTurnTarget.x, -45.0f);
    EXPECT_EQ(p.leftHandOffsetTarget.y, -5.0f);
    EXPECT_EQ(p.bodyTurnTarget.z, 30.0f);
    EXPECT_EQ(p.rightLegAngle, 30.0f);
    EXPECT_TRUE(p.kick);
    EXPECT_EQ(adjust(action(121), 5, running).pose.rootTurnTarget.x, 0.0f) << "skipped action";

    const auto walking = [](float vx) {
        return [vx](zarn::Creature& c, zarn::CreatureGait& g) {
            // The input points along +x, so the sign of vx decides whether the creature moves with
            // it. With 1 it leans by -10, with -1 it stays upright.
            g.movementInput.set(1, 0, 0);
            c.entity.velocity = {vx, 0, 0};
        };
    };
    p = adjust(walking(1.0f)).pose;
    EXPECT_EQ(p.rootTurnTarget.x, -10.0f);
    EXPECT_EQ(p.headPitchTarget, 5.0f);
    EXPECT_EQ(adjust(walking(-1.0f)).pose.rootTurnTarget.x, 0.0f) << "moving against the input";
}

} // namespace
