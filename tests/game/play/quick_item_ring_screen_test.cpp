// The quick-item ring as the player meets it: the ring key shows the
// interface's ring with the chosen item's name, count, colour and brackets,
// the arrows step through the usable items and Use drinks the chosen one.
#include "core/rules/item_rules.h"
#include "tests/game/played_game.h"

#include <vector>

namespace quick_item_ring_screen_test {

using namespace zarn;

// Plays the quick-item ring through PlayedGame: the tests fill the bags, tap keys as whole frames
// and compare the ring's text and visibility with the game's own state. The chosen item is
// quickItemIndex, a position in the list consumableSlots returns, and stackOf turns that list's
// bag and slot pairs into stacks. The bags are filled before the ring is opened and the list is
// read.
Item consumable(int32_t subtype)
{
    Item item;
    item.type = 1;
    item.subtype = uint8_t(subtype);
    return item;
}

// Takes the bag index first and the slot index second, and returns a reference into the inventory,
// not a copy.
const ItemStack& stackOf(Creature& player, std::pair<int32_t, int32_t> at)
{
    return player.inventory.bag(at.first)[size_t(at.second)];
}

TEST(QuickItemRingOnScreen, TheRingKeyShowsTheChosenItemAndTheArrowsStepThroughThem)
{
    PlayedGame g;
    quoral::Node* ring = g.ui().selector;
    ASSERT_NE(ring, nullptr);
    {
        std::lock_guard guard(g.rig.world.mainMutex());
        g.player().inventory.add(consumable(1), 3, -1); // life potions
        g.player().inventory.add(consumable(2), 2, -1);
    }
    EXPECT_FALSE(ring->isVisible());
    g.tap(ButtonRingMenu);
    ASSERT_TRUE(ring->isVisible());
    EXPECT_TRUE(g.game().ringMenuVisible) << "what the controller asks";

    const std::vector<std::pair<int32_t, int32_t>> usable = g.game().consumableSlots();
    ASSERT_EQ(usable.size(), 2u);
    for (size_t k = 0; k < usable.size(); ++k) {
        const ItemStack& chosen = stackOf(g.player(), usable[k]);
        EXPECT_EQ(g.game().quickItemIndex, int32_t(k));
        EXPECT_EQ(ring->getText(u"name", false), g.game().speech.itemName(chosen.item)) << k;
        // The digits are plain ASCII, so widening them one by one gives the UTF-16 text to
        // compare.
        const std::string count = std::to_string(chosen.count);
        EXPECT_EQ(ring->getText(u"count", false), std::u16string(count.begin(), count.end())) << k;
        EXPECT_EQ(g.game().play.ringNameColour[0], nameColor(chosen.item, 0, 0).x) << k;
        // Tapped after the checks, so the loop ends with the index at 2, one past the last of two
        // items; two taps left then lead back to 0.
        g.tap(ButtonRight);
    }
    EXPECT_EQ(g.game().quickItemIndex, 2) << "stepping on wraps when used, not in place";
    g.tap(ButtonLeft);
    g.tap(ButtonLeft);
    EXPECT_EQ(g.game().quickItemIndex, 0);

    std::vector<quoral::Node*> brackets;
    ring->findAll(brackets, u"brackets");
    ASSERT_FALSE(brackets.empty());
    for (const quoral::Node* b : brackets)
        EXPECT_TRUE(b->isVisible());
    EXPECT_EQ(g.game().play.ringItems.size(), 2u) << "the items the renderer draws round the ring";

    g.tap(ButtonRingMenu);
    EXPECT_FALSE(ring->isVisible());
    EXPECT_FALSE(g.game().ringMenuVisible);
    EXPECT_TRUE(g.game().play.ringItems.empty());
}

TEST(QuickItemRingOnScreen, WithoutUsableItemsTheRingSaysSoAndHidesItsBrackets)
{
    PlayedGame g;
    g.carryOnly({});
    g.tap(ButtonRingMenu);
    quoral::Node* ring = g.ui().selector;
    EXPECT_EQ(ring->getText(u"name", false), u"You don't have any usable items.");
    EXPECT_EQ(ring->getText(u"count", false), u"");
    std::vector<quoral::Node*> brackets;
    ring->findAll(brackets, u"brackets");
    for (const quoral::Node* b : brackets)
        EXPECT_FALSE(b->isVisible());
}

TEST(QuickItemRingOnScreen, UseDrinksTheChosenPotionWhichHealsAndTheRingCloses)
{
    PlayedGame g;
    Creature& me = g.player();
    // Each stack is its count, then its item. Drinking one of three life potions leaves two, so
    // usable[life] still points at them afterwards.
    g.carryOnly({{2, consumable(2)}, {3, consumable(1)}});
    me.entity.health = me.maxHitPoints() * 0.25f;
    g.tap(ButtonRingMenu);
    const std::vector<std::pair<int32_t, int32_t>> usable = g.game().consumableSlots();
    // Looks the life potion up by subtype, so the test does not depend on the order of the list;
    // the position found is also the number of taps right from index 0.
    size_t life = 0;
    while (life < usable.size() && stackOf(me, usable[life]).item.subtype != 1)
        ++life;
    ASSERT_LT(life, usable.size());
    for (size_t k = 0; k < life; ++k)
        g.tap(ButtonRight);
    EXPECT_EQ(g.ui().selector->getText(u"name", false), g.game().speech.itemName(consumable(1)));

    // The controller's frame with Use newly pressed while the ring shows.
    g.game().actionStates[ButtonUse] = 0;
    // A frame with Use up comes first, so that the next one sees it go from 0 to 1.
    g.game().controlPlayer(16, {});
    g.game().actionStates[ButtonUse] = 1;
    g.game().controlPlayer(16, {});
    g.game().actionStates[ButtonUse] = 0;
    EXPECT_EQ(stackOf(me, usable[life]).count, 2) << "one potion drunk";
    EXPECT_EQ(me.entity.action, 84);
    EXPECT_FALSE(g.ui().selector->isVisible()) << "using closes the ring";

    // Read after the potion is used, so the rise has to come from the world's steps: 200 of 16 ms,
    // 3.2 s in all.
    const float before = me.entity.health;
    for (int i = 0; i < 200; ++i) {
        std::lock_guard guard(g.rig.world.mainMutex());
        g.rig.world.update(16);
    }
    EXPECT_GT(me.entity.health, before) << "the potion heals";
}

} // namespace quick_item_ring_screen_test
