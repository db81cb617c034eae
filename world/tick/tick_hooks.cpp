#include "world/world.h"

// The steps of the tick whose work belongs to the simulation around it:
// interactions, loot, population,
// pets, deaths, the players' surroundings and missions. Until each is
// written it does nothing, and the tick keeps its order around it.
namespace zarn {

void World::updateNearPlayer(float) {}
void World::populateZones() {}
void World::processDeadCreatures(float) {}
void World::updatePets() {}
void World::processInteractions(Creature&, float) {}
void World::updateMissions() {}
void World::dropLoot(Creature&) {}
void World::dropRewards(const WorldPosition&, int32_t) {}

} // namespace zarn
