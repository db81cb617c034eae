/*
 * Checks the pose that zarn::basePose computes against numbers worked out from its inputs, without
 * drawing anything. The fixture holds one creature and one gait; tests change those, call pose()
 * and compare the returned value. A pose is a snapshot, so after another change to the creature or
 * gait it has to be computed again. The swing table builds a separate walker for each row instead.
 * Many expected values are left as sums so that the rest offset, the fixed shift and the share of
 * the walk can be told apart.
 */
#include "render/creatures/creature_pose.h"

#include "core/records/creature.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// EXPECT does not stop the test, so one run reports each component that is off, and the label
// tells which part of the pose it belongs to.
void expectPoint(const quoral::Vector3f& got, float x, float y, float z, const char* what) {
    EXPECT_NEAR(got.x, x, 1e-4f) << what;
    EXPECT_NEAR(got.y, y, 1e-4f) << what;
    EXPECT_NEAR(got.z, z, 1e-4f) << what;
}

// A creature with distinct hand offsets so that a swapped component shows.
struct PoseFixture : ::testing::Test {
    zarn::Creature creature{1};
    zarn::CreatureGait gait;
    PoseFixture() {
        creature.entity.appearance.partOffsets[zarn::kOffsetHand] = {6.0f, 1.0f, 2.0f};
        creature.entity.physicsFlags = 1; // on the ground
    }
    // Animation 0 stands for no animation, so the idle arm angles apply unless a test passes
    // another number.
    zarn::CreaturePose pose(int32_t animation = 0, float animationTime = 0) const {
        return zarn::basePose(creature, gait, animation, animationTime);
    }
};

TEST_F(PoseFixture, StandingStillHoldsHandsAtRestAndDoesNotSwing) {
    const zarn::CreaturePose p = pose();
    EXPECT_EQ(p.legSwing, 0.0f);
    EXPECT_EQ(p.legSwingRaw, 0.0f);
    EXPECT_FALSE(p.running);
    // The rest offset (6, 1, 2) is mirrored in x for the left hand, and both hands shift by (0,
    // 2.1, -4.1), which gives (∓6, 3.1, -2.1).
    expectPoint(p.leftHandPosition, -6.0f, 1.0f + 2.1f, 2.0f - 4.1f, "left hand");
    expectPoint(p.rightHandPosition, 6.0f, 1.0f + 2.1f, 2.0f - 4.1f, "right hand");
    // Upper arms sit between the shoulders and the hands.
    expectPoint(p.leftUpperArmPoint, (-6.0f - 1.8f) / 2, (3.1f - 8.0f) / 4, (-2.1f + 2.0f + 12.0f) / 2, "left arm");
    // Worked out from the right hand: x = (6 + 1.8) / 2 = 3.9, y = (3.1 - 8) / 4 = -1.225, z =
    // (-2.1 + 14) / 2 = 5.95. Only y is divided by four.
    expectPoint(p.rightUpperArmPoint, (6.0f + 1.8f) / 2, (3.1f - 8.0f) / 4, (-2.1f + 2.0f + 12.0f) / 2, "right arm");
    expectPoint(p.leftFootPosition, -3.0f, 1.0f, -10.5f, "left foot");
    expectPoint(p.rightFootPosition, 3.0f, 1.0f, -10.5f, "right foot");
    EXPECT_FLOAT_EQ(p.leftItemScale, 0.95f);
    EXPECT_FLOAT_EQ(p.smoothingRate, 0.01f);
}

TEST_F(PoseFixture, WalkPhaseLiftsFeetInTurn) {
    gait.walkAmplitude = 1.0f;
    gait.walkPhase = 0.0f;
    zarn::CreaturePose p = pose();
    // The feet do not share a range: from phase 0 to π the left lift goes from 4 down to -4, while
    // the right goes from 0 up to 8.
    EXPECT_NEAR(p.leftFootLift, 4.0f, 1e-5f);
    EXPECT_NEAR(p.rightFootLift, 0.0f, 1e-5f);
    EXPECT_NEAR(p.legSwingRaw, 0.7f * kPi, 1e-5f);
    // Legs turn by 1.5 times the swing, in degrees and in opposite directions: 0.7π is 126
    // degrees, so they reach ±189 without being wrapped or clamped.
    EXPECT_NEAR(p.leftLegAngle, 1.5f * 0.7f * 180.0f, 1e-3f);
    EXPECT_NEAR(p.rightLegAngle, -1.5f * 0.7f * 180.0f, 1e-3f);
    gait.walkPhase = kPi;
    p = pose();
    EXPECT_NEAR(p.leftFootLift, -4.0f, 1e-5f);
    EXPECT_NEAR(p.rightFootLift, 8.0f, 1e-5f);
    // Walking hands swing on a circle widened by the amplitude.
    const float e = -0.7f * kPi;
    // At phase π the swing is -0.7π. Amplitude 1 doubles the radius from 6 to 12, lowers y by 5
    // and raises z by 6, so the hand lands near (-7.05, -11.61, 3.9).
    expectPoint(p.rightHandPosition, std::cos(e) * 12.0f, std::sin(e) * 12.0f + 1.0f + 2.1f - 5.0f,
                2.0f - 4.1f + 6.0f, "right hand mid-walk");
}

