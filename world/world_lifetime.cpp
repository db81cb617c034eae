/*
 * Sets up a world's noise and pet tables and its creature AI, and at its end folds each loaded
 * zone's changes into the world state before freeing it. The lock methods forward to the locks
 * kept beside the zone map.
 */
#include "world/world.h"

#include "core/random/simplex_noise.h"
#include "world/ai/creature_ai.h"
#include "world/creatures/pet_kinds.h"
#include "world/zone.h"

namespace zarn {

World::World(SpriteManager* sprites) : spriteManager(sprites)
{
    initNoiseTables();
    petKinds = petKindList();
    petFoodByKind = petFoodDropTable();
    creatureAI = std::make_unique<CreatureAI>(*this);
}

World::~World()
{
    creatures.clear();
    creaturesById.clear();
    obstacles.clear();
    localPlayer = nullptr;
    ZoneMap& zones = zones_->zones;
    for (auto& [key, zone] : zones) {
        if (!zone)
            continue;
        // Reads the zone's lists, so it must precede the delete.
        saveZoneState(*zone);
        delete zone;
    }
    // WorldZones deletes whatever its map still holds, so no freed pointer may stay there.
    zones.clear();
}

void World::lock() { mainMutex().lock(); }
void World::unlock() { mainMutex().unlock(); }
void World::lockZones() { zones_->zoneLock.lock(); }
void World::unlockZones() { zones_->zoneLock.unlock(); }
RecursiveMutex& World::mainMutex() { return zones_->mainLock; }
std::recursive_mutex& World::zoneMutex() { return zones_->zoneLock; }
std::mutex& World::blockEditMutex() { return zones_->blockEditLock; }

} // namespace zarn
