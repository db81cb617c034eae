#pragma once
#include "core/records/inventory.h"
#include "core/records/item.h"
#include "world/trade/formula.h"

#include <cstdint>
#include <vector>

// The rules of the item lists and clicks that stand on their own: which
// crafting tab a recipe goes to, the class equipment recipes, how often a
// recipe can be made, where a clicked item is worn, and the crafting bonus.
namespace zarn::item_rules {

// The crafting tab of a known recipe's product, -1 when it is not listed.
int32_t craftingTabFor(const Item& product);

// The products of the class equipment recipes for rarity i, in order, each
// with the tab it goes to (0 weapons, 1 armour, 2 jewels). Draws from the
// calling thread's generator, which the caller seeds.
struct ClassRecipe {
    int32_t tab;
    Item product;
};
std::vector<ClassRecipe> classRecipes(int32_t classId, uint8_t rarity, int32_t landX, int32_t landY);
// The seed of rarity i's class recipes in a land.
uint32_t classRecipeSeed(int32_t landX, int32_t landY, int32_t rarity);

// How often the formula can be made from the bags: the least over its
// ingredients of held / needed; 0 without ingredients.
int32_t makeableCount(const Formula& formula, const std::vector<ItemBag>& bags);

// The two-handed weapon subtypes.
bool isTwoHandedSubtype(int32_t subtype);

// Where a clicked item of the bags is worn, and what it pushes out.
struct EquipTarget {
    int32_t slot = -1;  // -1: not worn
    int32_t clear = -1; // a slot emptied besides (its item back to the bags)
    // The clear applies only when the cleared slot holds a two-handed weapon.
    bool clearOnlyTwoHanded = false;
};
EquipTarget equipTarget(const Item& item, int32_t button, bool shiftHeld);

// Extra items of a crafting: 0 to 3, drawn from the calling thread's
// generator for ingredients (type 11, subtype other than 26).
int32_t craftingBonus(const Item& product);

} // namespace zarn::item_rules
