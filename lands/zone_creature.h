#pragma once
#include <cstdint>
#include <set>
#include <utility>

#include "core/world_position.h"

// The stored form of a zone's creature: what generation and the lands record
// about a creature before the world's population step makes a live creature
// of it. The zone owns these records.
//
// This is the record as the zone needs it today. The creature's looks
// (`Appearance`, of which generation sets the flag word and the three size
// floats), its equipment and its inventory (filled by equipment generation)
// join it from the creature record when the population code arrives; until
// then nothing fills them.
namespace zarn {

struct ZoneCreature {
    ZoneCreature() = default;
    virtual ~ZoneCreature() = default;

    WorldPosition position;
    float yaw = 0.0f; // degrees
    // 1 hostile, 3 peaceful character, 4 animal or companion, 7 small or
    // object-like creature.
    int32_t kind = 1;
    int32_t race = 4;
    int32_t level = 0;
    int32_t faction = 0;
    int32_t realmSeed = 0;
    uint8_t creatureClass = 0;
    uint8_t specialisation = 0;
    char name[16] = {}; // NUL-terminated
    int32_t behaviourFlags = 0;
    std::set<std::pair<int32_t, int32_t>> homeCells;
    int64_t linkedCreatureId = 0;
    // 0 lets Zone::addCreature choose the zone's next free id.
    int64_t id = 0;
};

} // namespace zarn
