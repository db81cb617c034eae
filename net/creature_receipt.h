#pragma once
#include "core/records/creature.h"

namespace zarn {

// After a received state was applied to a creature: a creature just made,
// or a dead one, is shown where it now is (and carries nothing); any other
// eases over 60 ms from where it was shown toward its new state.
void resetDisplayBlend(Creature& creature, bool created);

} // namespace zarn
