// The item grid screen: its page arithmetic, scrolling and dragging, the
// selection frame, tab changes, the land cells of the player inventory and
// the prices each kind shows.
#include "core/records/creature.h"
#include "core/rules/item_rules.h"
#include "interface/screens/inventory/inventory_widget.h"
#include "tests/quoral/recording_engine.h"

#include <gtest/gtest.h>

namespace {

using namespace zarn;

// Tests the item grid without a game or a graphics device, on an engine that only records. Pure
// functions for page size, scrolling, dragging and land order are checked directly; the rest goes
// through a screen that points at an inventory owned by the test. Tests change the screen's public
// fields, call one of its methods and read the fields back. After the stacks, the tab or the shown
// land change, the scroll limits have to be updated before they are read.
Item item(uint8_t type, int32_t subtype, int32_t cellX = 0, int32_t cellY = 0)
{
    Item i;
    i.type = type;
    i.subtype = subtype;
    i.material = 1;
    i.cellX = cellX;
    i.cellY = cellY;
    return i;
}

// A screen of the given size on a headless engine, with a selection frame,
// showing its own inventory; no game behind it.
struct Grid {
    RecordingEngine engine;
    // The screen keeps the address of this member, so a Grid must stay where it was built; a
    // copy's screen would still show the first one's inventory.
    Inventory shown;
    InventoryWidget* screen;

