/*
 * Checks how an inventory sorts items into bags, stacks them, removes them and keeps some of them
 * as plain counters. The bag follows from the item type unless add is given one, and the bags
 * array grows on demand. Equal stackable items share one stack, while the others take a stack
 * each. An emptied stack keeps its slot, which a later add can fill.
 */
#include "core/records/inventory.h"

#include <gtest/gtest.h>

#include <vector>

namespace zarn {
namespace {

Item makeItem(uint8_t type, int32_t subtype = 0, uint8_t material = 0, int32_t modifier = 0)
{
    Item item;
    item.clear();
    item.type = type;
    item.subtype = subtype;
    item.material = material;
    item.modifier = modifier;
    return item;
}

TEST(Inventory, BagByItemType)
{
    struct Case { uint8_t type; int32_t bag; };
    // Type 0 maps to bag 2 as well, although add ignores such an item.
    const std::vector<Case> cases = {
        {3, 0}, {4, 0}, {9, 0}, {15, 0}, {25, 0}, {26, 0}, {22, 1}, {24, 1}, {29, 1},
        {2, 3}, {11, 3}, {20, 4}, {21, 4}, {23, 5}, {1, 2}, {10, 2}, {12, 2}, {14, 2},
        {28, 2}, {30, 2}, {0, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Inventory::bagFor(makeItem(c.type)), c.bag) << int{c.type};
}

TEST(Inventory, StackableItemsShareAStackOthersDoNot)
{
    Inventory inv;
    const Item potion = makeItem(1, 1);
    inv.add(potion, 5);
    inv.add(potion, 5);
    // Bag 2 is the third entry, so bags 0 and 1 come into being with it, empty.
    ASSERT_EQ(inv.bags.size(), 3u);
    ASSERT_EQ(inv.bag(2).size(), 1u);
    EXPECT_EQ(inv.bag(2)[0].count, 10);
    EXPECT_EQ(inv.count(potion), 10);

    const Item sword = makeItem(3, 0, 1, 42);
    inv.add(sword, 1);
    inv.add(sword, 1);
    ASSERT_EQ(inv.bag(0).size(), 2u);
    EXPECT_EQ(inv.count(sword), 2);
}

TEST(Inventory, AddThatChangesNothing)
{
    Inventory inv;
    // A zero count and an item of type 0 are both dropped before the bags array is grown.
    inv.add(makeItem(1, 1), 0);
    inv.add(makeItem(0), 5);
    EXPECT_TRUE(inv.bags.empty());
}

TEST(Inventory, CountMinusOneMarksAMatchingStack)
{
    Inventory inv;
    const Item potion = makeItem(1, 1);
    inv.add(potion, 3);
    // A count of -1 is a marker and not a sum: 3 + -1 would leave 2, but the stack ends up at -1
    // itself.
    inv.add(potion, -1);
    EXPECT_EQ(inv.bag(2)[0].count, -1);
}

TEST(Inventory, ExplicitBagGrowsTheArray)
{
    Inventory inv;
    // The third argument overrides bag 0, where type 3 would go, and the array grows to 5 + 1 = 6
    // entries.
    inv.add(makeItem(3), 1, 5);
    ASSERT_EQ(inv.bags.size(), 6u);
    EXPECT_EQ(inv.bag(5).size(), 1u);
}

TEST(Inventory, EmptiedStackIsReusedByTheNextAdd)
{
    Inventory inv;
    const Item a = makeItem(3, 0, 1, 1);
    const Item b = makeItem(3, 1, 1, 2);
    const Item c = makeItem(4, 0, 1, 3);
    inv.add(a, 1);
    inv.add(b, 1);
    // Removing the last piece clears both the count and the item but leaves the slot, so the stack
    // of b keeps index 1.
    inv.remove(a, 1);
    EXPECT_EQ(inv.bag(0)[0].count, 0);
    EXPECT_EQ(inv.bag(0)[0].item.type, 0);
    // The new item differs in type and still takes the cleared slot 0, so the bag stays at two
    // stacks.
    inv.add(c, 1);
    ASSERT_EQ(inv.bag(0).size(), 2u);
    EXPECT_TRUE(inv.bag(0)[0].item.equals(c));
}

TEST(Inventory, RemovalAcrossStacks)
{
    struct Case { int32_t remove; std::vector<int32_t> left; };
    // Three unstackable equal items, one per stack.
    const std::vector<Case> cases = {
        {1, {0, 1, 1}},
        {2, {0, 0, 1}},
        {3, {0, 0, 0}},
        {10, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        Inventory inv;
        const Item ring = makeItem(9, 0, 12, 7);
        for (int i = 0; i < 3; ++i)
            inv.add(ring, 1);
        inv.remove(ring, c.remove);
        std::vector<int32_t> left;
        for (const ItemStack& s : inv.bag(0))
            left.push_back(s.count);
        EXPECT_EQ(left, c.left) << c.remove;
    }
    Inventory inv;
    const Item potion = makeItem(1, 1);
    inv.add(potion, 5);
    inv.remove(potion, 2);
    EXPECT_EQ(inv.count(potion), 3);
}

TEST(Inventory, CoinsAndManaItemsGoToCounters)
{
    Inventory inv;
    inv.add(makeItem(12, 0, 11), 3);
    EXPECT_EQ(inv.money, 3);
    // The array still grows to reach bag 2, but the coins themselves leave no stack in it.
    ASSERT_EQ(inv.bags.size(), 3u);
    for (const ItemBag& b : inv.bags)
        EXPECT_TRUE(b.empty());

    inv.money = 4;
    // Taking 10 from 4 stops at 0 and does not go down to -6.
    inv.remove(makeItem(12, 0, 11), 10);
    EXPECT_EQ(inv.money, 0);

    inv.add(makeItem(14), 2);
    EXPECT_EQ(inv.secondCounter, 2);

    // A coin of another material is an ordinary stackable item.
    inv.add(makeItem(12, 0, 12), 4);
    EXPECT_EQ(inv.money, 0);
    EXPECT_EQ(inv.count(makeItem(12, 0, 12)), 4);
}

TEST(Inventory, CountNeedsTheBag)
{
    Inventory inv;
    // Type 23 belongs to bag 5, which a new inventory does not have, so count must answer 0
    // without indexing it.
    EXPECT_EQ(inv.count(makeItem(23)), 0);
}

TEST(Inventory, MoveTakesBagsAndCopiesCounters)
{
    Inventory source;
    source.add(makeItem(1, 1), 2);
    source.money = 9;
    source.secondCounter = 4;
    source.heldStack.count = 1;
    source.heldStack.item = makeItem(3);
    Inventory target;
    target = std::move(source);
    // The source is read after the move on purpose: its bags must be empty, so that no stack
    // exists in both inventories.
    EXPECT_TRUE(source.bags.empty());
    EXPECT_EQ(target.bags.size(), 3u);
    EXPECT_EQ(target.money, 9);
    EXPECT_EQ(target.secondCounter, 4);
    EXPECT_EQ(target.heldStack.count, 1);
    EXPECT_EQ(target.heldStack.item.type, 3);
}

} // namespace
} // namespace zarn

namespace zarn {
namespace {

TEST(Inventory, HugeAndNegativeCountsStayDefined)
{
    Inventory inv;
    const Item coin = makeItem(12, 0, 11);
    inv.add(coin, 2147483647);
    inv.add(coin, 1); // wraps instead of overflowing
    // Spelled as a subtraction because the literal 2147483648 does not fit in a 32-bit int.
    EXPECT_EQ(inv.money, -2147483647 - 1);
    inv.money = 5;
    // Removing a negative count of coins adds to the money. 5 + 2147483648 is out of range, and
    // here the result is capped at the maximum, whereas add wraps.
    inv.remove(coin, -2147483647 - 1);
    EXPECT_EQ(inv.money, 2147483647);

    const Item ring = makeItem(9, 0, 12, 7);
    inv.add(ring, 1);
    // For an item in a bag, a negative removal changes nothing, unlike for coins.
    inv.remove(ring, -5);
    EXPECT_EQ(inv.bag(0)[0].count, 1);
}

} // namespace
} // namespace zarn
