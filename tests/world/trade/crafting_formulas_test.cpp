/*
 * Checks World::formulaFor against a table of products and their recipes. Each result is turned
 * into a short text by describe, so a failed case shows station, counts and ingredients at a
 * glance. The formula passed in is filled with leftovers beforehand, which proves that the call
 * replaces its contents instead of adding to them.
 */
#include <gtest/gtest.h>

#include <string>

#include "world/trade/formula.h"
#include "world/world.h"

namespace zarn {
namespace {

// The modifier is given a recognisable non-zero value so that the tests can see whether it reaches
// the formula's product.
Item product(uint8_t type, int32_t subtype, uint8_t rarity = 0, uint8_t material = 0)
{
    Item item;
    item.type = type;
    item.subtype = subtype;
    item.rarity = rarity;
    item.material = material;
    item.modifier = 4711;
    return item;
}

// "station: count x subtype[/m material][/r rarity], …"; every ingredient is
// of type 11, or the text says which type it is.
std::string describe(const Formula& f)
{
    // The usual values, type 11, material 0 and rarity 0, are left out, so what is printed is what
    // differs. Ingredients appear in their stored order, which makes that order part of the check.
    // "0:" stands for station 0 without ingredients.
    std::string s = std::to_string(f.station) + ":";
    for (const ItemStack& stack : f.ingredients) {
        s += " " + std::to_string(stack.count) + "x" + std::to_string(stack.item.subtype);
        if (stack.item.type != 11)
            s += "/t" + std::to_string(stack.item.type);
        if (stack.item.material != 0)
            s += "/m" + std::to_string(stack.item.material);
        if (stack.item.rarity != 0)
            s += "/r" + std::to_string(stack.item.rarity);
    }
    return s;
}

TEST(CraftingFormula, EveryCraftableKind)
{
    struct Case {
        Item product;
        const char* recipe;
    };
    // For most weapons and armour the main material grows with rarity: a one-handed weapon needs 5
    // × (1 + rarity), so rarity 2 gives 15 and rarity 4 gives 25. Rarities 1 to 4 add two essences
    // of subtype 31 + rarity, for example 2x33/r2. Two-handed weapons and type 4 double both. At
    // rarity 5 the material still grows to 30, but the essence is gone. A product without a
    // material falls back to a default such as m1, while product(3, 12, 2, 11) keeps its own m11.
    const Case cases[] = {
        // Consumables: the rarity picks the extra ingredient, never an essence.
        {product(1, 1, 0), "0: 1x22 1x26"},
        {product(1, 1, 1), "0: 1x22 1x28/r1 1x26"},
        {product(1, 1, 2), "0: 1x22 1x29/r2 1x26"},
        {product(1, 1, 3), "0: 1x22 1x30/r3 1x26"},
        {product(1, 1, 4), "0: 1x22 1x25/r4 1x26"},
        {product(1, 1, 5), "0: 1x22 1x26"},
        {product(1, 2, 2), "0: 1x23 1x12/m25"},
        {product(1, 3), "0: 1x29/r1 1x26"},
        {product(1, 4), "9: 4x20"},
        {product(1, 7), "0: 1x27"},
        {product(1, 8), "9: 1x15 1x21"},
        {product(1, 10), "0: 1x17"},
        {product(1, 11), "9: 1x16"},
        {product(1, 12), "0: 1x22 1x25/r1 1x26"},
        {product(1, 5, 3), "0:"},
        // One-handed weapons.
        {product(3, 0), "4: 5x10/m1"},
        {product(3, 1, 2), "4: 15x10/m1 2x33/r2"},
        {product(3, 2), "4: 5x10/m1"},
        {product(3, 3, 4), "4: 25x10/m1 2x35/r4"},
        {product(3, 13), "4: 5x10/m1"},
        {product(3, 4, 1), "4: 8x10/m1 4x9/m28 2x32/r1"},
        {product(3, 12, 2, 11), "4: 15x10/m11 2x33/r2"},
        // Two-handed weapons: twice the main material, twice the essence.
        {product(3, 5), "4: 10x10/m1"},
        {product(3, 15, 3), "4: 40x10/m1 4x34/r3"},
        {product(3, 16, 4), "4: 50x10/m1 4x35/r4"},
        {product(3, 17, 1), "4: 20x10/m1 4x32/r1"},
        {product(3, 6, 1), "8: 20x10/m2 2x9/m27 4x32/r1"},
        {product(3, 7), "8: 2x10/m1 8x10/m2 1x9/m27"},
        {product(3, 8), "8: 10x10/m2"},
        {product(3, 10, 2), "8: 30x10/m2 4x33/r2"},
        {product(3, 11), "8: 10x10/m2"},
        {product(3, 18, 2), "0: 4x33/r2"}, // no recipe, but an essence
        {product(3, 9), "0:"},
        {product(3, 0, 5), "4: 30x10/m1"}, // above rarity 4: no essence
        // Armour: iron on the anvil, cloth on the loom.
        {product(4, 0, 1, 1), "4: 20x10/m1 4x32/r1"},
        {product(4, 0, 0, 26), "6: 10x9/m26"},
        {product(5, 0, 0, 1), "4: 5x10/m1"},
        {product(5, 0, 2, 28), "6: 15x9/m28 2x33/r2"},
        {product(6, 0, 0, 1), "4: 5x10/m1"},
        {product(6, 0, 2, 27), "6: 15x9/m27 2x33/r2"},
        {product(7, 0, 0, 1), "4: 6x10/m1"},
        {product(7, 0, 0, 28), "6: 6x9/m28"},
        // Jewels.
        {product(8, 0, 0, 11), "0: 5x10/m11"},
        {product(9, 0, 4, 12), "0: 25x10/m12 2x35/r4"},
        // Ingredients.
        {product(11, 9, 0, 26), "5: 1x6"},
        {product(11, 9, 0, 27), "5: 1x5/m22"},
        {product(11, 9, 0, 28), "5: 1x11/m28"},
        {product(11, 9, 0, 1), "0:"},
        {product(11, 10, 0, 2), "7: 1x1/m2"},
        {product(11, 10, 0, 1), "3: 1x0/m1"},
        {product(11, 10, 0, 11), "3: 1x0/m11"},
        {product(11, 22), "9: 1x24"},
        {product(11, 26), "1: 1x12/m25"},
        {product(11, 5), "0:"},
        // Elixirs: never an essence.
        {product(28, 0, 1), "0: 10x22 2x20 1x26"},
        {product(28, 1), "0: 5x15 2x36 1x26"},
        {product(28, 2), "0: 5x15 2x37 1x26"},
        {product(28, 3, 2), "0: 15x19 6x29 1x26"},
        {product(28, 4, 3), "0: 2x38 2x39 3x40 1x26"},
        {product(28, 5), "9: 1x38 3x43 1x26"},
        {product(28, 6), "0: 2x41 2x42 1x26"},
        {product(28, 7), "0:"},
        // Any other type.
        {product(2, 0), "0:"},
        {product(24, 1, 1), "0: 2x32/r1"},
    };
    // A world that was never initialised is enough and can serve every case, since the recipe is
    // worked out from the product alone.
    World world;
    for (const Case& c : cases) {
        Formula f;
        // Three empty ingredients and station 7 must both be gone afterwards; even a product
        // without a recipe has to come out as "0:".
        f.ingredients.resize(3); // left over from an earlier recipe
        f.station = 7;
        // The call returns true for products without a recipe too, so the result must not be read
        // as a sign that one exists.
        EXPECT_TRUE(world.formulaFor(c.product, f));
        EXPECT_EQ(describe(f), c.recipe) << "type " << int{c.product.type} << " subtype "
                                         << c.product.subtype << " rarity " << int{c.product.rarity}
                                         << " material " << int{c.product.material};
        EXPECT_TRUE(f.product.equals(c.product));
        // The modifier is compared separately, so this check does not depend on what equals takes
        // into account.
        EXPECT_EQ(f.product.modifier, c.product.modifier);
    }
}

// Type 29 takes a path of its own. Its rarity of 2 adds no essence, unlike type 24 in the table,
// and the product is reset instead of copied. The formula starts with another product, station and
// ingredients to show that all three are cleared, while the call still returns true.
TEST(CraftingFormula, TypeTwentyNineNeedsNothingAndNamesNoProduct)
{
    World world;
    Formula f;
    f.ingredients.resize(2);
    f.station = 4;
    f.product = product(3, 1);
    EXPECT_TRUE(world.formulaFor(product(29, 3, 2), f));
    EXPECT_EQ(f.product.type, 0);
    EXPECT_EQ(describe(f), "0:");
}

} // namespace
} // namespace zarn
