#include "world/world.h"
#include "world/world_state_store.h"
#include "world/zone.h"

namespace zarn {
namespace {

constexpr uint8_t groundItemsSaved = 0x01;
constexpr uint8_t objectsSaved = 0x02;

} // namespace

void World::saveZoneState(Zone& zone)
{
    if (replica)
        return;
    // A zone without changes makes no entry; an existing entry always takes
    // the zone's current edits and counts. (The zone's defeated targets and
    // activated activators are the entry's dead count and dead-guard counts.)
    const std::pair<int32_t, int32_t> key{zone.zoneX, zone.zoneY};
    auto found = worldState.zoneStates.find(key);
    ZoneState* saved = found == worldState.zoneStates.end() ? nullptr : &found->second;
    auto entry = [&]() -> ZoneState& {
        if (!saved)
            saved = &worldState.zoneStates[key];
        return *saved;
    };
    if (zone.groundItemsChanged) {
        entry().groundItems = zone.groundItems;
        saved->stateFlags |= groundItemsSaved;
    }
    if (zone.objectsChanged) {
        entry().objects = zone.objects;
        saved->stateFlags |= objectsSaved;
    }
    if (!zone.blockEdits.empty() || saved)
        entry().blockEdits = zone.blockEdits;
    if (!zone.activatedActivators.empty() || saved)
        entry().counters = zone.activatedActivators;
    if (zone.defeatedTargets != 0 || saved)
        entry().stateValue = zone.defeatedTargets;
}

void World::applySavedZoneState(Zone& zone) const
{
    if (replica)
        return;
    auto it = worldState.zoneStates.find({zone.zoneX, zone.zoneY});
    if (it == worldState.zoneStates.end())
        return;
    const ZoneState& saved = it->second;
    if (saved.stateFlags & groundItemsSaved) {
        zone.groundItems = saved.groundItems;
        zone.groundItemsChanged = 1;
    }
    if (saved.stateFlags & objectsSaved) {
        zone.objects = saved.objects;
        zone.objectsChanged = 1;
    }
    zone.blockEdits = saved.blockEdits;
    for (const BlockEdit& edit : zone.blockEdits)
        zone.setBlock(edit.x, edit.y, edit.z, edit.newBlock);
    // The saved list may hold other objects than generation placed.
    if (saved.stateFlags & objectsSaved)
        zone.rebuildObjectIndex();
    zone.defeatedTargets = saved.stateValue;
    zone.activatedActivators = saved.counters;
}

bool World::saveState()
{
    return saveState(worldState);
}

bool World::saveState(const WorldState& snapshot)
{
    if (replica || !database.isOpen() || stateSaveBlocked)
        return false;
    return storeWorldState(database, snapshot);
}

void World::loadState()
{
    if (!database.isOpen())
        return;
    stateSaveBlocked = loadStoredWorldState(database, worldState) == WorldStateLoad::stranded;
}

} // namespace zarn
