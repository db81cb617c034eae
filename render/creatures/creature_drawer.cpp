/*
 * Runs one creature's draw as a fixed sequence over two pieces of state: the drawer, which
 * persists between frames, and a pose built afresh in each call. Models are chosen first, then the
 * pose is built and adjusted, then the drawer's kept fields are eased toward it. The frames and
 * the parts come last because they read those eased fields.
 */
#include "render/creatures/creature_drawer.h"

#include "core/records/creature.h"
#include "platform/clock/millisecond_clock.h"
#include "render/creatures/animation_pose.h"
#include "render/creatures/climbing_stalk.h"
#include "render/creatures/creature_body_parts.h"
#include "render/creatures/creature_frame.h"
#include "render/creatures/creature_models.h"
#include "render/creatures/creature_pose.h"
#include "render/creatures/creature_roll.h"
#include "render/creatures/dazed_birds.h"

namespace zarn {

// Every other member starts at zero (vectors default to zero) and every
// matrix at identity through its initialisers.
CreatureDrawer::CreatureDrawer(Creature& drawnCreature) : creature(&drawnCreature) {}

void CreatureDrawer::draw(gfx::DrawList& list, SpriteManager& models, float elapsedMs,
                          const quoral::Vector4f& colour, float alpha, const int64_t* originOffsetX,
                          const int64_t* originOffsetY, Creature* mount, const CreatureDisplay& display) {
    Creature& drawnCreature = *creature;
    drawClimbingStalk(list, models, drawnCreature, *originOffsetX, *originOffsetY, display.yaw, alpha);
    drawn = 1;
    lastOffsetX = *originOffsetX;
    lastOffsetY = *originOffsetY;
    Sprite* headItem = chooseCreatureModels(drawnCreature, models, *this);
    CreaturePose pose = basePose(drawnCreature, display.gait, animation, animationTime);
    // Has to follow both calls above: it writes into the new pose and clears the left item model
    // that chooseCreatureModels may just have set.
    carryArrowsOnBack(drawnCreature, models, *this, pose);
    poseAnimation(drawnCreature, *this, models, mount, pose);
    adjustPose(drawnCreature, display.gait, *this, pose);
    // The pose's targets must be final by here; a target changed later would have no effect on
    // this draw.
    smoothTowardPose(*this, pose, elapsedMs);
    moveAndDrawBirds({list, models, drawnCreature, *this, display, elapsedMs, *originOffsetX, *originOffsetY});
    const CreatureRoll roll = creatureRoll(drawnCreature, display.gait);
    // Added after the smoothing, so the raise shows at once in full instead of easing in.
    raiseHandsForRoll(drawnCreature, roll, pose);
    const quoral::Matrix root = creatureRootMatrix(drawnCreature, *this, display, roll, *originOffsetX,
                                                   *originOffsetY, platform::clock::millisecondClock());
    drawBodyParts({list, models, drawnCreature, *this, pose, display, root, creatureBob(drawnCreature, pose), headItem,
                   colour, alpha, elapsedMs, *originOffsetX, *originOffsetY});
}

} // namespace zarn
