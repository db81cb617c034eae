#pragma once

#include "render/creatures/animation_pose_rules.h"

#include <algorithm>
#include <cmath>
#include <numbers>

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
inline constexpr F Head = F::Head;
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

using C = const AnimationPoseContext&;

inline constexpr float kPi = std::numbers::pi_v<float>;
inline constexpr PoseFactor zSway = [](C c) { return std::cos(0.5f * c.t); };

// A share of a phase, 1 when the phase has no length.
inline float share(float part, float whole) { return whole > 0.0f ? part / whole : 1.0f; }
inline float upTo1(float k) { return std::min(k, 1.0f); }
inline constexpr PoseCondition before100 = [](C c) { return c.t < 100.0f; };
inline constexpr PoseCondition before300 = [](C c) { return c.t < 300.0f; };
inline constexpr PoseCondition before500 = [](C c) { return c.t < 500.0f; };
inline constexpr PoseCondition beforeHalfP1 = [](C c) { return c.t < float(c.firstPhase / 2); };
inline constexpr PoseCondition beforeP1 = [](C c) { return c.t < float(c.firstPhase); };
inline constexpr PoseCondition beforeHalfP2 = [](C c) { return c.t < float(c.firstPhase + c.secondPhase / 2); };
inline constexpr PoseCondition beforeP2 = [](C c) { return c.t < float(c.firstPhase + c.secondPhase); };
inline constexpr PoseCondition beforeRc = [](C c) {
    return c.t < float(c.firstPhase + c.secondPhase + c.recovery);
};
inline constexpr PoseCondition beforeD = [](C c) { return c.t < float(c.duration); };
inline constexpr PoseCondition betweenP1D = [](C c) { return float(c.firstPhase) < c.t && c.t < float(c.duration); };
inline constexpr PoseCondition comboTurn = [](C c) {
    return c.comboStep == 2 && c.t < float(c.secondPhase / 2 + c.firstPhase);
};
inline constexpr PoseFactor elapsed = [](C c) { return c.t; };
inline constexpr PoseFactor idleBob5 = [](C c) { return std::sin(0.005f * c.t); };
inline constexpr PoseFactor idleBob10 = [](C c) { return std::sin(0.01f * c.t); };
inline constexpr PoseFactor whirl = [](C c) { return share(c.t - float(c.firstPhase), float(c.secondPhase)); };
inline constexpr PoseFactor inP1 = [](C c) { return share(c.t, float(c.firstPhase)); };
inline constexpr PoseFactor lunge = [](C c) { return upTo1(1.2f * share(c.t - float(c.firstPhase), float(c.secondPhase))); };

} // namespace zarn::pose_rules

// The rest after a two-handed strike, with the left hand on the grip.
#define ZARN_TWO_HANDED_REST(a)                                                                                 \
    set(a, 2, RHo, V(2, 0, 0)), set(a, 2, RHt, V(0, 0, 0)), set(a, 2, BT, Z, -30), rate(a, 2, 0.03f),        \
        copy(a, every, LHo, RHo), copy(a, every, LHt, RHt), step(a, every, s::hold)

// The downward sweep of a one-handed strike; u grows over the strike.
#define ZARN_DOWNWARD_SWEEP(a, ph, u)                                                                           \
    set(a, ph, HY, X, -30), set(a, ph, RO, X, 0, 0.8f, u),                                                     \
        blend(a, ph, RHt, V(0, -90, -130), V(0, -90, 20), u), blend(a, ph, RHo, V(0, 2, 0), V(-8, 6, 6), u),   \
        set(a, ph, RT, X, 0, -20, u), set(a, ph, RT, Z, 0, -30, u), set(a, ph, BT, Z, 45, -90, u),             \
        set(a, ph, FY, X, 0, 10, u), rate(a, ph, 0.05f)
