#include <array>

#include "world/trade/formula.h"
#include "world/world.h"

namespace zarn {
namespace {

constexpr uint8_t ingredientType = 11;
constexpr uint8_t consumableType = 1;
constexpr uint8_t weaponType = 3;
constexpr uint8_t chestArmourType = 4;
constexpr uint8_t elixirType = 28;
constexpr int32_t any = -1;

// One ingredient of a recipe: an ingredient item (type 11) of a subtype,
// count = perRarity × (r + 1) + fixed for a product of rarity r, of a fixed
// material or of the product's own.
struct Need {
    int16_t perRarity = 0;
    int16_t fixed = 0;
    int16_t subtype = 0;
    uint8_t material = 0;
    bool productMaterial = false;
    uint8_t rarity = 0;
};

constexpr Need take(int16_t count, int16_t subtype, uint8_t material = 0, uint8_t rarity = 0)
{
    return {0, count, subtype, material, false, rarity};
}

constexpr Need perRarity(int16_t perRarity, int16_t subtype, uint8_t material = 0)
{
    return {perRarity, 0, subtype, material, false, 0};
}

constexpr Need perRarityOfProduct(int16_t perRarity, int16_t subtype)
{
    return {perRarity, 0, subtype, 0, true, 0};
}

constexpr Need takeOfProduct(int16_t count, int16_t subtype) { return {0, count, subtype, 0, true, 0}; }

// A recipe applies to the products of its type whose subtype, material and
// rarity match its keys (any matches everything); the first match wins.
// A product no row matches needs nothing and no station.
struct Recipe {
    uint8_t type;
    int32_t subtype;
    int32_t material;
    int32_t rarity;
    int32_t station;
    std::array<Need, 4> needs; // a need of count 0 ends the list
};

using namespace crafting_station;

constexpr Recipe recipes[] = {
    // Consumables.
    {1, 1, any, 1, none, {take(1, 22), take(1, 28, 0, 1), take(1, 26)}},
    {1, 1, any, 2, none, {take(1, 22), take(1, 29, 0, 2), take(1, 26)}},
    {1, 1, any, 3, none, {take(1, 22), take(1, 30, 0, 3), take(1, 26)}},
    {1, 1, any, 4, none, {take(1, 22), take(1, 25, 0, 4), take(1, 26)}},
    {1, 1, any, any, none, {take(1, 22), take(1, 26)}},
    {1, 2, any, any, none, {take(1, 23), take(1, 12, 25)}},
    {1, 3, any, any, none, {take(1, 29, 0, 1), take(1, 26)}},
    {1, 4, any, any, campfire, {take(4, 20)}},
    {1, 7, any, any, none, {take(1, 27)}},
    {1, 8, any, any, campfire, {take(1, 15), take(1, 21)}},
    {1, 10, any, any, none, {take(1, 17)}},
    {1, 11, any, any, campfire, {take(1, 16)}},
    {1, 12, any, any, none, {take(1, 22), take(1, 25, 0, 1), take(1, 26)}},
    // Weapons: a two-handed one takes twice the main material of a
    // one-handed one.
    {3, 0, any, any, anvil, {perRarity(5, 10, 1)}},
    {3, 1, any, any, anvil, {perRarity(5, 10, 1)}},
    {3, 2, any, any, anvil, {perRarity(5, 10, 1)}},
    {3, 3, any, any, anvil, {perRarity(5, 10, 1)}},
    {3, 13, any, any, anvil, {perRarity(5, 10, 1)}},
    {3, 4, any, any, anvil, {perRarity(4, 10, 1), perRarity(2, 9, 28)}},
    {3, 5, any, any, anvil, {perRarity(10, 10, 1)}},
    {3, 15, any, any, anvil, {perRarity(10, 10, 1)}},
    {3, 16, any, any, anvil, {perRarity(10, 10, 1)}},
    {3, 17, any, any, anvil, {perRarity(10, 10, 1)}},
    {3, 6, any, any, workbench, {perRarity(10, 10, 2), perRarity(1, 9, 27)}},
    {3, 7, any, any, workbench, {perRarity(2, 10, 1), perRarity(8, 10, 2), perRarity(1, 9, 27)}},
    {3, 8, any, any, workbench, {perRarity(10, 10, 2)}},
    {3, 10, any, any, workbench, {perRarity(10, 10, 2)}},
    {3, 11, any, any, workbench, {perRarity(10, 10, 2)}},
    {3, 12, any, any, anvil, {perRarityOfProduct(5, 10)}},
    // Armour: iron bars on the anvil, else cloth of the product's material
    // on the loom.
    {4, any, 1, any, anvil, {perRarity(10, 10, 1)}},
    {4, any, any, any, loom, {perRarityOfProduct(10, 9)}},
    {5, any, 1, any, anvil, {perRarity(5, 10, 1)}},
    {5, any, any, any, loom, {perRarityOfProduct(5, 9)}},
    {6, any, 1, any, anvil, {perRarity(5, 10, 1)}},
    {6, any, any, any, loom, {perRarityOfProduct(5, 9)}},
    {7, any, 1, any, anvil, {perRarity(6, 10, 1)}},
    {7, any, any, any, loom, {perRarityOfProduct(6, 9)}},
    // Jewels.
    {8, any, any, any, none, {perRarityOfProduct(5, 10)}},
    {9, any, any, any, none, {perRarityOfProduct(5, 10)}},
    // Ingredients: cloth spun, bars smelted or planks sawn, and the rest.
    {11, 9, 26, any, spinningWheel, {take(1, 6)}},
    {11, 9, 27, any, spinningWheel, {take(1, 5, 22)}},
    {11, 9, 28, any, spinningWheel, {take(1, 11, 28)}},
    {11, 10, 2, any, saw, {take(1, 1, 2)}},
    {11, 10, any, any, furnace, {takeOfProduct(1, 0)}},
    {11, 22, any, any, campfire, {take(1, 24)}},
    {11, 26, any, any, water, {take(1, 12, 25)}},
    // Elixirs.
    {28, 0, any, any, none, {perRarity(5, 22), perRarity(1, 20), take(1, 26)}},
    {28, 1, any, any, none, {perRarity(5, 15), perRarity(2, 36), take(1, 26)}},
    {28, 2, any, any, none, {perRarity(5, 15), perRarity(2, 37), take(1, 26)}},
    {28, 3, any, any, none, {perRarity(5, 19), perRarity(2, 29), take(1, 26)}},
    {28, 4, any, any, none, {take(2, 38), take(2, 39), take(3, 40), take(1, 26)}},
    {28, 5, any, any, campfire, {take(1, 38), take(3, 43), take(1, 26)}},
    {28, 6, any, any, none, {take(2, 41), take(2, 42), take(1, 26)}},
};

bool keyMatches(int32_t key, int32_t value) { return key == any || key == value; }

const Recipe* recipeFor(const Item& product)
{
    for (const Recipe& recipe : recipes)
        if (recipe.type == product.type && keyMatches(recipe.subtype, product.subtype)
            && keyMatches(recipe.material, product.material)
            && keyMatches(recipe.rarity, product.rarity))
            return &recipe;
    return nullptr;
}

ItemStack ingredient(int32_t count, int32_t subtype, uint8_t material, uint8_t rarity)
{
    ItemStack stack;
    stack.count = count;
    stack.item.type = ingredientType;
    stack.item.subtype = subtype;
    stack.item.material = material;
    stack.item.rarity = rarity;
    return stack;
}

// Crafting above rarity 0 takes essences of the product's rarity; the big
// pieces (chest armour and two-handed weapons) take twice as many.
void addRarityEssence(const Item& product, Formula& formula)
{
    if (product.type == consumableType || product.type == elixirType)
        return;
    const int32_t r = product.rarity;
    if (r < 1 || r > 4)
        return;
    const bool large = product.type == chestArmourType
        || (product.type == weaponType && product.isTwoHandedWeapon());
    formula.ingredients.push_back(ingredient(large ? 4 : 2, 31 + r, 0, static_cast<uint8_t>(r)));
}

} // namespace

void craftingFormula(const Item& product, Formula& formula)
{
    formula = Formula{};
    formula.product = product;
    const int32_t scale = int32_t{product.rarity} + 1;
    if (const Recipe* recipe = recipeFor(product)) {
        formula.station = recipe->station;
        for (const Need& need : recipe->needs) {
            const int32_t count = need.perRarity * scale + need.fixed;
            if (count == 0)
                break;
            formula.ingredients.push_back(ingredient(
                count, need.subtype, need.productMaterial ? product.material : need.material, need.rarity));
        }
    }
    addRarityEssence(product, formula);
}

bool World::formulaFor(const Item& product, Formula& formula) const
{
    formula = Formula{};
    if (product.type == 29)
        return formulaForType29(product, formula);
    craftingFormula(product, formula);
    return true;
}

// What these items should need is not settled: they get an empty formula.
bool World::formulaForType29(const Item& /*product*/, Formula& formula) const
{
    formula = Formula{};
    return true;
}

} // namespace zarn
