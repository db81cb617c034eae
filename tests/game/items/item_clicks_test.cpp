// The mouse buttons' item economy: wearing and taking off, selling and
// buying back, buying, identifying, flights and pins on the map, dropping,
// choosing recipes and crafting; and that no click sequence makes money.
#include "core/random/crt_random.h"
#include "game/items/item_lists.h"
#include "render/map/world_map.h"
#include "tests/game/items/item_rig.h"

#include <gtest/gtest.h>

#include <mutex>
#include <random>
#include <thread>

namespace {

using namespace zarn;
using item_test::item;
using item_test::ItemRig;

// Drives the game's mouse handlers and checks what each click does to the player's bags,
// equipment, money and map. A test puts items in place, points a rig's hover state at a bag stack,
// a trade row, a recipe or a map place, and presses a button; which screens are visible decides
// what the same button means. Hover state and screen flags last from one click to the next, so
// they are cleared or set again before a click meant for something else. The first test checks the
// equip rules alone, without a rig. Later ones add a random run that tallies value after each
// step, and a run beside a thread that copies the player under the world's lock.
constexpr int32_t left = 0, right = 1, middle = 2;

TEST(ItemRules, EquipTargetsByKindButtonAndShift)
{
    // Each row gives an item, the button and Shift, then the expected slot and the slot to empty
    // with it, where -1 means none. Slot 7 is the main hand and slot 6 the off hand.
    const struct {
        Item it;
        int32_t button;
        bool shift;
        int32_t slot, clear;
        // When true, the other hand is emptied only if it holds a two-hander: a shield sends back
        // a greatsword but leaves a sword in place.
        bool onlyTwoHanded;
    } cases[] = {
        {item(3, 13), left, false, 6, 7, true},  // a shield pushes out a two-hander
        {item(3, 14), right, false, 6, 7, true}, // arrows too
        {item(3, 6), left, false, 6, 7, false},  // a bow: the left button, the off hand
        {item(3, 7), right, false, 7, 6, false}, // a crossbow: the right, the main hand
        {item(3, 0), left, false, 7, -1, false}, // a sword, left: the main hand
        {item(3, 0), left, true, 6, 7, true},    // with Shift: the off hand
        {item(3, 0), right, false, 6, 7, true},
        {item(3, 15), right, true, 7, 6, false}, // a two-hander frees the off hand
        {item(4, 0), left, false, 2, -1, false},  {item(5, 0), left, false, 4, -1, false},
        {item(6, 0), left, false, 3, -1, false},  {item(7, 0), left, false, 5, -1, false},
        {item(8, 0), left, false, 1, -1, false},  {item(9, 0), right, false, 8, -1, false},
        {item(9, 0), left, false, 9, -1, false},  {item(20, 0), left, false, 10, -1, false},
        {item(26, 0), left, false, 0, -1, false}, {item(11, 0), left, false, -1, -1, false},
    };
    for (const auto& c : cases) {
        const auto t = item_rules::equipTarget(c.it, c.button, c.shift);
        EXPECT_EQ(t.slot, c.slot) << int(c.it.type) << "." << c.it.subtype << " b" << c.button << " s" << c.shift;
        // For an item that cannot be worn the slot is -1, and the other two results are not
        // checked.
        if (c.slot >= 0) {
            EXPECT_EQ(t.clear, c.clear) << int(c.it.type) << "." << c.it.subtype;
            EXPECT_EQ(t.clearOnlyTwoHanded, c.onlyTwoHanded) << int(c.it.type) << "." << c.it.subtype;
        }
    }
}

// One click on a bag item while both hands are full, with the state of the hands expected
// afterwards.
struct WearCase {
    const char* what;
    Item clicked;
    int32_t button;
    bool shift;
    Item mainBefore; // slot 7
    int32_t slotOfClicked;
    bool mainEmptyAfter, offEmptyAfter;
    // Rows that leave this out use class 1; the bow row sets class 2.
    uint8_t classId = 1;
};

TEST(ItemClicks, ClickedWeaponsGoToTheirHandsAndPushOthersBack)
{
    const Item sword = item(3, 0), greatsword = item(3, 15), bow = item(3, 6), shield = item(3, 13);
    const WearCase cases[] = {
        {"bow left", bow, left, false, sword, 6, true, false, 2},
        {"sword with shift", sword, left, true, sword, 6, false, false},
        {"greatsword", greatsword, left, false, sword, 7, false, true},
        {"shield over a two-hander", shield, left, false, greatsword, 6, true, false},
    };
    for (const WearCase& c : cases) {
        SCOPED_TRACE(c.what);
        ItemRig r;
        Creature& p = r.player();
        p.entity.classId = c.classId;
        // The off hand starts filled in each case, so a click that takes over or frees slot 6 has
        // something to push back.
        p.entity.equipment[6] = item(3, 1);
        p.entity.equipment[7] = c.mainBefore;
        r.bags().add(c.clicked, 1, 0);
        const int32_t heldBefore = r.heldOf(c.clicked);
        r.hoverStack(0, 0);
        // Key 16 is Shift to the click handler, so its state has to be set before the click.
        r.game().keyStates[16] = c.shift ? 1 : 0;
        r.click(c.button);
        EXPECT_TRUE(p.entity.equipment[size_t(c.slotOfClicked)].equals(c.clicked));
        EXPECT_EQ(p.entity.equipment[7].type == 0, c.mainEmptyAfter);
        EXPECT_EQ(p.entity.equipment[6].type == 0, c.offEmptyAfter);
        // Nothing is lost: worn plus carried items are as many as before.
        int32_t worn = 0;
        for (const Item& i : p.entity.equipment)
            worn += i.type != 0;
        int32_t carried = 0;
        for (const ItemBag& bag : p.inventory.bags)
            for (const ItemStack& s : bag)
                carried += s.count;
        // Two items were worn at the start and heldBefore counts the clicked one in the bags, so
        // the total is 3. For the bow, one item ends up worn while the sword and the old off-hand
        // weapon are carried: 1 + 2.
        EXPECT_EQ(worn + carried, 2 + heldBefore);
    }
}

TEST(ItemClicks, TakingOffPutsTheItemBackInTheBags)
{
    ItemRig r;
    Creature& p = r.player();
    p.entity.equipment[2] = item(4, 0);
    r.hoverNothing();
    r.game().screens.inventory.visible = true;
    // Replacing the lookup of the slot under the mouse lets the click land on slot 2 without any
    // screen layout.
    r.game().equipmentSlotUnderMouse = [] { return 2; };
    r.click(left);
    EXPECT_EQ(p.entity.equipment[2].type, 0);
    EXPECT_EQ(r.heldOf(item(4, 0)), 1);
}

TEST(ItemClicks, UnusableItemsStayInTheBags)
{
    ItemRig r;
    Creature& p = r.player();
    p.entity.classId = 3; // a mage
    const Item greatsword = item(3, 15);
    // Without this precondition the test could pass for the wrong reason, since a usable weapon
    // would be worn.
    ASSERT_FALSE(p.canUseItem(greatsword));
    r.bags().add(greatsword, 1, 0);
    r.hoverStack(0, 0);
    r.click(left);
    EXPECT_EQ(r.heldOf(greatsword), 1);
    EXPECT_FALSE(p.entity.equipment[7].equals(greatsword));
}

TEST(ItemClicks, SellingFillsTheBuyBackListToTenAtMost)
{
    ItemRig r;
    Creature& p = r.player();
    r.openVendor(0);
    // Starting from zero makes the final balance equal to the sum of the sale prices.
    p.inventory.money = 0;
    int32_t expected = 0;
    for (int i = 0; i < 11; ++i) {
        Item helm = item(4, 0);
        // A different modifier for each helm tells the sales apart. Eleven sales carry 1 to 11, so
        // a list limited to ten must hold 2 to 11, oldest first.
        helm.modifier = i + 1;
        r.bags().add(helm, 1, 0);
        // Each sale must free this cell, because the next helm is expected in the same place.
        r.hoverStack(0, 0);
        expected += sellPrice(helm);
        r.click(left);
    }
    EXPECT_EQ(p.inventory.money, expected);
    ASSERT_EQ(r.game().buyBackList.size(), 10u);
    EXPECT_EQ(r.game().buyBackList.front().item.modifier, 2); // the first sale dropped
    EXPECT_EQ(r.game().buyBackList.back().item.modifier, 11);
    // Specials and artifacts are not for sale.
    r.bags().add(item(22, 1, 0), 1, 1);
    r.hoverStack(1, 0);
    r.click(left);
    EXPECT_EQ(r.heldOf(item(22, 1, 0)), 1);
}

TEST(ItemClicks, BuyingBackTakesWhatTheMoneyAllows)
{
    ItemRig r;
    Creature& p = r.player();
    const Item herb = item(11, 4, 0);
    const int32_t price = sellPrice(herb);
    // A price of zero would make the money limit below meaningless.
    ASSERT_GT(price, 0);
    // The list runs from oldest to newest while the rows show the newest first, so row 0 is index
    // 1 here, the three herbs.
    r.game().buyBackList = {{1, item(4, 0)}, {3, herb}};
    // Buying back costs the sale price. Money for two out of three herbs buys two, leaves one in
    // the entry and brings the balance to 0.
    p.inventory.money = 2 * price;
    r.openVendor(1);
    r.hoverTradeRow(1, 0); // newest first: the herbs
    r.click(left);
    EXPECT_EQ(r.heldOf(herb), 2);
    EXPECT_EQ(p.inventory.money, 0);
    ASSERT_EQ(r.game().buyBackList.size(), 2u);
    EXPECT_EQ(r.game().buyBackList[1].count, 1);
    // With the money for the last one the entry goes.
    p.inventory.money = price;
    r.hoverTradeRow(1, 0);
    r.click(left);
    EXPECT_EQ(r.game().buyBackList.size(), 1u);
    EXPECT_EQ(r.heldOf(herb), 3);
}

TEST(ItemClicks, BuyingFromStockNeedsTheMoney)
{
    ItemRig r;
    Creature& p = r.player();
    r.openVendor(0);
    const Item helm = item(4, 0);
    r.game().tradeBags.bags[0] = {{1, helm}};
    r.game().tradePartnerId = 77;
    // One coin short is the closest failing case: neither the money nor the bags may change.
    p.inventory.money = price(helm) - 1;
    r.hoverTradeRow(0, 0);
    r.game().mouseButtonDown(left); // lists stay as set: no partner rebuilds them before the click
    EXPECT_EQ(r.heldOf(helm), 0);
    EXPECT_EQ(p.inventory.money, price(helm) - 1);
    ASSERT_FALSE(r.said->lines().empty());
    EXPECT_EQ(r.said->lines().back().text, u"Not enough money.\n");
    r.game().mouseButtonUp(left);

    // The stock is laid out afresh so that the second attempt does not depend on what the first
    // press and release left in the lists.
    r.game().tradeBags.bags.assign(2, {});
    r.game().tradeBags.bags[0] = {{1, helm}};
    p.inventory.money = price(helm);
    r.hoverTradeRow(0, 0);
    r.click(left);
    EXPECT_EQ(r.heldOf(helm), 1);
    EXPECT_EQ(p.inventory.money, 0);
    // The purchase is recorded under the id of the trade partner, 77, as set above.
    ASSERT_EQ(p.player->vendorPurchases()[77].size(), 1u);
}

TEST(ItemClicks, IdentifyingCostsExactlyItsPrice)
{
    // Runs once with exactly the price and once with one coin less, which pins the limit from both
    // sides.
    for (int32_t shortBy : {0, 1}) {
        SCOPED_TRACE(shortBy);
        ItemRig r;
        Creature& p = r.player();
        const Item leftovers = item(15, 0, 0, 1);
        // A bag of -1 leaves the choice to the item's kind, so the cell to hover has to be looked
        // up with bagFor.
        r.bags().add(leftovers, 2, -1);
        const int32_t bag = Inventory::bagFor(leftovers);
        r.game().screens.enchant.visible = true;
        r.enchant->node->setVisible(true);
        r.hoverStack(bag, 0);
        r.click(left); // picks the stack
        ASSERT_EQ(r.enchant->selectedStack, std::make_pair(bag, 0));
        const int32_t cost = r.enchant->identifyCost();
        // Half the price, rounded down but at least 1: a price of 7 costs 3, and a price of 1
        // costs 1 rather than 0.
        EXPECT_EQ(cost, std::max(1, price(leftovers) / 2));
        p.inventory.money = cost - shortBy;
        // The release over "Identify": the bottom strip's left half.
        r.engine.mousePosition = {50, 285 - 10};
        // The stack was picked by the earlier click. With the hover cleared, this one goes to the
        // button at the mouse position instead of picking again.
        r.hoverNothing();
        r.game().screens.inventory.visible = true;
        r.click(left);
        if (shortBy == 0) {
            EXPECT_EQ(p.inventory.money, 0);
            EXPECT_EQ(r.heldOf(leftovers), 1);
        } else {
            EXPECT_EQ(p.inventory.money, cost - 1);
            EXPECT_EQ(r.heldOf(leftovers), 2);
        }
    }
}

// Adds an open world map to the item rig, so clicks go to the map. Hovered and picked places are
// set directly on it.
struct MapRig : ItemRig {
    WorldMap map{&rig.world, nullptr};
    MapRig()
    {
        game().worldMap = &map;
        game().interface.worldMapOpen = true;
    }
    // The map is destroyed before the base rig that owns the game, so the game's pointer to it is
    // cleared first and cannot dangle.
    ~MapRig() { game().worldMap = nullptr; }
};

TEST(ItemClicks, AKnownFlightIsFlownAndAnUnknownOneOnlyBought)
{
    MapRig r;
    Creature& p = r.player();
    r.map.hoveredTravelPlace = {500, 700};
    const int32_t price = r.rig.world.flightPrice(500, 700);
    // The money covers one purchase exactly. The second click therefore also shows that flying to
    // a known place costs nothing.
    p.inventory.money = price;
    r.click(left);
    EXPECT_EQ(p.inventory.money, 0);
    EXPECT_TRUE(p.isTravelDestination(500, 700));
    EXPECT_NE(p.entity.action, 156); // bought, not flown
    EXPECT_TRUE(r.game().interface.worldMapOpen);
    // The same place is now a known destination, so this click starts the flight, action 156, and
    // closes the map.
    r.click(left);
    EXPECT_EQ(p.entity.action, 156);
    EXPECT_EQ(p.inventory.money, 0);
    EXPECT_FALSE(r.game().interface.worldMapOpen);
    // Without the money nothing is bought.
    r.game().interface.worldMapOpen = true;
    p.entity.action = 0;
    r.map.hoveredTravelPlace = {9000, 9000};
    r.click(left);
    EXPECT_FALSE(p.isTravelDestination(9000, 9000));
    EXPECT_EQ(r.said->lines().back().text, u"Not enough money.\n");
}

TEST(ItemClicks, TheMiddleButtonTogglesAPinAndADoubleClickZooms)
{
    MapRig r;
    Creature& p = r.player();
    // Picked positions have 65536 units to a block. The extra 100 is less than a block and must
    // vanish, leaving the pin at 5000.
    r.map.pickedPosition = {int64_t(5000) * 65536 + 100, int64_t(-300) * 65536, 0};
    r.click(middle);
    // Pins are grouped by 4096 blocks with C++ division, which rounds toward zero: 5000 gives 1
    // and -300 gives 0, not -1. A key that rounds down would miss this group.
    const CellPair group{5000 / 4096, -300 / 4096};
    ASSERT_EQ(p.player->mapPins[group].size(), 1u);
    EXPECT_EQ(p.player->mapPins[group][0].x, 5000);
    EXPECT_EQ(p.player->mapPins[group][0].y, -300);
    r.click(middle);
    EXPECT_TRUE(p.player->mapPins[group].empty());

    r.game().mapZoom = 1;
    // Moves the clock on so that the next right press counts as the first of a pair. Presses 150
    // apart zoom, and one 250 after the last does not.
    r.now += 1000;
    r.game().mouseButtonDown(right);
    r.now += 150;
    r.game().mouseButtonDown(right);
    EXPECT_EQ(r.game().mapZoom, 0);
    EXPECT_TRUE(r.game().mapViewMoved);
    EXPECT_EQ(r.game().mapTarget.x, r.map.pickedPosition.x);
    r.now += 150;
    r.game().mouseButtonDown(right);
    EXPECT_EQ(r.game().mapZoom, 0); // not below 0
    r.now += 250;
    // Starts above 0 so that an unwanted zoom would show; at 0 the lower limit would hide it.
    r.game().mapZoom = 2;
    r.game().mouseButtonDown(right);
    EXPECT_EQ(r.game().mapZoom, 2); // too slow for a double click
}

TEST(ItemClicks, TheMiddleButtonDropsOneItem)
{
    ItemRig r;
    Creature& p = r.player();
    r.bags().add(item(11, 4, 0), 2, -1);
    const int32_t bag = Inventory::bagFor(item(11, 4, 0));
    r.hoverStack(bag, 0);
    r.click(middle);
    // One of the two herbs leaves the bags and becomes a throwItem entry in the player's
    // interaction queue.
    EXPECT_EQ(r.heldOf(item(11, 4, 0)), 1);
    ASSERT_EQ(p.interactions.size(), 1u);
    EXPECT_EQ(p.interactions.back().kind, Interaction::throwItem);
    // Quest items stay.
    r.bags().add(item(22, 2, 0), 1, -1);
    r.hoverStack(Inventory::bagFor(item(22, 2, 0)), 0);
    r.click(middle);
    EXPECT_EQ(r.heldOf(item(22, 2, 0)), 1);
}

TEST(ItemClicks, ChoosingARecipeAndCraftingItTakesTheIngredients)
{
    ItemRig r;
    Creature& p = r.player();
    const Item herb = item(11, 4, 0);
    // Spare herbs on top of the recipe's needs: if the recipe uses herbs, 40 more must remain
    // after crafting, which the check below allows for.
    r.bags().add(herb, 40, -1);
    Formula formula;
    r.rig.world.formulaFor(item(1, 2, 0), formula);
    ASSERT_FALSE(formula.ingredients.empty());
    for (const ItemStack& need : formula.ingredients)
        r.bags().add(need.item, need.count * 2, -1);
    p.player->items = {item(1, 2, 0)};
    // The lists are built from the known recipes and carried ingredients, so this comes after both
    // are set and before a row is hovered.
    r.game().refreshCraftingLists();
    r.game().screens.crafting.visible = true;
    r.crafting->hoveredCell = {4, 0};
    r.click(left);
    EXPECT_EQ(r.crafting->selectedCell, std::make_pair(4, 0));
    EXPECT_EQ(r.details->recipe, std::make_pair(4, 0));
    EXPECT_EQ(r.game().craftingCounterA, 4);
    // The count of a row is how many can be made. Double ingredients give 2, and crafting one
    // brings it down to 1.
    ASSERT_EQ(r.game().craftingBags.bags[4][0].count, 2);
    r.game().craftItem();
    EXPECT_EQ(r.heldOf(formula.product), 1);
    // Twice the need was added and one craft takes it once, so one need is left, plus the spare
    // herbs where they apply.
    for (const ItemStack& need : formula.ingredients)
        EXPECT_EQ(r.heldOf(need.item), need.count + (need.item.equals(herb) ? 40 : 0));
    EXPECT_EQ(r.game().craftingBags.bags[4][0].count, 1);
    // Choosing empty space clears the choice.
    r.crafting->hoveredCell = {4, 5};
    r.crafting->selectedCell = {4, 5};
    r.click(left);
    EXPECT_EQ(r.details->recipe, std::make_pair(-1, -1));
}

// Money and items are conserved: no sequence of buying, selling, buying
// back, dropping and picking up raises the gold plus the sale value of the
// carried (and dropped) items; a sale only turns an item into its value.
TEST(ItemClicks, NoClickSequenceCreatesValue)
{
    // The fixed seed and plain remainders give the same sequence on each run, so a failing step
    // can be repeated.
    std::mt19937 pick(20261214);
    for (int run = 0; run < 20; ++run) {
        ItemRig r;
        Creature& p = r.player();
        r.openVendor(0);
        p.inventory.money = 500;
        const Item stock[] = {item(4, 0), item(11, 4, 0), item(1, 2, 0), item(6, 0)};
        for (const Item& i : stock)
            r.bags().add(i, 2, -1);
        // Adds the money, the sale value of the carried stacks and that of thrown items. The
        // buy-back list is left out because those items have already been paid for in money.
        auto worth = [&] {
            int64_t value = p.inventory.money;
            for (const ItemBag& bag : p.inventory.bags)
                for (const ItemStack& s : bag)
                    value += int64_t(s.count) * sellPrice(s.item);
            // Dropped items wait in the interaction queue for the host.
            for (const Interaction& i : p.interactions)
                value += sellPrice(i.item);
            return value;
        };
        int64_t before = worth();
        for (int step = 0; step < 60; ++step) {
            const int kind = int(pick() % 5);
            // Clears the target of the previous step, which could otherwise take this step's
            // click.
            r.hoverNothing();
            if (kind == 0) { // buy from stock
                r.openVendor(0);
                r.game().tradeBags.bags[0] = {{1, stock[pick() % 4]}};
                r.hoverTradeRow(0, 0);
                r.click(left);
            } else if (kind == 1) { // sell a carried stack's item
                r.openVendor(0);
                // Stacks with a count of 0 can stay in a bag, so only cells that hold something
                // are candidates for a sale.
                std::vector<std::pair<int32_t, int32_t>> filled;
                for (size_t b = 0; b < p.inventory.bags.size(); ++b)
                    for (size_t s = 0; s < p.inventory.bags[b].size(); ++s)
                        if (p.inventory.bags[b][s].count != 0)
                            filled.emplace_back(int32_t(b), int32_t(s));
                if (filled.empty())
                    continue;
                const auto at = filled[pick() % filled.size()];
                r.hoverStack(at.first, at.second);
                r.click(left);
            } else if (kind == 2) { // buy back
                r.openVendor(1);
                if (r.game().buyBackList.empty())
                    continue;
                r.hoverTradeRow(1, int32_t(pick() % r.game().buyBackList.size()));
                r.click(left);
            } else if (kind == 3) { // drop
                // With the shop hidden, the middle click acts on the bags alone.
                r.game().screens.vendor.visible = false;
                r.vendor->node->setVisible(false);
                if (p.inventory.bags.empty() || p.inventory.bags[0].empty())
                    continue;
                r.hoverStack(0, 0);
                r.click(middle);
            } else { // pick the dropped item back up, as the host would
                if (p.interactions.empty())
                    continue;
                // The item moves from the queue to the bags, and both are counted, so this leaves
                // the tally unchanged.
                const Interaction dropped = p.interactions.front();
                p.interactions.pop_front();
                r.bags().add(dropped.item, 1, -1);
            }
            // A sale trades an item for its sale value: the tally stays.
            const int64_t after = worth();
            EXPECT_LE(after, before) << "run " << run << " step " << step << " kind " << kind;
            // Each step is measured against the one before, not against the start. Otherwise a
            // gain of 5 could hide behind an earlier loss of 10.
            before = after;
        }
    }
}

// The save thread copies the local player under the world's lock while
// clicks change it on the main thread.
TEST(ItemClicksThreads, ClicksChangeThePlayerOnlyUnderTheWorldsLock)
{
    ItemRig r;
    Creature& p = r.player();
    r.openVendor(0);
    p.inventory.money = 1000000;
    std::atomic<bool> done{false};
    std::thread saver([&] {
        while (!done) {
            // Copying the bags walks vectors that a click may be resizing, so the copy needs the
            // lock. The copies are not compared with anything; the test is about the overlapping
            // access.
            std::lock_guard guard(r.rig.world.mainMutex());
            Inventory copy = p.inventory;
            std::array<Item, kEquipmentSlotCount> worn = p.entity.equipment;
            (void)copy;
            (void)worn;
        }
    });
    const Item helm = item(4, 0);
    for (int i = 0; i < 200; ++i) {
        // The stock is put back each round, since the purchase and the sale before may have
        // changed the lists.
        r.game().tradeBags.bags.assign(2, {});
        r.game().tradeBags.bags[0] = {{1, helm}};
        r.hoverTradeRow(0, 0);
        r.click(left); // buy
        r.hoverStack(0, 0);
        r.click(left); // sell
        r.hoverNothing();
        // With the shop still open, the next left click on the helm would sell it instead of
        // wearing it.
        r.game().screens.vendor.visible = false;
        {
            // The test changes the bags itself here, not through a handler, so it must hold the
            // lock. The block ends before the next click, which does its own locking.
            std::lock_guard guard(r.rig.world.mainMutex());
            r.bags().add(helm, 1, 0);
        }
        r.hoverStack(0, 0);
        r.click(left); // wear
        r.hoverNothing();
        r.game().equipmentSlotUnderMouse = [] { return 2; };
        r.click(left); // take off
        r.game().screens.vendor.visible = true;
    }
    // The saver loops until this is set, so joining first would wait forever.
    done = true;
    saver.join();
    SUCCEED();
}

} // namespace

