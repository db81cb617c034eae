/*
 * Copies a creature's own eased rotation, step offset and walk cycle into a fresh display value,
 * reading rotation elements 0, 1 and 2 as pitch, roll and yaw.
 */
#include "render/creatures/creature_pose.h"

#include "core/records/creature.h"

namespace zarn {

CreatureDisplay displayOf(const Creature& creature) {
    CreatureDisplay display;
    display.pitch = creature.displayRotation[0];
    display.roll = creature.displayRotation[1];
    display.yaw = creature.displayRotation[2];
    display.verticalOffset = creature.stepOffset;
    display.gait.walkAmplitude = creature.walkWeight;
    display.gait.walkPhase = creature.walkPhase;
    return display;
}

} // namespace zarn
