#include "world/world.h"

// The steps of the tick whose work belongs to the simulation around it:
// interactions, population,
// pets, the players' surroundings and missions. Until each is
// written it does nothing, and the tick keeps its order around it.
namespace zarn {

void World::updateNearPlayer(float) {}
void World::populateZones() {}
void World::updatePets() {}
void World::processInteractions(Creature&, float) {}
void World::updateMissions() {}

} // namespace zarn
