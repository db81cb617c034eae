#pragma once

#include "render/creatures/animation_pose_rules.h"

// Short names for writing animation tables one rule a line. The field names
// are the labels the animators use: RHo right hand offset, RHt right hand
// turn, RH right hand position, RU upper arm point, BT/BO body turn/offset,
// RT/RO root turn/offset, HO head offset, HP/HR/HY head pitch/roll/yaw,
// TX/TZ tail turns, LF/RF feet, FP foot pitch, FY foot yaw, PIV pivot.
namespace zarn::pose_rules {

using F = PoseField;
inline constexpr F RHo = F::RightHandOffset, LHo = F::LeftHandOffset;
inline constexpr F RHt = F::RightHandTurn, LHt = F::LeftHandTurn;
inline constexpr F RH = F::RightHand, LH = F::LeftHand, RU = F::RightUpperArm, LU = F::LeftUpperArm;
inline constexpr F BT = F::BodyTurn, BO = F::BodyOffset, RT = F::RootTurn, RO = F::RootOffset;
inline constexpr F HO = F::HeadOffset, LF = F::LeftFoot, RF = F::RightFoot;
inline constexpr F HP = F::HeadPitch, HR = F::HeadRoll, HY = F::HeadYaw;
inline constexpr F TX = F::TailTurnX, TZ = F::TailTurnZ;
inline constexpr F FP = F::FootPitch, FY = F::FootYaw, PIV = F::Pivot;
inline constexpr uint8_t X = kPoseX, Y = kPoseY, Z = kPoseZ;
inline constexpr int8_t every = kEveryPhase;
using V = quoral::Vector3f;

constexpr PoseRule set(int16_t a, int8_t phase, F field, V v, PoseCondition when = nullptr) {
    return {a, phase, when, field, kPoseXYZ, PoseOp::Set, v};
}
// One component (or a scalar field) set to v.
constexpr PoseRule set(int16_t a, int8_t phase, F field, uint8_t part, float v, PoseCondition when = nullptr) {
    return {a, phase, when, field, part, PoseOp::Set, V(v, v, v)};
}
constexpr PoseRule add(int16_t a, int8_t phase, F field, uint8_t part, float v, PoseCondition when = nullptr) {
    return {a, phase, when, field, part, PoseOp::Add, V(v, v, v)};
}
// field = base + k × scale.
constexpr PoseRule set(int16_t a, int8_t phase, F field, V base, V scale, PoseFactor k,
                       PoseCondition when = nullptr) {
    return {a, phase, when, field, kPoseXYZ, PoseOp::Set, base, scale, k};
}
constexpr PoseRule set(int16_t a, int8_t phase, F field, uint8_t part, float base, float scale, PoseFactor k,
                       PoseCondition when = nullptr) {
    return {a, phase, when, field, part, PoseOp::Set, V(base, base, base), V(scale, scale, scale), k};
}
constexpr PoseRule add(int16_t a, int8_t phase, F field, uint8_t part, float base, float scale, PoseFactor k,
                       PoseCondition when = nullptr) {
    return {a, phase, when, field, part, PoseOp::Add, V(base, base, base), V(scale, scale, scale), k};
}
// field = k × from + (1 − k) × to.
constexpr PoseRule blend(int16_t a, int8_t phase, F field, V from, V to, PoseFactor k,
                         PoseCondition when = nullptr) {
    return set(a, phase, field, to, V::difference(from, to), k, when);
}
// field = other field, times `by` (component-wise).
constexpr PoseRule copy(int16_t a, int8_t phase, F field, F from, uint8_t part = kPoseXYZ, float by = 1.0f,
                        PoseCondition when = nullptr) {
    return {a, phase, when, field, part, PoseOp::Copy, V(by, by, by), V(), nullptr, from};
}
constexpr PoseRule step(int16_t a, int8_t phase, PoseStep s, PoseCondition when = nullptr) {
    return {a, phase, when, F::Rate, 0, PoseOp::Step, V(), V(), nullptr, F::Rate, s};
}
constexpr PoseRule rate(int16_t a, int8_t phase, float r, PoseCondition when = nullptr) {
    return set(a, phase, F::Rate, X, r, when);
}

} // namespace zarn::pose_rules
