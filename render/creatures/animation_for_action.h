#pragma once

#include <cstdint>

namespace zarn {

class Creature;

// The animation the drawer plays for a creature's current action: a fixed
// table on the action id, a few actions chosen by what the creature holds,
// and the exhausted stagger (61) over any action. Unlisted actions give 0.
int32_t animationForAction(const Creature& creature);

// The table alone, for actions whose animation does not depend on equipment.
int32_t animationForActionId(int32_t action);

} // namespace zarn