TEST_F(PoseFixture, FourLeggedHandsStayPutAndSwingLess) {
    creature.entity.appearance.flags = 0x1;
    gait.walkAmplitude = 0.5f;
    const zarn::CreaturePose p = pose();
    // Amplitude 0.5 still takes 5 × 0.5 = 2.5 off y, but z stays at the rest offset: neither the
    // -4.1 shift nor the walking rise applies to front feet.
    expectPoint(p.leftHandPosition, -6.0f, 1.0f + 2.1f - 2.5f, 2.0f, "left front foot");
    expectPoint(p.rightHandPosition, 6.0f, 1.0f + 2.1f - 2.5f, 2.0f, "right front foot");
    EXPECT_NEAR(p.legSwingRaw, 0.5f * 0.7f * kPi * 0.6f, 1e-5f);
}

TEST_F(PoseFixture, IdleArmAnglesOnlyWithoutAnimation) {
    creature.entity.appearance.partAngles[zarn::kAngleHandX] = 10.0f;
    creature.entity.appearance.partAngles[zarn::kAngleHandY] = 20.0f;
    creature.entity.appearance.partAngles[zarn::kAngleHandZ] = 30.0f;
    zarn::CreaturePose p = pose(0);
    expectPoint(p.rightHandRotation, 10.0f, 20.0f, 30.0f, "right idle");
    // The left arm mirrors the right across the body, so the turns about y and z change sign and
    // the one about x does not.
    expectPoint(p.leftHandRotation, 10.0f, -20.0f, -30.0f, "left idle");
    p = pose(15);
    expectPoint(p.rightHandRotation, 0, 0, 0, "right animated");
    expectPoint(p.leftHandRotation, 0, 0, 0, "left animated");
}

// Each condition's effect on the swing, as a factor of the plain walk's:
// raw is the swing before the late damping, swing after it.
TEST_F(PoseFixture, SwingDampingByActionEquipmentAndAnimation) {
    struct Case {
        const char* what;
        std::function<void(zarn::Creature&)> setup;
        int32_t animation;
        float animationTime;
        // Both factors multiply the same plain swing, so a condition that acts late leaves the
        // first at 1: subtype 5 during an action gives 1 and 0.25.
        float rawFactor, swingFactor;
        bool running;
    };
    const auto action = [](int id) { return [id](zarn::Creature& c) { c.entity.action = static_cast<uint8_t>(id); }; };
    const Case cases[] = {
        {"plain walk", [](zarn::Creature&) {}, 0, 0, 1, 1, false},
        {"action 80", action(80), 0, 0, 0.5f, 0.5f, false},
        {"action 122 on the ground", action(122), 0, 0, 0.5f, 0.5f, false},
        {"action 121", action(121), 0, 0, 0.1f, 0.1f, false},
        {"action 50 runs", action(50), 0, 0, 1.25f, 1.25f, true},
        {"action 82 runs", action(82), 0, 0, 1.25f, 1.25f, true},
        {"sprinting with input and speed",
         [](zarn::Creature& c) { c.entity.actionVariant = 0x40; c.entity.velocity = {1, 0, 0}; }, 0, 0, 1.25f, 1.25f, true},
        {"sprint flag while standing", [](zarn::Creature& c) { c.entity.actionVariant = 0x40; }, 0, 0, 1, 1, false},
        {"no swing in the air", [](zarn::Creature& c) { c.entity.appearance.flags = 0x2; c.entity.physicsFlags = 0; }, 0, 0, 0, 0, false},
        {"right item subtype 5 during an action",
         [](zarn::Creature& c) { c.entity.equipment[zarn::kSlotRightHand].subtype = 5; c.entity.action = 1; }, 0, 0, 1, 0.25f, false},
        {"right item subtype 5 at rest",
         [](zarn::Creature& c) { c.entity.equipment[zarn::kSlotRightHand].subtype = 5; }, 0, 0, 1, 1, false},
        {"animation 54", [](zarn::Creature&) {}, 54, 0, 1, 0.1f, false},
        {"animation 92 early", [](zarn::Creature&) {}, 92, 4999, 1, 0.1f, false},
        {"animation 92 late", [](zarn::Creature&) {}, 92, 5000, 1, 1, false},
        {"animation 97 is not a vehicle", [](zarn::Creature&) {}, 97, 0, 1, 1, false},
        {"action 37", action(37), 0, 0, 1, 0.5f, false},
        {"animation 49", [](zarn::Creature&) {}, 49, 0, 1, 0.5f, false},
        {"action 120", action(120), 0, 0, 1, 0, false},
    };
    // Amplitude 0.5 at phase 0.3 gives about 1.05 radians, far enough from zero for a factor of
    // 0.1 to stand out from the tolerance.
    const float plain = 0.5f * 0.7f * kPi * std::cos(0.3f);
    for (const Case& c : cases) {
        zarn::Creature walker(2);
        // Set before the row's setup runs, so that the airborne row can clear it again.
        walker.entity.physicsFlags = 1;
        c.setup(walker);
        // The vector is the movement input and is the same in every row, so the two sprint rows
        // differ only in velocity.
        const zarn::CreatureGait walk{0.5f, 0.3f, quoral::Vector3f(1, 0, 0)};
        const zarn::CreaturePose p = zarn::basePose(walker, walk, c.animation, c.animationTime);
        EXPECT_NEAR(p.legSwingRaw, plain * c.rawFactor, 1e-5f) << c.what;
        EXPECT_NEAR(p.legSwing, plain * c.swingFactor, 1e-5f) << c.what;
        EXPECT_EQ(p.running, c.running) << c.what;
    }
}

