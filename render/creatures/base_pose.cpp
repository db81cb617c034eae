/*
 * Works out a creature's pose from its action, flag bits, velocity, walk cycle and current
 * animation. basePose bundles the inputs in a PoseState and passes one CreaturePose through a
 * chain of helpers, each of which fills or overwrites some of its fields. The order of that chain
 * matters: the leg swing comes early because the legs and hands are derived from it, and the prone
 * step comes last because it replaces leg angles set before it. The helpers keep nothing between
 * calls.
 */
#include "core/rules/action_ids.h"
#include "render/creatures/creature_pose.h"

#include "core/records/creature.h"
#include "core/rules/item_rules.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>

namespace zarn {

namespace {

constexpr float kPosePi = std::numbers::pi_v<float>;

// Bits of the appearance flag word as the drawer reads them.
constexpr uint32_t kPoseFourLegged = 0x1;
constexpr uint32_t kPoseStillInAir = 0x2;
// Bits of the creature flag word that follows the appearance.
constexpr uint16_t kPoseAims = 0x4;
constexpr uint16_t kPoseSprinting = 0x40;
constexpr uint16_t kPoseProne = 0x400;

float poseDegrees(float radians) { return radians * 180.0f / kPosePi; }

bool isOneOf(int32_t value, std::initializer_list<int32_t> values) {
    return std::find(values.begin(), values.end(), value) != values.end();
}

// Holds references to the creature's record and gait, so it must not outlive the basePose call
// that builds it. The actionVariant field is read here as a set of flag bits, not as a number.
struct PoseState {
    const EntityData& entity;
    const CreatureGait& gait;
    int32_t animation;
    float animationTime;
    bool onGround() const { return (entity.physicsFlags & 1u) != 0; }
    bool climbingWall() const { return entity.action == actionClimbing && (entity.physicsFlags & 4u) != 0; }
    bool fourLegged() const { return (entity.appearance.flags & kPoseFourLegged) != 0; }
    // Needs both the appearance bit and no ground contact; the leg swing and both foot lifts are
    // then zero.
    bool stillInAir() const { return (entity.appearance.flags & kPoseStillInAir) != 0 && !onGround(); }
    bool flag(uint16_t bit) const { return (entity.actionVariant & bit) != 0; }
    // sin(x + π/2) equals cos(x), so phase 0 gives 1 and phase π gives -1.
    float walkCos() const { return std::sin(gait.walkPhase + kPosePi / 2.0f); }
};

float inputSquared(const quoral::Vector3f& input) { return input.x * input.x + input.y * input.y; }

// The appearance's hand angles count only while animation 0 plays; otherwise the rotations stay as
// a new CreaturePose has them. Negating y and z mirrors the right hand's turn for the left.
void poseHandRotations(const PoseState& s, CreaturePose& pose) {
    if (s.animation != 0)
        return;
    const auto& angles = s.entity.appearance.partAngles;
    pose.rightHandRotation.set(angles[kAngleHandX], angles[kAngleHandY], angles[kAngleHandZ]);
    pose.leftHandRotation.set(angles[kAngleHandX], -angles[kAngleHandY], -angles[kAngleHandZ]);
}

// Starts from one swing angle in radians and multiplies it by a factor for each condition that
// holds. Amplitude 0.5 at phase 0 starts at 0.5 · 0.7 · π ≈ 1.10, and sneaking on four legs leaves
// 1.10 · 0.5 · 0.6 ≈ 0.33.
void poseLegSwing(const PoseState& s, const Creature& creature, CreaturePose& pose) {
    const EntityData& entity = s.entity;
    const int32_t action = entity.action;
    float e = s.gait.walkAmplitude * 0.7f * kPosePi * s.walkCos();
    if (action == actionSneak || (action == actionClimbing && s.onGround()))
        e *= 0.5f;
    if (isOneOf(action, {actionRiding, actionSeatedOnLink, actionSailing}))
        e *= 0.1f;
    const Vec3f& v = entity.velocity;
    const float speedSquared = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    pose.running = false;
    // The sprint bit alone is not enough: the creature must also move and have movement input, so
    // one that is merely pushed along does not run.
    if (!s.climbingWall() && s.flag(kPoseSprinting) && speedSquared > 0.1f &&
        inputSquared(s.gait.movementInput) > 0.1f) {
        pose.running = true;
        e *= 1.25f;
    } else if (action == actionIntercept || action == actionDashKick) {
        pose.running = true;
        e *= 1.25f;
    }
    if (s.stillInAir())
        e = 0.0f;
    if (s.fourLegged())
        e *= 0.6f;
    // Stored before the factors below, so the feet keep their full stride while the hands and body
    // swing less.
    pose.legSwingRaw = e;
    if (entity.equipment[kSlotRightHand].subtype == 5 && action != actionIdle)
        e *= 0.25f;
    if ((s.animation == 52 || s.animation == 53) &&
        entity.actionTime < static_cast<float>(healDuration(entity.itemInUse)))
        e *= 0.1f;
    if (s.animation == 54 || s.animation == 81)
        e *= 0.1f;
    if (((s.animation >= 90 && s.animation <= 96) || s.animation == 98) && s.animationTime < 5000.0f)
        e *= 0.1f;
    // One condition for both lists, so a matching action together with a matching animation still
    // halves the swing only once.
    if (isOneOf(action, {actionBlock, actionShot, actionManaChannel, 37, actionSwirl}) || isOneOf(s.animation, {2, 3, 38, 49, 50}))
        e *= 0.5f;
    if (action == actionGliding)
        e = 0.0f;
    pose.legSwing = e;
    if (creature.isGliding())
        pose.pivotHeightTarget = 0.5f * entity.appearance.scale[2];
}

// Leaning into a turn while strafing around the target.
void poseLean(const PoseState& s, const Creature& creature, CreaturePose& pose) {
    if (!s.flag(kPoseAims))
        return;
    float vx = s.entity.velocity[0], vy = s.entity.velocity[1];
    float mx = creature.aimVector()[0], my = creature.aimVector()[1];
    const float v2 = vx * vx + vy * vy;
    const float m2 = mx * mx + my * my;
    // Speed must exceed √5 ≈ 2.24 and the aim must not be zero, which also keeps the divisions
    // below from dividing by zero.
    if (!(v2 > 5.0f && m2 > 0.0f))
        return;
    const float vl = std::sqrt(v2), ml = std::sqrt(m2);
    vx /= vl;
    vy /= vl;
    mx /= ml;
    my /= ml;
    // The cross product of two unit vectors is the sine of the angle from aim to velocity: aim (0,
    // 1) and velocity (-1, 0) give 1, a lean of 90 degrees. Rounding can carry it just past 1,
    // where asin yields NaN, hence the clamp.
    const float side = std::clamp(mx * vy - my * vx, -1.0f, 1.0f);
    pose.leanTarget = poseDegrees(std::asin(side));
    // Moving backwards flips the lean: a velocity 135 degrees counterclockwise of the aim first
    // gives 45, then -45, as the dot product is about -0.71.
    if (mx * vx + my * vy < -0.2f)
        pose.leanTarget = -pose.leanTarget;
}

void poseLegs(const PoseState& s, CreaturePose& pose) {
    const float a = s.gait.walkAmplitude;
    const float c = s.walkCos();
    pose.leftLegAngle = 1.5f * poseDegrees(pose.legSwingRaw);
    pose.rightLegAngle = -1.5f * poseDegrees(pose.legSwingRaw);
    pose.footYaw = 0.0f;
    // The two lifts add up to 4a on the ground: c = 1 gives 4a and 0, c = -1 gives -4a and 8a.
    pose.leftFootLift = s.stillInAir() ? 0.0f : 4.0f * a * c;
    pose.rightFootLift = s.stillInAir() ? 0.0f : 4.0f * a * (1.0f - c);
    // These fixed poses replace the swinging angles but leave the foot lifts as they are.
    if (isOneOf(s.animation, {62, 63, 64, 53}) || s.entity.action == actionFlightToPoint || s.entity.action == actionMenuPose) {
        pose.footYaw = 10.0f;
        pose.leftLegAngle = pose.rightLegAngle = 40.0f;
    } else if (s.animation == 86) {
        pose.leftLegAngle = 30.0f;
        pose.rightLegAngle = -10.0f;
    } else if (s.animation == 56) {
        pose.leftLegAngle = pose.rightLegAngle = -10.0f;
    } else if (s.animation == 58) {
        pose.leftLegAngle = pose.rightLegAngle = -40.0f;
        pose.footYaw = 5.0f;
    }
}

void poseHands(const PoseState& s, CreaturePose& pose) {
    const Vec3f& h = s.entity.appearance.partOffsets[kOffsetHand];
    const float a = s.gait.walkAmplitude;
    if (s.fourLegged()) {
        pose.leftHandPosition.set(-h[0], h[1], h[2]);
        pose.rightHandPosition.set(h[0], h[1], h[2]);
    } else {
        // The hands sit at opposite ends of a line turned by the swing, so one goes forward as the
        // other goes back. Walking spreads and raises them: z is h[2] - 4.1 at a = 0 and h[2] +
        // 1.9 at a = 1.
        const float e = pose.legSwing;
        const float r = h[0] * (1.0f + a);
        const float z = h[2] - 4.1f + 6.0f * a;
        pose.leftHandPosition.set(-std::cos(e) * r, -std::sin(e) * r + h[1], z);
        pose.rightHandPosition.set(std::cos(e) * r, std::sin(e) * r + h[1], z);
        if (s.climbingWall()) {
            // One hand reaches up as far as the other comes down, at most 8.
            const float k = 8.0f * std::sin(a * kPosePi * s.walkCos());
            pose.leftHandPosition.z += k;
            pose.rightHandPosition.z -= k;
        }
    }
    pose.leftHandPosition.y += 2.1f - 5.0f * a;
    pose.rightHandPosition.y += 2.1f - 5.0f * a;
    const quoral::Vector3f& l = pose.leftHandPosition;
    const quoral::Vector3f& r = pose.rightHandPosition;
    // Derived from the finished hand positions, so a change to those belongs above this point.
    pose.leftUpperArmPoint.set((l.x - 0.3f * h[0]) / 2.0f, (l.y - 8.0f) / 4.0f, (l.z + h[2] + 12.0f) / 2.0f);
    pose.rightUpperArmPoint.set((r.x + 0.3f * h[0]) / 2.0f, (r.y - 8.0f) / 4.0f, (r.z + h[2] + 12.0f) / 2.0f);
}

void posePlacements(const PoseState& s, CreaturePose& pose) {
    const Appearance& look = s.entity.appearance;
    const Vec3f& f = look.partOffsets[kOffsetFoot];
    pose.leftFootPosition.set(-f[0], f[1], f[2]);
    pose.rightFootPosition.set(f[0], f[1], f[2]);
    const Vec3f& head = look.partOffsets[kOffsetHead];
    pose.headPosition.set(head[0], head[1], head[2]);
    const Vec3f& tail = look.partOffsets[kOffsetTail];
    pose.tailPosition.set(tail[0], tail[1], tail[2]);
    pose.leftItemScale = pose.rightItemScale = look.partScales[kScaleWeapon];
}

void poseProne(const PoseState& s, const Creature& creature, CreaturePose& pose) {
    if (!s.flag(kPoseProne))
        return;
    const EntityData& entity = s.entity;
    pose.rootTurnTarget.set(-70.0f, 0.0f, 0.0f);
    pose.headOffsetTarget.set(0.0f, -1.0f, 0.0f);
    pose.leftHandOffsetTarget.set(0.0f, 3.0f, 1.0f);
    pose.rightHandOffsetTarget.set(0.0f, entity.equipment[kSlotRightHand].subtype == 7 ? 11.0f : 3.0f, 1.0f);
    pose.headPitchTarget = 70.0f;
    // Half the depth takes the place of half the height: sizes 1 and 2 give (1 - 2) / 2 = -0.5,
    // which lowers the root.
    pose.rootOffsetTarget.z = (entity.appearance.scale[1] - entity.appearance.scale[2]) / 2.0f;
    pose.leftLegAngle = pose.rightLegAngle = -20.0f;
    // While an action is still running, the hands go to y = -2 (6 for subtype 7) and z = 7.
    if (entity.action != actionIdle && entity.actionTime < static_cast<float>(creature.actionDuration())) {
        pose.leftHandOffsetTarget.y -= 5.0f;
        pose.leftHandOffsetTarget.z += 6.0f;
        pose.rightHandOffsetTarget.y -= 5.0f;
        pose.rightHandOffsetTarget.z += 6.0f;
    }
}

} // namespace

CreaturePose basePose(const Creature& creature, const CreatureGait& gait, int32_t animation,
                      float animationTime) {
    const PoseState state{creature.entity, gait, animation, animationTime};
    CreaturePose pose;
    poseHandRotations(state, pose);
    poseLegSwing(state, creature, pose);
    poseLean(state, creature, pose);
    poseLegs(state, pose);
    poseHands(state, pose);
    posePlacements(state, pose);
    poseProne(state, creature, pose);
    return pose;
}

} // namespace zarn
