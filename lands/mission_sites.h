#pragma once
#include <cstdint>

#include "core/records/item.h"
#include "worldgen/places/place_kind.h"

// What stands at a mission's place, chosen by the region alone.
namespace zarn {

// The machine of a mana site: 239 ManaPump, 240 ManaInductor, 241 ManaGenerator.
int32_t manaMachineKind(int32_t rx, int32_t ry);

// The monster of a kind-16 mission: a sea crab on an island or beach, else
// one of thirteen (the cyclops counts twice).
int32_t monsterKind(int32_t rx, int32_t ry, PlaceKind place);

// The collectible a place holds (type 22; a Tree's are subtypes 48 and 49,
// every other place's 27 and 28), tagged with the land's cell and with the
// mission's level as its rarity.
Item placeCollectibleItem(PlaceKind place, int32_t rx, int32_t ry, int32_t level,
                          const int32_t landCell[2]);

} // namespace zarn
