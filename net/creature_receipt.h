#pragma once
#include "core/records/creature.h"
#include "core/storage/byte_buffer.h"

namespace zarn {

// A received creature state, on the host (a friend's own creature) as on the
// client (every creature its host sends). The delta is read over the state
// as it is and then held to what the world can hold: a float that is not
// finite is replaced by the last good value of that float (the one held
// before the delta), positions are kept within the world's block range and
// speeds (velocity, movement and push) below the fastest the world moves
// anything, the ground speed factor within what any ground gives, the
// carried light's reach within what a skill gives. The delta itself still
// sends what the sender has, a NaN included: only what the receiving game
// applies is held. Answers the state as it was before, the last good one.
EntityData applyReceivedDelta(ByteBuffer& delta, EntityData& state);

// The holding step alone, over a state a delta was read into; `lastGood` is
// the state before, already held.
void holdReceivedState(EntityData& received, const EntityData& lastGood);

// After a received state was applied to a creature: a creature just made,
// or a dead one, is shown where it now is (and carries nothing); any other
// eases over 60 ms from where it was shown toward its new state.
void resetDisplayBlend(Creature& creature, bool created);

} // namespace zarn
