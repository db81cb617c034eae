/*
 * Moves a world's changes between its loaded zones, the state in memory and the database. Opening
 * the save loads the stored state into worldState; a zone is then given its entry from there, and
 * its later changes are folded back. saveState writes a whole state out, and a write that fails is
 * reported as a notice. A replica's zones are neither folded nor given saved entries, and its
 * state is not stored.
 */
#include "world/world.h"

#include "core/storage/save_notices.h"
#include "world/state/world_save_file.h"
#include "world/world_state_store.h"
#include "world/zone.h"

namespace zarn {
namespace {

constexpr uint8_t groundItemsSaved = 0x01;
constexpr uint8_t objectsSaved = 0x02;

} // namespace

void World::saveZoneState(Zone& zone)
{
    if (!replica)
        foldZoneChanges(zone, worldState);
}

// A zone without changes makes no entry; an existing entry always takes the
// zone's current edits and counts. (The zone's defeated targets and
// activated activators are the entry's dead count and dead-guard counts.)
void World::foldZoneChanges(const Zone& zone, WorldState& into)
{
    const std::pair<int32_t, int32_t> key{zone.zoneX, zone.zoneY};
    auto found = into.zoneStates.find(key);
    ZoneState* saved = found == into.zoneStates.end() ? nullptr : &found->second;
    // Creates the entry on first use and sets saved, which the later tests read. So once a changed
    // ground list has made an entry, the block edits, counters and defeated targets are written
    // too, even when empty or zero, and no older values outlive them.
    auto entry = [&]() -> ZoneState& {
        if (!saved)
            saved = &into.zoneStates[key];
        return *saved;
    };
    if (zone.groundItemsChanged) {
        entry().groundItems = zone.groundItems;
        // The flag tells an empty list from one never saved: a zone whose last item was taken
        // stores no items with 0x01 set, and applySavedZoneState then clears the generated ones.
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

WorldState World::stateWithLoadedZones()
{
    std::lock_guard zoneGuard(zones_->zoneLock);
    std::lock_guard mainGuard(zones_->mainLock);
    // Folding goes into a copy, so worldState stays as it was and the caller can store the result
    // after both locks are released.
    WorldState snapshot = worldState;
    if (replica)
        return snapshot;
    for (const auto& [key, zone] : zones_->zones)
        if (zone)
            foldZoneChanges(*zone, snapshot);
    return snapshot;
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
    // The edits go in before the index is rebuilt, because rebuildObjectIndex reads block flags to
    // decide whether an object of kind 22 counts as treasure.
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
    // Changes of zones still loaded may not be in worldState yet; stateWithLoadedZones makes a
    // snapshot that has them.
    return saveState(worldState);
}

bool World::saveState(const WorldState& snapshot)
{
    if (replica)
        return false;
    std::string why;
    if (!database.isOpen()) {
        // A world without a name keeps nothing, and needs no save.
        if (name_.empty())
            return false;
        why = "its file " + worldSaveFile(saveFolder, name_) + " cannot be opened";
    } else if (stateSaveBlocked) {
        why = "its saved state cannot be read, nor kept aside to write a new one";
    } else if (!storeWorldState(database, snapshot)) {
        why = database.lastError();
    } else {
        return true;
    }
    noteSaveProblem("The world could not be saved: " + why + ".");
    return false;
}

void World::openSave()
{
    const std::string file = worldSaveFile(saveFolder, name_);
    if (!database.open(file)) {
        noteSaveProblem("The world's save " + file + " cannot be opened: nothing of this world will be saved.");
        return;
    }
    if (!database.damagedKeptAs.empty())
        noteSaveProblem("The world's save " + file + " was damaged: it is kept as " + database.damagedKeptAs +
                        ", and " + std::to_string(database.rowsRecovered) + " of its entries were recovered.");
    loadState();
}

void World::loadState()
{
    if (!database.isOpen())
        return;
    std::string keptAs;
    const WorldStateLoad result = loadStoredWorldState(database, worldState, &keptAs);
    // Both results mean that no copy of the stored blob was made, so saveState must not overwrite
    // it. A refused blob already lies under its backup key and leaves saving open.
    stateSaveBlocked = result == WorldStateLoad::stranded || result == WorldStateLoad::unreadable;
    if (result == WorldStateLoad::refused)
        noteSaveProblem("The world's saved state could not be read: it is kept as \"" + keptAs + "\" in " +
                        worldSaveFile(saveFolder, name_) + ", and the world goes on without it.");
    else if (stateSaveBlocked)
        noteSaveProblem("The world's saved state could not be read: nothing of this world will be saved over it.");
}

} // namespace zarn
