/*
 * Supplies the pose changes that the rule tables run as steps, where setting single fields is not
 * enough. Each step gets the shared context and edits it in place: mostly the pose, but some
 * change the drawer's held models or its animation, or the creature's walk weight. Many steps add
 * to a field or copy one hand to the other, so their effect depends on the rules run before them.
 * guard builds on ready, and shieldGuard on guard.
 */
#include "render/creatures/animation_pose_steps.h"

#include "core/records/creature.h"
#include "render/creatures/creature_drawer.h"
#include "render/creatures/creature_pose.h"
#include "render/models/sprite_manager.h"

#include <cmath>
#include <numbers>

namespace zarn::pose_steps {

namespace {

constexpr int32_t kArrowModel = 1025;
constexpr int32_t kShieldSubtype = 13;
constexpr int32_t kBow = 6, kCrossbow = 7;
constexpr uint8_t kWeaponType = 3;

const Item& rightItem(const AnimationPoseContext& c) { return c.creature.entity.equipment[kSlotRightHand]; }
const Item& leftItem(const AnimationPoseContext& c) { return c.creature.entity.equipment[kSlotLeftHand]; }

// Thrown and quiverless weapons (22, 23) nock no arrow.
bool nocksArrows(const Item& item) {
    return item.type == kWeaponType && item.subtype != 22 && item.subtype != 23;
}

void sameTurnBothHands(CreaturePose& p) { p.leftHandTurnTarget = p.rightHandTurnTarget; }

} // namespace

// Places the left hand 2 along x from the right one, so it must run after the rules that move the
// right hand. Hand turns are left alone; the combat table copies RHt to LHt in rules of its own.
void grip(AnimationPoseContext& c) {
    CreaturePose& p = c.pose;
    p.leftHandPosition = p.rightHandPosition;
    p.leftHandPosition.x += 2.0f;
    p.leftUpperArmPoint.y += 10.0f;
    p.leftUpperArmPoint.z -= 4.0f;
}

void hold(AnimationPoseContext& c) {
    CreaturePose& p = c.pose;
    p.leftHandPosition = p.rightHandPosition;
    p.leftHandPosition.x -= 0.2f;
    p.leftHandPosition.y -= 0.2f;
    p.leftHandPosition.z -= 1.0f;
}

void ready(AnimationPoseContext& c) {
    CreaturePose& p = c.pose;
    p.rightHandPosition.y += 2.0f;
    p.rightHandPosition.z += 3.0f;
    // The right hand is raised before this copy so that the left starts from the raised place: a
    // right hand at (10, 0, 5) ends at (10, 2, 8) and the left at (7, 2, 5).
    p.leftHandPosition = p.rightHandPosition;
    p.rightHandTurnTarget.x = 0.0f;
    p.rightHandTurnTarget.y = 20.0f;
    p.leftHandPosition.x -= 3.0f;
    p.leftHandPosition.z -= 3.0f;
    p.leftUpperArmPoint.y += 10.0f;
    p.leftUpperArmPoint.z -= 4.0f;
}

void guard(AnimationPoseContext& c) {
    CreaturePose& p = c.pose;
    p.bodyTurnTarget.z = 20.0f;
    p.rightHandTurnTarget.set(-120.0f, -90.0f, 30.0f);
    p.leftHandTurnTarget.set(-80.0f, 40.0f, 60.0f);
    p.leftHandOffsetTarget.y -= 4.0f;
    p.leftHandOffsetTarget.z += 2.0f;
    // With a model in the right hand only, ready changes the right turn from (-120, -90, 30) to
    // (0, 20, 30). It does not write z, so the 30 set above survives, and the left hand then gets
    // the same turn.
    if (c.drawer.rightItemModel != nullptr && c.drawer.leftItemModel == nullptr) {
        ready(c);
        sameTurnBothHands(p);
    }
}

void shieldGuard(AnimationPoseContext& c) {
    guard(c);
    // guard writes the left turn itself, so this override has to follow it.
    if (leftItem(c).subtype == kShieldSubtype)
        c.pose.leftHandTurnTarget.set(0.0f, 0.0f, 90.0f);
}

void sway(AnimationPoseContext& c) {
    CreaturePose& p = c.pose;
    // With t in ms, the factor 0.04 gives a cycle of about 157 ms and 0.05 one of about 126 ms,
    // each swinging 0.5 either way.
    const float across = 0.5f * std::sin(0.04f * c.t);
    const float up = 0.5f * std::cos(0.05f * c.t);
    p.rightHandOffsetTarget.y += 4.0f;
    p.leftHandOffsetTarget.y += 4.0f;
    p.rightHandOffsetTarget.x += across;
    p.leftHandOffsetTarget.x += across;
    p.rightHandOffsetTarget.z += up;
    p.leftHandOffsetTarget.z += up;
}

void idleHands(AnimationPoseContext& c) {
    CreaturePose& p = c.pose;
    const float a = 0.01f * c.t;
    // The left hand runs a quarter cycle ahead of the right: at t = 0 the right offset is (0, 2,
    // 5) and the left one (0, 3, 4).
    const float b = a + std::numbers::pi_v<float> / 2.0f;
    p.rightHandTurnTarget.set(60.0f, -20.0f, 20.0f);
    p.rightHandOffsetTarget.set(0.0f, std::sin(a) + 2.0f, std::cos(a) + 4.0f);
    p.leftHandTurnTarget.set(60.0f, 20.0f, -20.0f);
    p.leftHandOffsetTarget.set(0.0f, std::sin(b) + 2.0f, std::cos(b) + 4.0f);
}

void kick(AnimationPoseContext& c) { c.pose.kick = true; }

// With the animation at 0, poseAnimation returns at once until another number is set. Rules listed
// after this step still run in the current call, on the old time kept in the context.
void end(AnimationPoseContext& c) {
    c.drawer.animation = 0;
    c.drawer.animationTime = 0.0f;
}

// Writes to the creature itself, not to the pose.
void stopWalk(AnimationPoseContext& c) { c.creature.walkWeight = 0.0f; }

// Drawing: the bow hand pulls back, and the other hand shows the arrow once
// it has been nocked halfway through the draw.
void drawBow(AnimationPoseContext& c) {
    CreaturePose& p = c.pose;
    // The right hand is the bow hand if it holds subtype 6 or 7; otherwise the left item is taken
    // as the bow, whatever it is. side then mirrors the x offsets and z turns.
    const bool right = rightItem(c).subtype == kBow || rightItem(c).subtype == kCrossbow;
    const Item& bow = right ? rightItem(c) : leftItem(c);
    const bool crossbow = bow.subtype == kCrossbow;
    const float side = right ? 1.0f : -1.0f;
    quoral::Vector3f& bowOffset = right ? p.rightHandOffsetTarget : p.leftHandOffsetTarget;
    quoral::Vector3f& pullOffset = right ? p.leftHandOffsetTarget : p.rightHandOffsetTarget;
    quoral::Vector3f& bowTurn = right ? p.rightHandTurnTarget : p.leftHandTurnTarget;
    quoral::Vector3f& pullTurn = right ? p.leftHandTurnTarget : p.rightHandTurnTarget;
    // A reference to the drawer's own pointer, so assigning it changes the model in the pulling
    // hand.
    Sprite*& arrowModel = right ? c.drawer.leftItemModel : c.drawer.rightItemModel;
    const auto nockArrow = [&] {
        if (nocksArrows(bow))
            arrowModel = c.models.getSprite(kArrowModel);
    };
    if (crossbow)
        bowTurn.y = -90.0f;
    // With a duration of 400, the pulling hand is empty below 200 ms, the arrow is nocked from 200
    // to 800, and the pose after this block applies from 800 on.
    if (c.t < float(2 * c.duration)) {
        bowOffset.x += side * (crossbow ? 3.0f : 7.0f);
        bowOffset.y += crossbow ? 2.0f : 5.0f;
        bowOffset.z += 4.0f;
        bowTurn.z = -70.0f * side;
        pullTurn.z = -70.0f * side;
        pullOffset.x += 10.0f * side;
        pullOffset.y += 3.0f;
        pullOffset.z += 3.0f;
        if (right)
            p.bodyTurnTarget.z = 70.0f;
        else
            p.bodyTurnTarget.z -= 70.0f;
        if (c.t < float(c.duration / 2)) {
            bowTurn.x = -5.0f;
            bowOffset.z -= 2.0f;
            pullOffset.set(5.0f * side, 1.0f, 0.0f);
            p.bodyTurnTarget.z = 50.0f * side;
            arrowModel = nullptr;
        } else {
            nockArrow();
        }
        return;
    }
    bowTurn.x = -30.0f;
    pullTurn.x = -30.0f;
    pullTurn.y = -45.0f * side;
    bowOffset.x += side;
    if (!right && crossbow)
        bowTurn.z = 50.0f;
    nockArrow();
}

// Aiming: the bow held out, an arrow on the string in the other hand.
void aimBow(AnimationPoseContext& c) {
    CreaturePose& p = c.pose;
    const bool right = rightItem(c).subtype == kBow || rightItem(c).subtype == kCrossbow;
    const float side = right ? 1.0f : -1.0f;
    quoral::Vector3f& bowOffset = right ? p.rightHandOffsetTarget : p.leftHandOffsetTarget;
    quoral::Vector3f& pullOffset = right ? p.leftHandOffsetTarget : p.rightHandOffsetTarget;
    quoral::Vector3f& bowTurn = right ? p.rightHandTurnTarget : p.leftHandTurnTarget;
    quoral::Vector3f& pullTurn = right ? p.leftHandTurnTarget : p.rightHandTurnTarget;
    bowTurn.y = -90.0f;
    bowTurn.z = -60.0f * side;
    pullTurn.z = -60.0f * side;
    bowOffset.x = 4.0f * side;
    bowOffset.y += 3.0f;
    bowOffset.z += 2.0f;
    pullOffset.x = 10.0f * side;
    pullOffset.y += 2.0f;
    pullOffset.z += 1.0f;
    p.bodyTurnTarget.z = 60.0f * side;
    const Item& bow = right ? rightItem(c) : leftItem(c);
    if (nocksArrows(bow))
        (right ? c.drawer.leftItemModel : c.drawer.rightItemModel) = c.models.getSprite(kArrowModel);
    // For the first 300 ms the bow's y turn is 20 away from its final -90: -70 in the right hand,
    // -110 in the left.
    if (c.t < 300.0f) {
        bowOffset.z -= 1.0f;
        bowTurn.x += 20.0f;
        bowTurn.y = right ? -70.0f : -110.0f;
    }
}

} // namespace zarn::pose_steps
