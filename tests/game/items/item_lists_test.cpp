// The lists the item screens show: crafting tabs and their counts, the class
// recipes, the sorted bags, the trader's tabs, and the use of one stack.
#include "core/random/crt_random.h"
#include "game/items/item_lists.h"
#include "tests/game/items/item_rig.h"

#include <gtest/gtest.h>

namespace {

using namespace zarn;
using item_test::item;
using item_test::ItemRig;

TEST(ItemRules, CraftingTabsFollowTheProductsTypeAndSubtype)
{
    const struct {
        uint8_t type;
        int32_t subtype;
        int32_t tab;
    } cases[] = {{1, 1, 4},  {1, 2, 4},  {1, 3, 4},  {1, 12, 4}, {1, 0, 3},  {1, 5, 3}, {3, 0, 0},
                 {3, 17, 0}, {11, 4, 5}, {28, 4, 3}, {28, 6, 3}, {28, 1, 4}, {4, 0, -1}, {9, 0, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(item_rules::craftingTabFor(item(c.type, c.subtype)), c.tab) << int(c.type) << "." << c.subtype;
}

TEST(ItemRules, MakeableCountIsTheLeastWholeNumberOfCraftings)
{
    Formula formula;
    formula.ingredients = {{3, item(11, 4)}};
    std::vector<ItemBag> bags(3);
    bags[3 - 1] = {{4, item(11, 4)}, {0, item(11, 4)}};
    bags[0] = {{3, item(11, 4)}, {9, item(11, 5)}};
    EXPECT_EQ(item_rules::makeableCount(formula, bags), 2); // 7 held, 3 a time

    formula.ingredients.push_back({5, item(11, 5)});
    EXPECT_EQ(item_rules::makeableCount(formula, bags), 1); // 9 of the second, 5 a time

    formula.ingredients.push_back({1, item(11, 6)});
    EXPECT_EQ(item_rules::makeableCount(formula, bags), 0); // one not held at all

    EXPECT_EQ(item_rules::makeableCount(Formula{}, bags), 0); // no ingredients
}

// The class recipes are seeded by the land and rarity: the same land gives
// the same list, another land another; the order and kinds are fixed.
TEST(ItemRules, ClassRecipesComeInTheirOrderFromTheLandsSeed)
{
    struct Expect {
        int32_t classId;
        std::vector<std::pair<int32_t, int32_t>> weapons; // (subtype, material); subtype -1: drawn
    };
    const Expect cases[] = {
        {1, {{-1, 1}, {13, 1}, {-1, 1}}},
        {2, {{6, 2}, {7, 2}, {8, 2}}},
        {3, {{11, 2}, {10, 2}, {12, -1}}},
        {4, {{3, 1}, {4, 1}, {5, 1}}},
        {0, {}},
    };
    static constexpr uint8_t armour[] = {0, 1, 27, 26, 28};
    for (const Expect& c : cases) {
        SCOPED_TRACE(c.classId);
        zarn::srand(item_rules::classRecipeSeed(7, -3, 2));
        const auto recipes = item_rules::classRecipes(c.classId, 2, 7, -3);
        ASSERT_EQ(recipes.size(), c.weapons.size() + 6);
        for (size_t i = 0; i < c.weapons.size(); ++i) {
            EXPECT_EQ(recipes[i].tab, 0);
            EXPECT_EQ(recipes[i].product.type, 3);
            if (c.weapons[i].first >= 0) {
                EXPECT_EQ(recipes[i].product.subtype, c.weapons[i].first);
            }
            if (c.weapons[i].second >= 0) {
                EXPECT_EQ(recipes[i].product.material, c.weapons[i].second);
            }
        }
        const uint8_t armourTypes[] = {4, 7, 5, 6};
        for (size_t k = 0; k < 4; ++k) {
            const Item& a = recipes[c.weapons.size() + k].product;
            EXPECT_EQ(recipes[c.weapons.size() + k].tab, 1);
            EXPECT_EQ(a.type, armourTypes[k]);
            EXPECT_EQ(a.material, armour[c.classId]);
        }
        for (size_t k = 4; k < 6; ++k) {
            const Item& j = recipes[c.weapons.size() + k].product;
            EXPECT_EQ(recipes[c.weapons.size() + k].tab, 2);
            EXPECT_TRUE(j.material == 11 || j.material == 12);
        }
        for (const auto& r : recipes) {
            EXPECT_EQ(r.product.rarity, 2);
            EXPECT_EQ(r.product.cellX, 7);
            EXPECT_EQ(r.product.cellY, -3);
        }
        zarn::srand(item_rules::classRecipeSeed(7, -3, 2));
        const auto again = item_rules::classRecipes(c.classId, 2, 7, -3);
        for (size_t i = 0; i < recipes.size(); ++i)
            EXPECT_TRUE(again[i].product.equals(recipes[i].product));
    }
    // The seed: 100,000 less the position hash's quotient, plus the rarity.
    EXPECT_EQ(item_rules::classRecipeSeed(0, 0, 0) + 3, item_rules::classRecipeSeed(0, 0, 3));
    EXPECT_NE(item_rules::classRecipeSeed(0, 0, 0), item_rules::classRecipeSeed(1, 0, 0));
}

// A warrior's weapons for one land, drawn once and kept: a change of the
// draw order changes them.
TEST(ItemRules, WarriorRecipesOfALandAreGolden)
{
    zarn::srand(item_rules::classRecipeSeed(3, 5, 1));
    const auto recipes = item_rules::classRecipes(1, 1, 3, 5);
    std::vector<int32_t> got;
    for (const auto& r : recipes)
        got.insert(got.end(), {r.product.subtype, r.product.modifier, int32_t(r.product.material)});
    const std::vector<int32_t> golden = {2, 16273, 1, 13, 3044, 1, 16, 17006, 1, 0, 920,   1, 0, 14476,
                                         1, 0, 18120, 1, 0,  4477, 1, 0,  9065, 11, 0, 30288, 12};
    EXPECT_EQ(got, golden);
}

TEST(ItemRules, CraftingBonusOfIngredientsFollowsItsOdds)
{
    zarn::srand(12345);
    const int draws = 200000;
    int counts[4] = {};
    for (int i = 0; i < draws; ++i)
        ++counts[item_rules::craftingBonus(item(11, 4))];
    const double expected[4] = {0.8, 0.16, 0.032, 0.008};
    for (int c = 0; c < 4; ++c)
        EXPECT_NEAR(double(counts[c]) / draws, expected[c], expected[c] * 0.1) << c + 1 << " items";
    // Other products and the one ingredient subtype excluded never get one.
    for (const Item& other : {item(3, 0), item(11, 26), item(1, 1)})
        for (int i = 0; i < 100; ++i)
            EXPECT_EQ(item_rules::craftingBonus(other), 0);
}

TEST(ItemLists, KnownRecipesFillTheirTabsWithMakeableCounts)
{
    ItemRig r;
    Creature& p = r.player();
    const Item ingredient = item(11, 4, 0);
    r.bags().add(ingredient, 7, -1);
    p.player->items = {item(1, 1, 0), item(3, 0, 1), item(11, 4, 0), item(28, 5, 0), item(4, 0, 1)};
    r.game().refreshCraftingLists();
    const Inventory& tabs = r.game().craftingBags;
    ASSERT_GE(tabs.bags.size(), 7u);
    EXPECT_EQ(tabs.bags[4].size(), 1u); // the potion
    // The sword, then the warrior's three weapons of rarity 0, which every
    // land offers; its armour and jewels.
    EXPECT_EQ(tabs.bags[0].size(), 4u);
    EXPECT_EQ(tabs.bags[1].size(), 4u);
    EXPECT_EQ(tabs.bags[2].size(), 2u);
    EXPECT_EQ(tabs.bags[5].size(), 1u);
    EXPECT_EQ(tabs.bags[3].size(), 1u); // the elixir of subtype 5
    EXPECT_TRUE(tabs.bags[6].empty());
    for (int t = 0; t < 6; ++t)
        for (const ItemStack& s : tabs.bags[size_t(t)]) {
            Formula f;
            r.rig.world.formulaFor(s.item, f);
            EXPECT_EQ(s.count, item_rules::makeableCount(f, p.inventory.bags));
        }
}

TEST(ItemLists, FillingATabCopiesTheSelectedRecipeIntoThePanel)
{
    ItemRig r;
    r.bags().add(item(11, 4, 0), 7, -1);
    Formula a, b;
    b.product = item(11, 9, 0);
    b.ingredients = {{3, item(11, 4, 0)}};
    b.station = 3;
    r.crafting->selectedCell = {5, 1};
    r.game().fillCraftingTab(5, {a, b});
    ASSERT_EQ(r.game().craftingBags.bags[5].size(), 2u);
    EXPECT_EQ(r.game().craftingBags.bags[5][0].count, 0);
    EXPECT_EQ(r.game().craftingBags.bags[5][1].count, 2);
    EXPECT_TRUE(r.details->formula.product.equals(b.product));
    EXPECT_EQ(r.details->formula.station, 3);
    EXPECT_EQ(r.details->recipe, std::make_pair(5, 1));
}

TEST(ItemLists, SortingLeavesNoEmptyStackAndOrdersEachBag)
{
    ItemRig r;
    Inventory& inv = r.bags();
    inv.bags.assign(3, {});
    Item here = item(4, 0);
    here.cellX = 2;
    Item elsewhere = item(4, 0);
    elsewhere.cellX = 9;
    inv.bags[0] = {{0, Item{}}, {1, elsewhere}, {0, item(4, 0)}, {1, here}};
    Item q1 = item(22, 5), q2 = item(22, 1), q3 = item(22, 3);
    q3.cellX = 2;
    inv.bags[1] = {{1, q1}, {0, Item{}}, {1, q2}, {1, q3}};
    inv.bags[2] = {{2, item(1, 9)}, {0, Item{}}, {3, item(1, 2)}, {1, item(1, 2, 3)}};
    r.inventory->shownBiomeCell = {2, 0};
    r.game().sortInventory();
    for (const ItemBag& bag : inv.bags)
        for (const ItemStack& s : bag)
            EXPECT_NE(s.count, 0);
    ASSERT_EQ(inv.bags[0].size(), 2u);
    EXPECT_EQ(inv.bags[0][0].item.cellX, 2); // the shown land first
    ASSERT_EQ(inv.bags[1].size(), 3u);
    EXPECT_EQ(inv.bags[1][0].item.subtype, 3);
    EXPECT_EQ(inv.bags[1][1].item.subtype, 1);
    EXPECT_EQ(inv.bags[1][2].item.subtype, 5);
    ASSERT_EQ(inv.bags[2].size(), 3u);
    EXPECT_EQ(inv.bags[2][2].item.subtype, 9);
}

// Opened in one land and then in another, the inventory shows the land the
// player stands in each time, its items first.
TEST(ItemLists, TheInventoryOpensOnTheLandThePlayerStandsIn)
{
    ItemRig r;
    Inventory& inv = r.bags();
    inv.bags.assign(6, {});
    Item east = item(4, 0), west = item(4, 0);
    east.cellX = 2;
    west.cellX = -9;
    west.cellY = 3;
    for (const std::pair<int32_t, int32_t>& land : {std::pair{2, 0}, std::pair{-9, 3}}) {
        inv.bags[0] = {{1, land.first == 2 ? west : east}, {1, land.first == 2 ? east : west}};
        r.player().entity.currentLand = {land.first, land.second};
        r.game().interface.toggleInventory();
        ASSERT_TRUE(r.inventory->node->isVisible());
        EXPECT_EQ(r.inventory->shownBiomeCell, land);
        ASSERT_EQ(inv.bags[0].size(), 2u);
        EXPECT_EQ(std::pair(inv.bags[0][0].item.cellX, inv.bags[0][0].item.cellY), land);
        r.game().interface.toggleInventory();
        EXPECT_FALSE(r.inventory->node->isVisible());
    }
}

TEST(ItemLists, TheTradersSecondTabShowsOnlyTheBuyBackList)
{
    ItemRig r;
    r.game().buyBackList = {{1, item(4, 0)}, {2, item(1, 2)}};
    r.openVendor(1);
    ASSERT_EQ(r.game().tradeBags.bags.size(), 2u);
    EXPECT_TRUE(r.game().tradeBags.bags[0].empty());
    ASSERT_EQ(r.game().tradeBags.bags[1].size(), 2u);
    EXPECT_EQ(r.game().tradeBags.bags[1][1].count, 2);
    // Without a partner in the world the first tab stays empty too.
    r.openVendor(0);
    EXPECT_TRUE(r.game().tradeBags.bags[0].empty());
    EXPECT_TRUE(r.game().tradeBags.bags[1].empty());
}

TEST(ItemLists, UsingAStackActsByItsKind)
{
    struct Case {
        Item used;
        int32_t countAfter;
        uint8_t action;
        size_t interactions;
        bool mapOpen;
    };
    Item glider = item(24, 1, 0);
    Item foreignGlider = glider;
    foreignGlider.cellX = 40;
    const Case cases[] = {
        {item(1, 9, 0), 1, 0, 1, false},   // a bomb is thrown: one less, an interaction
        {item(22, 4, 0), 2, 0, 1, false},  // a quest item: an interaction, nothing taken
        {item(1, 13, 0), 2, 0, 1, true},   // a portal stone: the map opens
        {item(1, 2, 0), 1, 84, 0, false},  // a healing drink
        {item(1, 5, 0), 1, 85, 0, false},  // food
        {item(28, 1, 0), 1, 84, 0, false}, // an elixir
        {glider, 2, 120, 0, false},        // a glider of the player's land
        {foreignGlider, 2, 0, 0, false},   // another land's tool does nothing
        {item(24, 7, 0), 2, 137, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.used.type) << "." << c.used.subtype);
        ItemRig r;
        r.player().entity.stunTimer = 0;
        ItemStack stack{2, c.used};
        r.game().useItem(&stack);
        EXPECT_EQ(stack.count, c.countAfter);
        EXPECT_EQ(r.player().entity.action, c.action);
        EXPECT_EQ(r.player().interactions.size(), c.interactions);
        EXPECT_EQ(r.game().interface.worldMapOpen, c.mapOpen);
    }
    // The glider toggles back off; a stunned player uses nothing.
    ItemRig r;
    r.player().entity.stunTimer = 0;
    ItemStack stack{1, glider};
    r.game().useItem(&stack);
    r.game().useItem(&stack);
    EXPECT_EQ(r.player().entity.action, 0);
    r.player().entity.stunTimer = 10;
    ItemStack bomb{1, item(1, 9, 0)};
    r.game().useItem(&bomb);
    EXPECT_EQ(bomb.count, 1);
}

} // namespace
