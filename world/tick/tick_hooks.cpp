#include "world/world.h"

// The steps of the tick whose work belongs to the simulation around it:
// movement, actions, conditions, interactions, projectiles, population,
// pets, deaths, the players' surroundings and missions. Until each is
// written it does nothing, and the tick keeps its order around it.
namespace zarn {

void World::updateNearPlayer(float) {}
void World::populateZones() {}
void World::processDeadCreatures(float) {}
void World::updatePets() {}
void World::moveCreature(Creature&, float) {}
void World::updateCreatureAction(Creature&, float) {}
void World::processInteractions(Creature&, float) {}
void World::updateConditions(Creature&, float) {}
void World::updateProjectiles(float) {}
void World::updateMissions() {}
bool World::isObjectNearLocalPlayer(uint32_t, bool) const { return false; }

} // namespace zarn
