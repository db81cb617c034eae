// Crafting as the player meets it: the crafting key shows the crafting
// screen with the recipe panel beside it, a click on a row chooses its
// recipe, and holding the panel's craft button makes one item after another
// while the ingredients last.
#include "interface/screens/inventory/formula_details_widget.h"
#include "interface/screens/inventory/inventory_widget.h"
#include "tests/game/played_game.h"
#include "world/trade/formula.h"

namespace crafting_screen_test {

using namespace zarn;

TEST(CraftingOnScreen, HoldingTheArmedCraftButtonCraftsAtTheHoldIntervalsWhileTheIngredientsLast)
{
    PlayedGame g;
    Creature& me = g.player();
    Item cactusPotion;
    cactusPotion.type = 1;
    cactusPotion.subtype = 2;
    Formula recipe;
    ASSERT_TRUE(g.rig.world.formulaFor(cactusPotion, recipe));
    ASSERT_FALSE(recipe.ingredients.empty());
    std::vector<ItemStack> twice = recipe.ingredients;
    for (ItemStack& need : twice)
        need.count *= 2;
    g.carryOnly(twice);
    me.player->items = {cactusPotion};
    FormulaDetailsWidget& panel = *g.ui().formulaDetailsWidget;
    InventoryWidget& crafting = *g.ui().craftingWidget;

    g.tap(ButtonCraftingMenu);
    ASSERT_TRUE(PlayedGame::shown(&crafting));
    EXPECT_TRUE(PlayedGame::shown(&panel)) << "the recipe panel stands beside the crafting screen";

    // Consumables of this kind are listed with alchemy, on tab 4.
    crafting.hoveredCell = {4, 0};
    g.game().mouseButtonDown(0);
    g.game().mouseButtonUp(0);
    EXPECT_TRUE(panel.formula.product.equals(cactusPotion));
    EXPECT_EQ(panel.recipe, std::make_pair(4, 0));

    // The panel arms its button while the recipe can be made here and the
    // mouse is over it; the game crafts while the scene's left button is down.
    panel.craftArmed = true;
    g.engine->buttons |= 1;
    g.frames(62);
    EXPECT_EQ(heldCount(me, cactusPotion), 0) << "the first takes a second";
    EXPECT_GE(g.game().craftingProgress, 0.9f);
    g.frames(2);
    EXPECT_EQ(heldCount(me, cactusPotion), 1);
    g.frames(53); // 1.2 times as fast
    EXPECT_EQ(heldCount(me, cactusPotion), 2);
    for (const ItemStack& need : recipe.ingredients)
        EXPECT_EQ(heldCount(me, need.item), 0) << "the ingredients are used up";
    EXPECT_TRUE(panel.formula.product.equals(cactusPotion)) << "the panel shows the rebuilt recipe";

    g.engine->buttons &= ~1;
    g.frames(1);
    EXPECT_FLOAT_EQ(g.game().craftingRate, 0.001f) << "letting go starts over at a second";

    g.tap(ButtonCraftingMenu);
    EXPECT_FALSE(PlayedGame::shown(&panel)) << "the panel goes with the screen";
    EXPECT_EQ(g.game().craftingProgress, -1.0f);
}

// Tab 6 lists upgrades of what the player owns: its row chosen on the screen
// carries the tab to the work, and crafting it overwrites the owned item in
// place, even with bags too full to take another. (No list of the game fills
// the tab: the test lays the row, as a filler would.)
TEST(CraftingOnScreen, AnUpgradeChosenOnTabSixOverwritesTheOwnedItem)
{
    PlayedGame g;
    Creature& me = g.player();
    Item sword;
    sword.type = 3;
    sword.material = 1;
    sword.modifier = 12345; // none of the kit's
    g.carryOnly({{1, sword}});
    InventoryWidget& crafting = *g.ui().craftingWidget;
    FormulaDetailsWidget& panel = *g.ui().formulaDetailsWidget;
    g.tap(ButtonCraftingMenu);
    ASSERT_TRUE(PlayedGame::shown(&crafting));
    g.game().craftingBags.bags.resize(7);
    g.game().craftingBags.bags[6] = {{1, sword}};

    crafting.hoveredCell = {6, 0};
    g.game().mouseButtonDown(0);
    g.game().mouseButtonUp(0);
    EXPECT_TRUE(panel.formula.product.equals(sword));
    EXPECT_EQ(panel.recipe, std::make_pair(6, 0));
    EXPECT_EQ(g.game().craftingCounterA, 6);

    // Made by hand, the product differs from the owned item as an upgrade
    // would; the owned item is what the row still refers to.
    Item better = sword;
    better.rarity = 1;
    g.game().startCrafting();
    g.game().craftingFormula = better;
    g.game().craftingRecipe.ingredients.clear();
    g.game().craftItem();
    EXPECT_EQ(heldCount(me, better), 1);
    EXPECT_EQ(heldCount(me, sword), 0) << "made over, not added";
}

} // namespace crafting_screen_test
