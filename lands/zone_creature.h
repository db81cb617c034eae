#pragma once
#include <array>
#include <cstdint>
#include <limits>
#include <set>
#include <utility>
#include <vector>

#include "core/records/appearance.h"
#include "core/records/entity_data.h"
#include "core/records/inventory.h"
#include "core/records/item.h"
#include "core/math/world_position.h"

// The stored form of a zone's creature: what generation and the lands record
// about a creature before the world's population step makes a live creature
// of it. The zone owns these records.
//
// The record with its defaults; the lands' population code fills it.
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
    // The race named with the faction and realm seed; −1 none.
    int32_t factionNameRace = -1;
    int32_t realmSeed = 0;
    uint8_t creatureClass = 0;
    uint8_t specialisation = 0;
    char name[16] = {}; // NUL-terminated
    Appearance appearance; // generation sets the flag word and the sizes
    std::array<Item, kEquipmentSlotCount> equipment{};
    Inventory inventory;
    // What the equipment generation adds besides the gear: the special
    // moves, and how and what the creature summons.
    std::vector<int32_t> specialActions;
    int32_t summonMode = 0;
    std::vector<int32_t> summonKinds;
    // The AI flag word that selects the creature's behaviours.
    int32_t behaviourFlags = 0;
    // 16-block cells the creature guards: its death is counted for them.
    std::set<std::pair<int32_t, int32_t>> guardedCells;
    // The creature this one belongs to (a follower's leader, a horse's
    // rider, an object's keeper); becomes the live creature's carrier.
    int64_t linkedCreatureId = 0;
    // 0 lets Zone::addCreature choose the zone's next free id.
    int64_t id = 0;
    uint8_t progress = 0;
    // 138: arrives descending from the sky.
    uint8_t initialAction = 0;
    // The region whose place the creature belongs to.
    std::pair<int32_t, int32_t> homeRegion{std::numeric_limits<int32_t>::max(),
                                           std::numeric_limits<int32_t>::max()};
    // Ids spawned together with it.
    std::set<int64_t> groupIds;
    // Conditions of its spawning: so many dead counted creatures around it
    // (0 none), interactive objects of these cells closed, these ids dead,
    // an arena master at this (odd) wave (0 none).
    int32_t requiredKills = 0;
    std::set<std::pair<int32_t, int32_t>> closedObjectCells;
    std::vector<int64_t> prerequisiteIds;
    int32_t arenaWave = 0;

    // Looks for the race, then gear, class and inventory for the kind,
    // race, level, look flags and faction. Both draw from the calling
    // thread's generator, so creators call it at one fixed point. `team`
    // adds the team bit on the looks that take it.
    void outfit(bool team = false);
};

} // namespace zarn
