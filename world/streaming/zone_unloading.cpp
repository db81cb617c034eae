/*
 * Takes zones out of the world and settles the changes collected for those that stay. Unloading
 * unlinks zones from the map under both locks, saves their state and deletes them with neither
 * lock held. Where both locks are held, the zone lock is taken before the main lock, and that
 * order must be kept or two threads can block each other. undoLocalBlockEdits puts edited blocks
 * back, and publishZoneChanges turns the change sets into world updates and empties them.
 */
#include "core/rules/action_ids.h"
#include "world/world.h"
#include "world/work_signal.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "platform/clock/millisecond_clock.h"
#include "world/zone.h"

namespace zarn {

// Hands the zone over to the caller, who must hold both locks and delete it later. Null means the
// key was absent or its entry held no zone.
Zone* World::unlinkZone(ZoneKey key)
{
    ZoneMap& zones = zones_->zones;
    auto it = zones.find(key);
    if (it == zones.end())
        return nullptr;
    Zone* zone = it->second;
    zones.erase(it);
    if (zone) {
        saveZoneState(*zone);
        // The change sets must not outlive the zone.
        changedItemZones.erase(zone);
        changedObjectZones.erase(zone);
    }
    return zone;
}

bool World::unloadFarthestZone(int32_t r)
{
    int32_t px = 0;
    int32_t py = 0;
    {
        // The main lock is given back before the zone lock is taken; holding on to it would
        // reverse the lock order.
        std::lock_guard mainGuard(zones_->mainLock);
        if (!localPlayer)
            return false;
        px = fixedToZone(localPlayer->entity.position.x);
        py = fixedToZone(localPlayer->entity.position.y);
        // The game streams zones around a flight's destination while the
        // player flies to a flight point: those are the ones it must keep.
        if (localPlayer->entity.action == actionFlightToPoint) {
            px = fixedToZone(fixedFromInt(localPlayer->entity.cellMark[0]));
            py = fixedToZone(fixedFromInt(localPlayer->entity.cellMark[1]));
        }
    }
    Zone* unloaded = nullptr;
    {
        std::lock_guard zoneGuard(zones_->zoneLock);
        const double reach = static_cast<double>(r);
        // Only zones farther than r are candidates: with r 4, one at 4 and 0 scores 16 and stays,
        // one at 4 and 1 scores 17 and may go.
        double bestScore = reach * reach;
        ZoneKey best = 0;
        bool found = false;
        for (const auto& [key, zone] : zones_->zones) {
            if (!zone)
                continue;
            // In 64 bits: zone indexes far apart must not wrap.
            const int64_t dx = int64_t{px} - zone->zoneX;
            const int64_t dy = int64_t{py} - zone->zoneY;
            // A zone beyond 2r on either axis counts as 4r², so a nearer zone
            // with a larger distance can go first.
            double score;
            // With r 4, a zone 9 away on one axis scores 64, while one at 8 and 8 scores 128 and
            // leaves first.
            if (std::llabs(dx) > 2 * int64_t{r} || std::llabs(dy) > 2 * int64_t{r})
                score = 4.0 * reach * reach;
            else
                score = static_cast<double>(dx) * static_cast<double>(dx)
                    + static_cast<double>(dy) * static_cast<double>(dy);
            if (score > bestScore) {
                bestScore = score;
                best = key;
                found = true;
            }
        }
        if (found) {
            std::lock_guard mainGuard(zones_->mainLock);
            unloaded = unlinkZone(best);
        }
    }
    // Nobody can reach the zone any more: it is deleted outside both locks.
    delete unloaded;
    return unloaded != nullptr;
}

bool World::unloadZonesExcept(const std::set<std::pair<int32_t, int32_t>>& keep)
{
    // The keys are gathered first, because unlinkZone erases from the map being walked. A zone
    // that has gone by the time its turn comes gives null, and deleting null does nothing.
    std::vector<ZoneKey> leaving;
    {
        std::lock_guard zoneGuard(zones_->zoneLock);
        for (const auto& [key, zone] : zones_->zones) {
            if (zone && !keep.contains({zone->zoneX, zone->zoneY}))
                leaving.push_back(key);
        }
    }
    for (ZoneKey key : leaving) {
        Zone* zone = nullptr;
        {
            std::lock_guard zoneGuard(zones_->zoneLock);
            std::lock_guard mainGuard(zones_->mainLock);
            zone = unlinkZone(key);
        }
        delete zone;
    }
    return true;
}

void World::unloadAllZones()
{
    ZoneMap moved;
    {
        // Both locks: the map changes, and the tick reads it under the main
        // lock alone.
        std::lock_guard zoneGuard(zones_->zoneLock);
        std::lock_guard mainGuard(zones_->mainLock);
        // Swapping empties the map at once, so the saves below can take the main lock for one zone
        // at a time.
        moved.swap(zones_->zones);
        for (auto& [key, zone] : moved) {
            changedItemZones.erase(zone);
            changedObjectZones.erase(zone);
        }
    }
    for (auto& [key, zone] : moved) {
        if (!zone)
            continue;
        {
            std::lock_guard mainGuard(zones_->mainLock);
            saveZoneState(*zone);
        }
        delete zone;
    }
}

void World::undoLocalBlockEdits()
{
    const int32_t now = static_cast<int32_t>(platform::clock::millisecondClock());
    for (auto& [key, zone] : zones_->zones) {
        if (!zone)
            continue;
        zone->needsHostData = 1;
        if (zone->blockEdits.empty())
            continue;
        {
            std::lock_guard edit(zones_->blockEditLock);
            // Last entry first, so a block listed twice ends with the old block of its first
            // entry: old blocks A, then B, are put back as B, then A.
            for (auto e = zone->blockEdits.rbegin(); e != zone->blockEdits.rend(); ++e)
                zone->setBlock(e->x, e->y, e->z, e->oldBlock);
        }
        std::printf("undo %zu changes\n", zone->blockEdits.size());
        std::fflush(stdout);
        zone->blockEdits.clear();
        zone->meshRebuildRequested = 1;
        zone->meshRequestTime = now;
        meshWork().note();
    }
}

void World::publishZoneChanges()
{
    for (Zone* zone : changedItemZones) {
        zone->groundItemsChanged = 1;
        worldUpdate.groundItemUpdates.emplace_back(*zone);
    }
    for (Zone* zone : changedObjectZones) {
        zone->objectsChanged = 1;
        worldUpdate.objectUpdates.emplace_back(*zone);
    }
    {
        // Object blocks are marked under the same lock that undoLocalBlockEdits holds while it
        // writes blocks. The marking still needs the set of changed zones, so the sets are cleared
        // only afterwards.
        std::lock_guard edit(zones_->blockEditLock);
        for (Zone* zone : changedObjectZones)
            zone->markObjectBlocks();
    }
    changedItemZones.clear();
    changedObjectZones.clear();
}

} // namespace zarn
