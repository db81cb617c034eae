#pragma once

#include "render/creatures/animation_pose_rules.h"

// Pose steps that several animations share, and the few poses that choose
// between hands and models rather than set fields.
namespace zarn::pose_steps {

void grip(AnimationPoseContext& c);        // both hands on one weapon
void hold(AnimationPoseContext& c);        // left hand just under the right
void ready(AnimationPoseContext& c);       // weapon raised before the body
void guard(AnimationPoseContext& c);
void shieldGuard(AnimationPoseContext& c); // a guard that shows the shield's face
void sway(AnimationPoseContext& c);        // hands drifting while winding up
void idleHands(AnimationPoseContext& c);
void kick(AnimationPoseContext& c);
void end(AnimationPoseContext& c);         // the animation is over
void stopWalk(AnimationPoseContext& c);    // the walk cycle stands still
void drawBow(AnimationPoseContext& c);
void aimBow(AnimationPoseContext& c);

} // namespace zarn::pose_steps