TEST_F(PoseFixture, LegPosesOfAnimations) {
    const struct {
        int32_t animation;
        // Left and right differ for animation 86, which would show the two legs being swapped.
        float left, right, yaw;
    } cases[] = {{62, 40, 40, 10}, {53, 40, 40, 10}, {86, 30, -10, 0}, {56, -10, -10, 0}, {58, -40, -40, 5}};
    for (const auto& c : cases) {
        const zarn::CreaturePose p = pose(c.animation);
        EXPECT_EQ(p.leftLegAngle, c.left) << c.animation;
        EXPECT_EQ(p.rightLegAngle, c.right) << c.animation;
        EXPECT_EQ(p.footYaw, c.yaw) << c.animation;
    }
}

TEST_F(PoseFixture, AimingCreatureLeansIntoItsStrafe) {
    creature.entity.actionVariant = 0x4;
    creature.entity.velocity = {3, 0, 0};
    creature.aimVector() = {0, 2, 0};
    // The velocity points along x and the aim along y, a quarter turn apart, which gives the full
    // -90.
    EXPECT_NEAR(pose().leanTarget, -90.0f, 1e-3f);
    creature.aimVector() = {-1, 1, 0}; // backing away: the lean turns over
    // The aim is now 135 degrees from the velocity; turning the lean over by 180 makes -135 into
    // 45.
    EXPECT_NEAR(pose().leanTarget, 45.0f, 1e-3f);
    creature.entity.velocity = {2, 0, 0}; // too slow to lean
    EXPECT_EQ(pose().leanTarget, 0.0f);
}

TEST_F(PoseFixture, ProneLiesDown) {
    creature.entity.actionVariant = 0x400;
    // Three different components, so that reading the wrong axis of the scale would change the
    // result.
    creature.entity.appearance.scale = {1.0f, 3.0f, 2.0f};
    creature.entity.equipment[zarn::kSlotRightHand].subtype = 7;
    const zarn::CreaturePose p = pose();
    expectPoint(p.rootTurnTarget, -70, 0, 0, "root turn");
    expectPoint(p.headOffsetTarget, 0, -1, 0, "head");
    expectPoint(p.leftHandOffsetTarget, 0, 3, 1, "left hand");
    // Subtype 7 moves the right hand 8 further along y than the left, from 3 to 11.
    expectPoint(p.rightHandOffsetTarget, 0, 11, 1, "right hand with a long weapon");
    // Cancels the root's turn of -70, so the head stays level while the body lies down.
    EXPECT_EQ(p.headPitchTarget, 70.0f);
    EXPECT_FLOAT_EQ(p.rootOffsetTarget.z, 0.5f);
    EXPECT_EQ(p.leftLegAngle, -20.0f);
    EXPECT_EQ(p.rightLegAngle, -20.0f);
}

} // namespace
