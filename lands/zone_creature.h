#pragma once
#include <array>
#include <cstdint>
#include <set>
#include <utility>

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
    int32_t realmSeed = 0;
    uint8_t creatureClass = 0;
    uint8_t specialisation = 0;
    char name[16] = {}; // NUL-terminated
    Appearance appearance; // generation sets the flag word and the sizes
    std::array<Item, kEquipmentSlotCount> equipment{};
    Inventory inventory;
    int32_t behaviourFlags = 0;
    std::set<std::pair<int32_t, int32_t>> homeCells;
    int64_t linkedCreatureId = 0;
    // 0 lets Zone::addCreature choose the zone's next free id.
    int64_t id = 0;
};

} // namespace zarn
