/*
 * Builds zone updates by copying a zone's list, and hands one batch of world events over to
 * another without copying its entries.
 */
#include "world/world_update.h"

#include "world/zone.h"

namespace zarn {
namespace {

template <typename T>
void takeOverBatchList(std::vector<T>& to, std::vector<T>& from)
{
    // Clearing first means the source receives an empty list, not the old entries.
    to.clear();
    to.swap(from);
}

} // namespace

ZoneGroundItemsUpdate::ZoneGroundItemsUpdate(const Zone& zone)
    : zoneX(zone.zoneX), zoneY(zone.zoneY), groundItems(zone.groundItems)
{
}

ZoneObjectsUpdate::ZoneObjectsUpdate(const Zone& zone)
    : zoneX(zone.zoneX), zoneY(zone.zoneY), objects(zone.objects)
{
}

void WorldUpdate::swap(WorldUpdate& other)
{
    // Without this, clearing the target would wipe the batch itself.
    if (&other == this)
        return;
    takeOverBatchList(hits, other.hits);
    takeOverBatchList(sounds, other.sounds);
    takeOverBatchList(particleBursts, other.particleBursts);
    takeOverBatchList(blockChanges, other.blockChanges);
    // The count must travel with blockChanges: with 3 of 5 changes recorded, the receiver still
    // has 2 to record and the source restarts at 0.
    blockChangesRecorded = other.blockChangesRecorded;
    other.blockChangesRecorded = 0;
    takeOverBatchList(projectiles, other.projectiles);
    takeOverBatchList(groundItemUpdates, other.groundItemUpdates);
    takeOverBatchList(objectUpdates, other.objectUpdates);
    takeOverBatchList(syncedZones, other.syncedZones);
    takeOverBatchList(itemPickups, other.itemPickups);
    takeOverBatchList(kills, other.kills);
    takeOverBatchList(feats, other.feats);
    takeOverBatchList(threats, other.threats);
    takeOverBatchList(statusEffects, other.statusEffects);
    takeOverBatchList(newDays, other.newDays);
    takeOverBatchList(greetings, other.greetings);
    takeOverBatchList(notices, other.notices);
}

} // namespace zarn
