#pragma once
#include <cstdint>

#include "core/records/item.h"

// A random weapon or piece of armour of a rarity, for a character class
// (1 Warrior, 2 Ranger, 3 Mage, 4 Rogue) or for any class (any other
// value). Candidates are collected, each with its own drawn modifier, and
// one is picked; the draws come from the calling thread's generator in a
// fixed order, so a seeded caller gets the same item every time. The world
// is taken for the callers' sake and not used. The item's land is (0, 0).
namespace zarn {

class World;

Item generateRandomArmor(const World& world, uint8_t rarity, int32_t classId, bool plain);
Item generateRandomWeapon(const World& world, uint8_t rarity, int32_t classId);

} // namespace zarn
