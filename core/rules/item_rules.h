#pragma once
#include "core/records/item.h"
#include "core/math/vector.h"

#include <cstdint>

// What the game derives from an item record: stats scaled by the power factor
// that ties an item to its land, price, class use, colours and presentation
// values, and what unresolved gear becomes for its holder. Nothing here is
// stored; every value is recomputed from the record (and the holder).
namespace zarn {

class Creature;

// The item's rarity when it acts at full strength in land (x, y), else -1.
int rarityInRegion(const Item& item, int32_t cellX, int32_t cellY);
// 2^(r + (xs(modifier) % 1000) / 2000 + upgrades · 0.5 / maxUpgrades).
float powerFactor(const Item& item, const Creature& holder, int upgrades);

float baseWeaponDamage(const Item& item, const Creature& holder);
float weaponDamage(const Item& item, const Creature& holder);
float upgradeDamageBonus(const Item& item, const Creature& holder);

float armorBonus(const Item& item, const Creature& holder);
float resistanceBonus(const Item& item, const Creature& holder);
float hitPointBonus(const Item& item, const Creature& holder);
float regenerationBonus(const Item& item, const Creature& holder);
float criticalBonus(const Item& item, const Creature& holder);
float hasteBonus(const Item& item, const Creature& holder);

float healAmount(const Item& item);
int healDuration(const Item& item); // milliseconds
int goldBagValue(const Item& item);
int artifactSkill(const Item& item); // travel skill index, -1 for non-artifacts
float isVoidStone(const Item& item);

int price(const Item& item); // never below 1
int sellPrice(const Item& item);

bool usableByClass(const Item& item, int classId);

quoral::Vector4f rarityColor(int rarity);
quoral::Vector4f nameColor(const Item& item, int32_t cellX, int32_t cellY);
quoral::Vector4f materialColor(int material, const quoral::Vector4f& base, float amount);
quoral::Vector4f upgradeTint(const Item& item);
quoral::Vector3f glowColor(const Item& item);
float shine(const Item& item);
float opacity(const Item& item);
float modelScale(const Item& item);
Item displayItem(const Item& item);

// A type-30 item becomes concrete gear for the holder's class. For a holder
// without one of the four classes nothing is written to `out`, so callers that
// need a defined result pass a cleared item. Any other item is copied.
void resolveFor(const Item& item, const Creature& holder, Item& out);

} // namespace zarn
