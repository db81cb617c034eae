#pragma once

#include "core/math/vector.h"

#include <cstdint>
#include <span>

namespace zarn {

class Creature;
class CreatureDrawer;
class SpriteManager;
struct CreaturePose;

// What one animation rule reads and writes: the creature and its drawer,
// the pose being built, and the timing of the creature's current action.
struct AnimationPoseContext {
    Creature& creature;
    CreatureDrawer& drawer;
    CreaturePose& pose;
    const Creature* mount;
    const SpriteManager& models;
    float t;            // the drawer's animation time, ms
    float actionTime;   // the creature's own action time, ms
    int32_t firstPhase, secondPhase, recovery, duration; // ms
    int32_t comboStep;  // 0, 1 or 2
    bool twoHanded;
};

using PoseCondition = bool (*)(const AnimationPoseContext&);
using PoseFactor = float (*)(const AnimationPoseContext&);
using PoseStep = void (*)(AnimationPoseContext&);

// The pose fields a rule may touch. Scalars use the x component only.
enum class PoseField : uint8_t {
    RightHandOffset, LeftHandOffset, RightHandTurn, LeftHandTurn,
    RightHand, LeftHand, RightUpperArm, LeftUpperArm,
    BodyTurn, BodyOffset, RootTurn, RootOffset, HeadOffset,
    LeftFoot, RightFoot,
    HeadPitch, HeadRoll, HeadYaw, TailTurnX, TailTurnZ,
    FootPitch, FootYaw, Pivot, Rate,
    Head, // pitch, roll and yaw together
};

enum class PoseOp : uint8_t {
    Set,  // field = base + factor × scale
    Add,  // field += base + factor × scale
    Copy, // field = the field `from`
    Step, // run `step`
};

// Which components of a vector field a rule touches.
inline constexpr uint8_t kPoseX = 1, kPoseY = 2, kPoseZ = 4, kPoseXYZ = 7;

// One line of an animation: in phase `phase` (kEveryPhase: whichever phase
// applies) and when `when` holds (null: always), change one field.
struct PoseRule {
    int16_t animation;
    int8_t phase;
    PoseCondition when;
    PoseField field;
    uint8_t components;
    PoseOp op;
    quoral::Vector3f base;
    quoral::Vector3f scale{};
    PoseFactor factor = nullptr;
    PoseField from = PoseField::Rate;
    PoseStep step = nullptr;
};

inline constexpr int8_t kEveryPhase = -1;

// One phase of an animation: it applies when `holds` does (null: always)
// and no earlier phase of the same animation held.
struct PosePhase {
    int16_t animation;
    int8_t phase;
    PoseCondition holds;
};

std::span<const PosePhase> combatPosePhases();
std::span<const PoseRule> combatPoseRules();
std::span<const PosePhase> creaturePosePhases();
std::span<const PoseRule> creaturePoseRules();

} // namespace zarn
