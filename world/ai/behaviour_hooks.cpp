#include "world/ai/creature_ai.h"

// The behaviours the decision chooses between. Until each is written it
// declines, so the decision falls through to the next one.
namespace zarn {

bool CreatureAI::fight(Creature&, CreatureAIState&, int32_t) { return false; }
bool CreatureAI::followCarrier(Creature&, CreatureAIState&) { return false; }
bool CreatureAI::followGroup(Creature&, CreatureAIState&) { return false; }
bool CreatureAI::wander(Creature&, CreatureAIState&, int32_t) { return false; }
bool CreatureAI::mirrorLeader(Creature&, CreatureAIState&) { return false; }
bool CreatureAI::supportLeader(Creature&, CreatureAIState&) { return false; }
bool CreatureAI::attachToHostile(Creature&, CreatureAIState&) { return false; }

} // namespace zarn
