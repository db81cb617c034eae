#pragma once
#include <cstdint>
#include <vector>

#include "core/records/item.h"

namespace zarn {

// The crafting places a recipe may require; the player stands in water or
// near an object of the kind in brackets.
namespace crafting_station {
inline constexpr int32_t none = 0;
inline constexpr int32_t water = 1;
inline constexpr int32_t furnace = 3;       // object kind 98
inline constexpr int32_t anvil = 4;         // 99
inline constexpr int32_t spinningWheel = 5; // 100
inline constexpr int32_t loom = 6;          // 101
inline constexpr int32_t saw = 7;           // 102
inline constexpr int32_t workbench = 8;     // 103
inline constexpr int32_t campfire = 9;      // 83
} // namespace crafting_station

// What one crafting of the product takes: the ingredient stacks (count and
// item, in the order the crafting screen lists them) and the place.
struct Formula {
    Item product;
    int32_t station = crafting_station::none;
    std::vector<ItemStack> ingredients;
};

// The recipe of a product that is not of type 29, as a pure function of
// its type, subtype, rarity and material: the product is copied in, the
// ingredients and station follow the recipe table, and products of rarity
// 1 … 4 other than consumables and elixirs need rarity essences besides.
void craftingFormula(const Item& product, Formula& formula);

} // namespace zarn
