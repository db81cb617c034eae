#include "render/creatures/creature_pose.h"

#include "core/records/creature.h"

namespace zarn {

CreatureDisplay displayOf(const Creature& creature) {
    CreatureDisplay display;
    display.yaw = creature.entity.rotation[2];
    return display;
}

} // namespace zarn
