// The recipe panel's layout, progress and station line; the traders'
// button areas, prices and the upgrade screen following what is worn.
#include "core/records/creature.h"
#include "core/rules/item_rules.h"
#include "interface/screens/inventory/formula_details_widget.h"
#include "interface/screens/inventory/inventory_widget.h"
#include "interface/screens/inventory/trader_widgets.h"
#include "tests/quoral/recording_engine.h"
#include "world/world.h"

#include <gtest/gtest.h>

namespace {

using namespace zarn;

TEST(RecipeLayout, EveryIngredientBoxLiesInsideThePanel)
{
    for (float width : {20.0f, 60.0f, 100.0f, 250.0f, 400.0f}) {
        const int32_t columns = recipe_layout::columns(width);
        EXPECT_GE(columns, 1) << width; // a narrow panel still has a column
        // Below a width of 80 the one guaranteed column need not hold a 40-wide box, so the narrow
        // widths 20 and 60 check only the column count.
        if (width < 80)
            continue;
        for (int32_t j = 0; j < 12; ++j)
            EXPECT_LE(recipe_layout::boxCorner(j, columns, 274).first + 40, width) << width << " box " << j;
    }
    EXPECT_EQ(recipe_layout::columns(400), 5);
    // With five columns, box 6 is in the second row and second column (6 / 5 = 1, 6 % 5 = 1), so
    // the 55 added to 274 - 130 is the step of one row.
    const auto second = recipe_layout::boxCorner(6, 5, 274);
    EXPECT_FLOAT_EQ(second.first, 90);
    EXPECT_FLOAT_EQ(second.second, 274 - 130 + 55);
}

TEST(RecipeLayout, ProgressFillsTheBarWithoutDividingByZero)
{
    // The bar's usable length is the given width less 8: (208 - 8) * 0.5 / 100 = 1, and progress
    // 1.5 gives 200 * 1.5 / 100 = 3. Negative progress is raised to zero, and a zero-width bar
    // yields a scale of 0 instead of a division.
    EXPECT_FLOAT_EQ(recipe_layout::fillScale(208, 100, 0.5f), 1.0f);
    EXPECT_FLOAT_EQ(recipe_layout::fillScale(208, 100, -1), 0.0f);
    EXPECT_FLOAT_EQ(recipe_layout::fillScale(208, 100, 1.5f), 3.0f); // no upper clamp
    EXPECT_FLOAT_EQ(recipe_layout::fillScale(208, 0, 0.5f), 0.0f);
}

TEST(RecipeStation, WaterAndTheCampfireCreature)
{
    World world;
    Creature player(1);
    // Positions count 65536 units to a block, so the player stands at height 400.
    player.entity.position = {0, 0, int64_t(400) * 65536};
    EXPECT_EQ(missingStationText(world, player, 0), u"");
    EXPECT_EQ(missingStationText(world, player, 2), u"");
    player.entity.physicsFlags = 2; // swimming
    EXPECT_EQ(missingStationText(world, player, 1), u"");
    player.entity.physicsFlags = 0;
    EXPECT_EQ(missingStationText(world, player, 3), u"Requires Furnace");
    EXPECT_EQ(missingStationText(world, player, 8), u"Requires Workbench");
    EXPECT_EQ(missingStationText(world, player, 9), u"Requires Campfire");
    auto* cook = new Creature(2);
    cook->entity.race = 185;
    cook->entity.position = {int64_t(4) * 65536, 0, int64_t(400) * 65536};
    // The world takes ownership here, while the raw pointer stays behind so the test can move the
    // same creature below.
    world.addCreature(std::unique_ptr<Creature>(cook));
    EXPECT_EQ(missingStationText(world, player, 9), u"");
    // Four blocks away still counted as near, so the limit lies between the two distances tried.
    cook->entity.position.x = int64_t(5) * 65536; // 5 blocks is too far
    EXPECT_EQ(missingStationText(world, player, 9), u"Requires Campfire");
}

TEST(RecipeCounts, HeldItemsAddUpOverBagsAndStacks)
{
    Creature player(1);
    Item ore;
    ore.type = 11;
    ore.subtype = 3;
    player.inventory.bags.resize(3);
    // Bag 1 stays empty and bag 2 ends in a stack of zero, so the sum is 2 + 0 + 3 + 0 = 5 and
    // neither gap may stop the count.
    player.inventory.bags[0] = {{2, ore}};
    player.inventory.bags[2] = {{3, ore}, {0, ore}};
    EXPECT_EQ(heldCount(player, ore), 5);
}

TEST(TraderButtons, AreasAreStrictOnEveryBound)
{
    // The areas are the two halves of the bottom 30 units: x splits at 350 / 2 = 175 and y runs
    // from 285 - 30 = 255 to 285. A point on a bound, the middle line included, belongs to neither
    // button.
    const float w = 350, h = 285;
    const struct {
        float x, y;
        bool left, right;
    } cases[] = {{100, 270, true, false}, {250, 270, false, true}, {175, 270, false, false},
                 {100, 255, false, false}, {100, 285, false, false}, {0, 270, false, false},
                 {350, 270, false, false}, {100, 256, true, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(trader_buttons::overLeft(c.x, c.y, w, h), c.left) << c.x << "," << c.y;
        EXPECT_EQ(trader_buttons::overRight(c.x, c.y, w, h), c.right) << c.x << "," << c.y;
    }
}

TEST(TraderPrices, IdentifyingCostsHalfAtLeastOne)
{
    // Integer halving drops the remainder, so 9 costs 4; a price of 1 would halve to 0 and is
    // raised to 1.
    const struct {
        int32_t price, cost;
    } cases[] = {{1, 1}, {2, 1}, {3, 1}, {9, 4}, {100, 50}};
    for (const auto& c : cases)
        EXPECT_EQ(identifyCostOf(c.price), c.cost) << c.price;
}

TEST(TraderUpgrade, TheUpgradedCopyCarriesTheMark)
{
    Item axe;
    axe.type = 3;
    axe.subtype = 1;
    axe.rarity = 1;
    for (int32_t modifier : {0, 7, 19, 20, 12345, -13}) {
        axe.modifier = modifier;
        const Item up = upgradedItem(axe);
        EXPECT_TRUE(hasUpgradeMark(up)) << modifier;
        // An axe that already has the mark must keep its modifier, and one without it must get a
        // different one. Comparing both facts checks each direction without the test knowing which
        // of the values carry the mark.
        EXPECT_EQ(up.modifier == axe.modifier, hasUpgradeMark(axe)) << modifier;
    }
}

} // namespace
