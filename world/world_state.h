#pragma once
#include "core/records/zone_records.h"

#include <cstdint>
#include <map>
#include <set>
#include <utility>

namespace zarn {

// What a host's world has changed since generation and keeps across
// restarts: the clock, the creatures that died, the rewards that were
// dropped, and per zone (x, y) its ground items, objects and block edits.
struct WorldState {
    int32_t dayCount = 0;
    float timeOfDay = 0.0f; // milliseconds
    std::set<int64_t> deadCreatures;
    std::set<int64_t> droppedRewards;
    std::map<std::pair<int32_t, int32_t>, ZoneState> zoneStates;
};

} // namespace zarn
