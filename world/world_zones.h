#pragma once
#include <cstdint>
#include <mutex>
#include <unordered_map>

#include "core/threads/annotated_mutex.h"
#include "world/zone_key.h"

namespace zarn {

class Zone;

using ZoneMap = std::unordered_map<ZoneKey, Zone*>;

// The loaded zones of a world and what the zone request needs besides them.
// Kept apart from the world's landscape so the world stays movable and the
// landscape code never sees a lock.
struct WorldZones {
    WorldZones();
    ~WorldZones(); // deletes every zone of the map
    WorldZones(const WorldZones&) = delete;
    WorldZones& operator=(const WorldZones&) = delete;

    // Taken zone lock first when both are needed. Re-entrant, as the game's
    // critical sections are.
    std::recursive_mutex zoneLock; // the zone map
    RecursiveMutex mainLock; // creatures, the id map, the tick
    // Held, besides the main lock, by every edit of a loaded zone's blocks
    // that is made without the zone lock, so that a reader holding only the
    // zone lock (the creature AI's path work) never sees a column half
    // rewritten or moved. Taken last: nothing is locked while it is held.
    std::mutex blockEditLock;
    ZoneMap zones;                 // owned zones
};

} // namespace zarn
