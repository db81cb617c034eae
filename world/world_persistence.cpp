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
    ZoneState& saved = worldState.zoneStates[{zone.zoneX, zone.zoneY}];
    if (zone.groundItemsChanged) {
        saved.groundItems = zone.groundItems;
        saved.stateFlags |= groundItemsSaved;
    }
    if (zone.objectsChanged) {
        saved.objects = zone.objects;
        saved.stateFlags |= objectsSaved;
    }
    saved.blockEdits = zone.blockEdits;
    saved.stateValue = zone.defeatedTargets;
    saved.counters = zone.activatedActivators;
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
    zone.defeatedTargets = saved.stateValue;
    zone.activatedActivators = saved.counters;
}

bool World::saveState()
{
    if (replica || !database.isOpen() || stateSaveBlocked)
        return false;
    return storeWorldState(database, worldState);
}

void World::loadState()
{
    if (!database.isOpen())
        return;
    stateSaveBlocked = loadStoredWorldState(database, worldState) == WorldStateLoad::stranded;
}

} // namespace zarn
