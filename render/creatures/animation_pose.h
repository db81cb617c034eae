#pragma once

#include "render/creatures/animation_pose_rules.h"

namespace zarn {

// Shapes the pose by the drawer's current animation, on top of the base
// pose: targets, hand and foot moves, the smoothing rate, held models, and
// for animations that end themselves, the drawer's animation back to 0.
// `mount` is the creature ridden, or null.
void poseAnimation(Creature& creature, CreatureDrawer& drawer, const SpriteManager& models,
                   const Creature* mount, CreaturePose& pose);

// Applies the rules of one animation to an already gathered context.
void applyAnimationRules(AnimationPoseContext& context, int32_t animation);

// One component (0 x, 1 y, 2 z; scalars take 0) of a pose field.
float poseValue(CreaturePose& pose, PoseField field, int component);

} // namespace zarn