namespace {

using namespace zarn;
using item_test::item;
using item_test::ItemRig;

// The upgrade screen names the slot, so it shows what is worn there now,
// also after the player changes it.
TEST(ItemClicks, TheUpgradeScreenFollowsTheWornSlot)
{
    ItemRig r;
    Creature& p = r.player();
    // While the upgrade screen shows, a left click on a worn or carried item chooses it for
    // upgrading instead of taking it off or wearing it.
    r.upgrade->node->setVisible(true);
    r.hoverNothing();
    r.game().screens.inventory.visible = true;
    p.entity.equipment[2] = item(4, 0);
    r.game().equipmentSlotUnderMouse = [] { return 2; };
    r.click(left);
    ASSERT_EQ(r.upgrade->itemSlot, 2);
    ASSERT_NE(r.upgrade->item(), nullptr);
    EXPECT_EQ(r.upgrade->upgradeCost(), price(item(4, 0)));
    // No click follows the change: the screen keeps the slot number and looks the item up on each
    // call, so it sees the new helm, and null once the slot is empty.
    p.entity.equipment[2] = item(4, 3);
    EXPECT_EQ(r.upgrade->item()->subtype, 3);
    p.entity.equipment[2].clear();
    EXPECT_EQ(r.upgrade->item(), nullptr);
    EXPECT_EQ(r.upgrade->upgradeCost(), 0);
    // A pet is no upgrade's.
    p.entity.equipment[10] = item(20, 1);
    r.game().equipmentSlotUnderMouse = [] { return 10; };
    r.click(left);
    // The click on the pet's slot 10 is refused and the earlier choice of slot 2 stays.
    EXPECT_EQ(r.upgrade->itemSlot, 2);
    // A carried axe is chosen by its place in the bags; selling it empties
    // the screen.
    r.bags().add(item(3, 1), 1, 0);
    r.hoverStack(0, 0);
    r.click(left);
    ASSERT_NE(r.upgrade->item(), nullptr);
    EXPECT_EQ(r.upgrade->item()->subtype, 1);
    // Emptying the stack directly has the effect of a sale: the chosen place no longer holds an
    // item, so the lookup gives null.
    r.bags().bags[0][0] = ItemStack{};
    EXPECT_EQ(r.upgrade->item(), nullptr);
}

} // namespace
