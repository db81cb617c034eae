#include "world/world.h"

// The steps of the tick whose work belongs to the simulation around it:
// interactions and pets. Until each is
// written it does nothing, and the tick keeps its order around it.
namespace zarn {

void World::updatePets() {}
void World::processInteractions(Creature&, float) {}

} // namespace zarn
