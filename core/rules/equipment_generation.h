#pragma once
#include "core/records/entity_data.h"
#include "core/records/inventory.h"

#include <array>
#include <cstdint>
#include <vector>

// Arms and dresses a creature the world has just made, from its kind, race,
// level, look flags and faction: the eleven equipment items, class and
// specialisation, the special actions its behaviour picks from, summoning,
// and a few life potions for humanoids. Every choice comes from the calling
// thread's C runtime generator in a fixed order, so a zone seeded before the
// call always gets the same gear. Call it once per creature, after its looks:
// the action and summon lists only grow.
namespace zarn {

struct EquipmentTarget {
    uint8_t& classId;
    uint8_t& specialization;
    std::array<Item, kEquipmentSlotCount>& equipment;
    std::vector<int32_t>& specialActions;
    int32_t& summonMode;
    std::vector<int32_t>& summonKinds;
    Inventory& inventory;
};

void generateEquipment(uint8_t kind, int32_t race, int32_t level, uint32_t flags, uint8_t faction,
                       const EquipmentTarget& target);

} // namespace zarn
