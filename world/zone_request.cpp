#include <algorithm>
#include <vector>

#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include "core/random/crt_random.h"
#include "world/work_signal.h"
#include "world/world.h"
#include "world/world_zones.h"
#include "world/zone.h"

namespace zarn {

WorldZones::WorldZones() = default;

WorldZones::~WorldZones()
{
    for (auto& [key, zone] : zones)
        delete zone;
}

Zone* World::findZone(int32_t zx, int32_t zy) const
{
    // The caller holds the zone lock or the main lock: the map changes only
    // while both are held, so either keeps it still. Taking the zone lock
    // here would invert the lock order for callers inside the tick.
    auto it = zones_->zones.find(zoneKey(zx, zy));
    return it == zones_->zones.end() ? nullptr : it->second;
}

namespace {

Zone* findZoneLocked(World& world, int32_t zx, int32_t zy)
{
    std::lock_guard zoneGuard(world.zoneMutex());
    return world.findZone(zx, zy);
}

} // namespace

Zone* World::generateZone(int32_t zx, int32_t zy)
{
    // One zone from start to end with no other task's draws in between.
    uint32_t seed = static_cast<uint32_t>(zy) * 1024u + static_cast<uint32_t>(worldSalt())
        + static_cast<uint32_t>(zx);
    zarn::srand(seed);
    auto* zone = new Zone(this, zx, zy);
    zone->generate();
    return zone;
}

Zone* World::insertZone(Zone* zone)
{
    std::lock_guard zoneGuard(zones_->zoneLock);
    std::lock_guard mainGuard(zones_->mainLock);
    auto [it, inserted] = zones_->zones.try_emplace(zoneKey(zone->zoneX, zone->zoneY), zone);
    if (!inserted && it->second != nullptr) {
        // Another thread generated the same zone meanwhile: keep the one
        // already published, which others may hold.
        delete zone;
        return it->second;
    }
    // The saved changes are laid over the zone only now, under both locks:
    // taken earlier, they could miss what an unload of the same zone saved
    // while this one was generating, and its next unload would then write
    // over them.
    applySavedZoneState(*zone);
    it->second = zone;
    meshWork().note();
    return zone;
}

Zone* World::getOrGenerateZone(int32_t zx, int32_t zy)
{
    if (Zone* loaded = findZoneLocked(*this, zx, zy))
        return loaded;
    return insertZone(generateZone(zx, zy));
}

void World::generateZones(const std::vector<GridPoint>& zoneCoordinates)
{
    std::vector<GridPoint> missing;
    for (GridPoint z : zoneCoordinates) {
        if (!findZoneLocked(*this, z.x, z.y)
            && std::find(missing.begin(), missing.end(), z) == missing.end())
            missing.push_back(z);
    }
    tbb::parallel_for(size_t(0), missing.size(), size_t(1), [&](size_t i) {
        // Isolation keeps work stealing from running another zone's task on
        // this thread in the middle of this zone's draws.
        tbb::this_task_arena::isolate([&] {
            insertZone(generateZone(missing[i].x, missing[i].y));
        });
    });
}

WorldZones& World::zoneStore()
{
    return *zones_;
}

} // namespace zarn