    // Kind 0 is the one with land cells, which the tests of those ask for; the default 2 lists a
    // bag's stacks whatever their land and shows no price.
    Grid(float width, float height, int32_t kind = 2)
    {
        quoral::Node* node = engine.addNode(nullptr, u"screen");
        quoral::Node* frame = engine.addNode(nullptr, u"itemselector");
        screen = new InventoryWidget(nullptr, kind, node, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, frame);
        screen->bind({0, 0}, {width, height}, {0, 0}, {width, height}, {});
        screen->inventory = &shown;
        // Three tabs exist however many bags are filled, so a tab can lie past the bags.
        for (int i = 0; i < 3; ++i)
            screen->tabs.push_back(engine.addNode(nullptr, u"tab"));
    }
    // Appends stacks that differ by subtype. Bags are added up to the given index and never
    // removed, so filling bag 2 first leaves an empty bag 1 behind.
    void fill(size_t bag, int32_t stacks)
    {
        if (shown.bags.size() <= bag)
            shown.bags.resize(bag + 1);
        for (int32_t i = 0; i < stacks; ++i)
            shown.bags[bag].push_back({1, item(4, i)});
    }
};

// 2 columns, 3 rows: 10 + 2 × 45 = 100 wide, 40 + 3 × 45 = 175 high.
constexpr float narrowWidth = 100, shortHeight = 175;

TEST(ItemGrid, ColumnsRowsAndScrollPositions)
{
    // Eight columns need 10 + 8 × 45 = 370 of the 400, a ninth would need 415; five rows need 265
    // of the 290, a sixth 310.
    EXPECT_EQ(item_grid::columns(400, 40), 8);
    EXPECT_EQ(item_grid::rows(290, 40), 5);
    EXPECT_EQ(item_grid::columns(narrowWidth, 40), 2);
    EXPECT_EQ(item_grid::rows(shortHeight, 40), 3);
    EXPECT_LE(item_grid::columns(14, 40), 0);
    // The last row counts from 0 and one position is the least: last row 10 means 11 rows, and a
    // page of 3 can start at 11 - 3 + 1 = 9 places. Last row -1, no row at all, still gives 1.
    const struct {
        int32_t lastRow, rows, positions;
    } cases[] = {{3, 3, 2}, {0, 3, 1}, {2, 3, 1}, {10, 3, 9}, {-1, 3, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(item_grid::scrollPositions(c.lastRow, c.rows), c.positions) << c.lastRow;
}

TEST(ItemGrid, AStaleOffsetIsClampedToTheLastPosition)
{
    Grid g(narrowWidth, shortHeight);
    // Seven stacks in two columns fill rows 0 to 3, one more than the page holds, hence two
    // positions and a highest offset of 1.
    g.fill(0, 7);
    g.screen->scrollOffsets = {5};
    g.screen->updateScrollLimits();
    EXPECT_EQ(g.screen->scrollPositions, 2);
    EXPECT_EQ(g.screen->scrollOffsets[0], 1);
    // An empty bag: no positions and offset 0.
    g.shown.bags.resize(2);
    g.screen->scrollOffsets = {1, 3};
    g.screen->currentTab = 1;
    g.screen->updateScrollLimits();
    EXPECT_EQ(g.screen->scrollPositions, 0);
    EXPECT_EQ(g.screen->scrollOffsets[1], 0);
    // A tab past the bags: one position.
    g.screen->currentTab = 2;
    g.screen->updateScrollLimits();
    EXPECT_EQ(g.screen->scrollPositions, 1);
}

TEST(ItemGrid, ScrollingStopsAtBothEnds)
{
    Grid g(narrowWidth, shortHeight);
    g.fill(0, 7);
    // The limits are not updated by the test first, so the scroll call has to respect the stacks
    // added since the screen was built.
    g.screen->scrollDown();
    EXPECT_EQ(g.screen->scrollOffsets[0], 1);
    g.screen->scrollDown();
    EXPECT_EQ(g.screen->scrollOffsets[0], 1);
    g.screen->scrollUp();
    g.screen->scrollUp();
    EXPECT_EQ(g.screen->scrollOffsets[0], 0);
}

TEST(ItemGrid, DraggingClampsTheButtonToItsTrack)
{
    // H = 175: track 105; 2 positions: thumb 52, span 53.
    const struct {
        float wanted;
        float top;
        int32_t offset;
    } cases[] = {{-40, 35, 0}, {35, 35, 0}, {60, 60, 0}, {88, 88, 1}, {500, 88, 1}};
    for (const auto& c : cases) {
        // The button's top follows the wanted height and is only clamped, not snapped to a
        // position: 60 stays 60 although the offset remains 0. The range runs from 35 to 35 + 53 =
        // 88.
        const auto d = item_grid::dragTo(shortHeight, 2, 0, c.wanted);
        EXPECT_FLOAT_EQ(d.top, c.top) << c.wanted;
        EXPECT_EQ(d.offset, c.offset) << c.wanted;
    }
    EXPECT_EQ(item_grid::thumbHeight(shortHeight, 2), 52);
    EXPECT_EQ(item_grid::thumbTop(shortHeight, 2, 0), 35);
    EXPECT_EQ(item_grid::thumbTop(shortHeight, 2, 1), 88);
    EXPECT_EQ(item_grid::thumbTop(shortHeight, 1, 0), 35);
    // A track too short to move in keeps the offset.
    EXPECT_EQ(item_grid::dragTo(70, 3, 2, 50).offset, 2);
}

TEST(ItemGrid, TheSelectionFrameShowsOnlyOnTheSelectedCellsPage)
{
    Grid g(narrowWidth, shortHeight);
    g.fill(0, 9);
    // The loop writes the first bag's scroll offset by index, so that entry has to exist by then.
    g.screen->updateScrollLimits();
    const struct {
        int32_t selected, offset;
        bool visible;
    } cases[] = {{0, 0, true}, {5, 0, true}, {6, 0, false}, {1, 1, false}, {2, 1, true}, {7, 1, true}, {-1, 0, false}};
    // With two columns a cell's row is its index halved. Offset 0 shows rows 0 to 2, cells 0 to 5;
    // offset 1 shows cells 2 to 7, which hides cell 1 and brings in cell 7. An index of -1 means
    // no selection and no frame.
    for (const auto& c : cases) {
        g.screen->selectedCell = {0, c.selected};
        g.screen->scrollOffsets[0] = c.offset;
        g.screen->updateSelectionFrame(false);
        EXPECT_EQ(g.screen->selectionFrame->isVisible(), c.visible) << c.selected << "@" << c.offset;
    }
    // Taking the hovered cell: nothing hovered leaves the choice.
    g.screen->scrollOffsets[0] = 0;
    g.screen->selectedCell = {0, 3};
    g.screen->hoveredCell = {-1, -1};
    // Passing true takes over the hovered cell before the frame is placed; false, as in the loop,
    // leaves the selection alone.
    g.screen->updateSelectionFrame(true);
    EXPECT_EQ(g.screen->selectedCell, std::make_pair(0, 3));
    g.screen->hoveredCell = {0, 4};
    g.screen->updateSelectionFrame(true);
    EXPECT_EQ(g.screen->selectedCell, std::make_pair(0, 4));
}

TEST(ItemGrid, ChangingTabsSelectsTheFirstCellOrNone)
{
    Grid g(narrowWidth, shortHeight);
    g.fill(0, 9);
    g.fill(2, 1);
    g.shown.bags.resize(3); // bag 1 empty
    g.screen->nextTab();
    EXPECT_EQ(g.screen->currentTab, 1);
    EXPECT_EQ(g.screen->selectedCell, std::make_pair(-1, -1));
    EXPECT_FALSE(g.screen->selectionFrame->isVisible());
    g.screen->nextTab();
    EXPECT_EQ(g.screen->selectedCell, std::make_pair(2, 0));
    EXPECT_TRUE(g.screen->selectionFrame->isVisible());
    g.screen->nextTab(); // wraps over the three tabs
    EXPECT_EQ(g.screen->currentTab, 0);
    g.screen->previousTab();
    EXPECT_EQ(g.screen->currentTab, 2);
    // The hovered tab: only a bag other than the current one.
    g.screen->hoveredTab = 2;
    // Tab 2 is already open and tab 7 has no bag, so both calls leave the tab as it is; only tab 0
    // is a real change, and it selects the first cell.
    g.screen->selectTab();
    EXPECT_EQ(g.screen->currentTab, 2);
    g.screen->hoveredTab = 7;
    g.screen->selectTab();
    EXPECT_EQ(g.screen->currentTab, 2);
    g.screen->hoveredTab = 0;
    g.screen->selectTab();
    EXPECT_EQ(g.screen->currentTab, 0);
    EXPECT_EQ(g.screen->selectedCell, std::make_pair(0, 0));
}

TEST(ItemGrid, LandCellsGoByDistanceFromThePlayers)
{
    const std::vector<std::pair<int32_t, int32_t>> cells = {{5, 5}, {1, 0}, {-2, 1}, {0, -1}, {1, 0}, {3, -3}};
    // The player's own cell leads although the input lacks it, and the repeated (1, 0) appears
    // once. Of the equally near (0, -1) and (1, 0), the one with the lower x comes first.
    const std::vector<std::pair<int32_t, int32_t>> expected = {{0, 0}, {0, -1}, {1, 0}, {-2, 1}, {3, -3}, {5, 5}};
    EXPECT_EQ(item_grid::biomeCellOrder(cells, {0, 0}), expected);
    // Far apart coordinates do not overflow.
    const auto far = item_grid::biomeCellOrder({{INT32_MAX, 0}, {1, 1}}, {INT32_MIN, 0});
    EXPECT_EQ(far.front(), std::make_pair(INT32_MIN, 0));
    EXPECT_EQ(far.back(), std::make_pair(INT32_MAX, 0));
}

TEST(ItemGrid, StepsThroughLandCellsWithWrapAndArrows)
{
    Grid g(400, 290, 0);
    quoral::Node* leftArrow = g.engine.addNode(nullptr, u"leftbutton");
    quoral::Node* rightArrow = g.engine.addNode(nullptr, u"rightbutton");
    g.screen->previousBiomeCellButton = leftArrow;
    g.screen->nextBiomeCellButton = rightArrow;
    g.screen->biomeCells = {{0, 0}, {1, 0}, {3, 3}};
    g.screen->shownBiomeCell = {0, 0};
    g.shown.bags = {{{1, item(4, 0)}}};
    const struct {
        std::pair<int32_t, int32_t> shown;
        bool left, right;
    } arrows[] = {{{0, 0}, false, true}, {{1, 0}, true, true}, {{3, 3}, true, false}};
    // Visibility is settled while drawing, so each case renders before it looks. The first cell
    // hides the left arrow and the last one the right.
    for (const auto& a : arrows) {
        g.screen->shownBiomeCell = a.shown;
        g.screen->render();
        EXPECT_EQ(leftArrow->isVisible(), a.left) << a.shown.first;
        EXPECT_EQ(rightArrow->isVisible(), a.right) << a.shown.first;
    }
    g.screen->shownBiomeCell = {3, 3};
    // Stepping itself wraps from the last cell to the first and back, even where the arrow for
    // that direction is hidden.
    g.screen->nextBiomeCell();
    EXPECT_EQ(g.screen->shownBiomeCell, std::make_pair(0, 0));
    g.screen->previousBiomeCell();
    EXPECT_EQ(g.screen->shownBiomeCell, std::make_pair(3, 3));
    // Other tabs hide both arrows.
    g.screen->currentTab = 2;
    g.screen->render();
    EXPECT_FALSE(leftArrow->isVisible());
    EXPECT_FALSE(rightArrow->isVisible());
}

TEST(ItemGrid, OnlyTheShownLandsStacksScrollOnTheFirstTabs)
{
    Grid g(narrowWidth, shortHeight, 0);
    g.shown.bags.resize(1);
    // Three stacks belong to land (0, 0) and six to (7, 0). Counting all nine would fill five rows
    // and give three positions instead of one.
    for (int i = 0; i < 9; ++i)
        g.shown.bags[0].push_back({1, item(4, i, i < 3 ? 0 : 7)});
    g.screen->updateScrollLimits();
    EXPECT_EQ(g.screen->scrollPositions, 1); // three stacks of land (0, 0)
    g.screen->shownBiomeCell = {9, 9};
    g.screen->updateScrollLimits();
    // A land without stacks keeps one position, unlike the empty bag of a kind 2 screen, which has
    // none.
    EXPECT_EQ(g.screen->scrollPositions, 1); // none at all
}

TEST(ItemGrid, PricesPerKindAndTab)
{
    const Item helm = item(4, 0);
    // Expected prices come from the item rules themselves, so the table tests which price a screen
    // picks, not its amount.
    const int32_t sale = sellPrice(helm), buy = price(helm);
    const struct {
        int32_t kind, tab;
        bool trading;
        int32_t shown;
    } cases[] = {{0, 0, true, sale}, {0, 2, true, sale}, {0, 3, true, sale}, {0, 4, true, sale},
                 {0, 1, true, 0},    {0, 5, true, 0},    {0, 0, false, 0},   {3, 0, true, buy},
                 {3, 1, true, sale}, {2, 0, true, 0}};
    // Kind 0 shows the selling price only while trading and not on tabs 1 and 5. Kind 3 shows the
    // buying price on tab 0 and the selling price on tab 1.
    for (const auto& c : cases)
        EXPECT_EQ(InventoryWidget::shownPrice(c.kind, c.tab, c.trading, helm), c.shown)
            << "kind " << c.kind << " tab " << c.tab;
    EXPECT_EQ(priceText(120), u"120 \u00AE");
}

TEST(ItemGrid, TheUpgradeMarkNeedsAMultipleOfTheRaritysStep)
{
    Item sword = item(3, 0);
    sword.rarity = 2;
    const struct {
        int32_t modifier;
        bool marked;
    } cases[] = {{30, true}, {60, true}, {0, true}, {31, false}, {20, false}};
    // At rarity 2 the modifiers 30 and 60 are marked, 20 and 31 are not, and 0 counts as a
    // multiple.
    for (const auto& c : cases) {
        sword.modifier = c.modifier;
        EXPECT_EQ(hasUpgradeMark(sword), c.marked) << c.modifier;
    }
    // The kind of item matters too: a modifier that marks the sword leaves this one of type 1
    // unmarked.
    Item potion = item(1, 0);
    potion.modifier = 30;
    EXPECT_FALSE(hasUpgradeMark(potion));
}

} // namespace
