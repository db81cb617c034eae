// The item the preview describes: the first of the hovered places that has
// one, and the worn item of the same kind to compare it with.
#include "tests/game/items/item_rig.h"

#include <gtest/gtest.h>

namespace {

using namespace zarn;
using item_test::item;
using item_test::ItemRig;

TEST(ItemPreview, TheHoveredStackIsComparedWithWhatIsWorn)
{
    ItemRig r;
    Creature& p = r.player();
    p.entity.equipment[2] = item(4, 1);
    r.bags().add(item(4, 2), 1, 0);
    r.game().updateInventoryPanel();
    EXPECT_FALSE(r.game().itemPreview.shown); // nothing under the mouse

    r.hoverStack(0, 0);
    r.game().updateInventoryPanel();
    const Game::ItemPreview& shown = r.game().itemPreview;
    ASSERT_TRUE(shown.shown);
    EXPECT_EQ(shown.source, Game::previewInventory);
    EXPECT_EQ(shown.item.subtype, 2);
    EXPECT_EQ(shown.comparison.subtype, 1);
    EXPECT_EQ(shown.count, 1);
}

TEST(ItemPreview, RingsCompareWithTheSecondSlotUnlessShiftIsHeld)
{
    ItemRig r;
    Creature& p = r.player();
    Item ringA = item(9, 0), ringB = item(9, 0);
    ringA.modifier = 1;
    ringB.modifier = 2;
    p.entity.equipment[8] = ringA;
    p.entity.equipment[9] = ringB;
    r.bags().add(item(9, 0), 1, 0);
    r.hoverStack(0, 0);
    r.game().updateInventoryPanel();
    EXPECT_EQ(r.game().itemPreview.comparison.modifier, 2);
    r.game().keyStates[16] = 1;
    r.game().updateInventoryPanel();
    EXPECT_EQ(r.game().itemPreview.comparison.modifier, 1);
}

// Only an item of the worn one's kind compares with it: food shows no
// losses against the weapon in hand, while a shield is weighed against a
// two-handed weapon that holds both hands.
TEST(ItemPreview, AHandComparesOnlyWithItsOwnKind)
{
    const Item twoHanded = item(3, 5), oneHanded = item(3, 0), shield = item(3, 13);
    const struct {
        Item right, left, hovered;
        int32_t comparedSubtype; // -1: nothing to compare with
    } cases[] = {
        {twoHanded, Item{}, item(1, 2), -1},
        {twoHanded, Item{}, item(4, 0), -1},
        {twoHanded, Item{}, shield, 5},
        {twoHanded, Item{}, oneHanded, 5},
        {oneHanded, shield, shield, 13},
        {oneHanded, shield, item(3, 1), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "hovered " << int(c.hovered.type) << ":" << c.hovered.subtype
                                        << " right-hand subtype " << c.right.subtype);
        ItemRig r;
        Creature& p = r.player();
        p.entity.equipment[7] = c.right;
        p.entity.equipment[6] = c.left;
        r.bags().add(c.hovered, 1, 0);
        r.hoverStack(0, 0);
        r.game().updateInventoryPanel();
        const Game::ItemPreview& shown = r.game().itemPreview;
        ASSERT_TRUE(shown.shown);
        if (c.comparedSubtype < 0) {
            EXPECT_EQ(shown.comparison.type, 0);
        } else {
            EXPECT_EQ(shown.comparison.type, 3);
            EXPECT_EQ(shown.comparison.subtype, c.comparedSubtype);
        }
    }
}

TEST(ItemPreview, TheRecipePanelsProductShowsWhenNothingIsHovered)
{
    ItemRig r;
    r.details->node->setVisible(true);
    r.details->formula.product = item(1, 2, 0);
    r.game().updateInventoryPanel();
    ASSERT_TRUE(r.game().itemPreview.shown);
    EXPECT_EQ(r.game().itemPreview.source, Game::previewRecipe);
    EXPECT_EQ(r.game().itemPreview.comparison.type, 0);
}

} // namespace
