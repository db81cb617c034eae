#pragma once

#include "core/math/vector.h"

#include <cstdint>

namespace zarn {

class Creature;
class Sprite;

// The target pose of one draw: where every part should be this frame. The
// drawer's smoothed fields move toward the *Target members; the rest are
// used as they are. Angles in degrees and lengths in body units unless said.
struct CreaturePose {
    float legSwing = 0;    // radians; the body turns by half of it
    float legSwingRaw = 0; // radians, before the late damping: legs, bob, foot raise
    bool running = false;
    bool kick = false;
    float leftLegAngle = 0, rightLegAngle = 0;
    float footYaw = 0;
    float leftFootLift = 0, rightFootLift = 0;
    quoral::Vector3f leftHandPosition, rightHandPosition;
    quoral::Vector3f leftHandRotation, rightHandRotation; // applied z, then y, then x
    quoral::Vector3f leftUpperArmPoint, rightUpperArmPoint;
    quoral::Vector3f leftFootPosition, rightFootPosition;
    quoral::Vector3f headPosition;
    quoral::Vector3f tailPosition;
    float leftItemScale = 0, rightItemScale = 0;
    Sprite* quiverModel = nullptr; // not owned
    quoral::Vector3f leftHandOffsetTarget, rightHandOffsetTarget;
    quoral::Vector3f leftHandTurnTarget, rightHandTurnTarget;
    quoral::Vector3f bodyTurnTarget, rootTurnTarget;
    quoral::Vector3f bodyOffsetTarget, headOffsetTarget, rootOffsetTarget;
    float headPitchTarget = 0, headRollTarget = 0, headYawTarget = 0;
    float tailTurnXTarget = 0, tailTurnZTarget = 0;
    float leanTarget = 0, footPitchTarget = 0, pivotHeightTarget = 0;
    float smoothingRate = 0.01f;
};

// What the movement step keeps of a creature's gait and what its controller
// asks for; the pose reads them alongside the creature's networked state.
struct CreatureGait {
    float walkAmplitude = 0;
    float walkPhase = 0;          // radians
    quoral::Vector3f movementInput; // x and y steer
};

// How a creature is shown this frame beyond its networked state: the
// display angles eased toward its simulated ones, how far below its display
// height it is drawn, where it looks, and its gait.
struct CreatureDisplay {
    float pitch = 0, roll = 0, yaw = 0; // degrees
    float verticalOffset = 0;           // blocks, taken from the height
    float lookPitch = 0;                // degrees
    CreatureGait gait;
};

// The display the creature's own state gives: its eased angles, the step
// offset that lowers it, and its walk cycle. The creature keeps no look
// pitch or movement input of its own, so those stay at rest.
CreatureDisplay displayOf(const Creature& creature);

// The pose every creature starts from before its animation: walk cycle,
// hands, feet, lean and the prone posture, from its looks, gear and state.
// `animation` and `animationTime` are the drawer's. The quiver on the back
// is left to the drawer, which owns the models.
CreaturePose basePose(const Creature& creature, const CreatureGait& gait, int32_t animation,
                      float animationTime);

} // namespace zarn

namespace zarn {

class CreatureDrawer;

// The changes made after the animation pose: the kick, stun, climbing,
// torch, sprint lean, the open and closed states of gates, chests, levers
// and cages, and crawling. Sets the drawer's `animationTime` to 0 while no
// animation plays.
void adjustPose(const Creature& creature, const CreatureGait& gait, CreatureDrawer& drawer,
                CreaturePose& pose);

} // namespace zarn

namespace zarn {

// Moves the drawer's kept pose toward the pose's targets at the pose's rate,
// the same fraction for every field whatever the frame rate, then adds the
// smoothed hand turns and offsets to the pose's hands and upper arms.
void smoothTowardPose(CreatureDrawer& drawer, CreaturePose& pose, float elapsedMs);

} // namespace zarn
