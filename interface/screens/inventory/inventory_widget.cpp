/*
 * Draws and steers a paged grid of item stacks with tabs, a scroll button and a selection frame,
 * in three kinds that differ in titles, counts and prices. The item_grid functions turn sizes into
 * columns, rows, scroll positions and thumb geometry, and the widget applies them to the current
 * tab. State is kept as currentTab, one row offset per bag in scrollOffsets, and shownBiomeCell.
 * updateScrollLimits has to run before an offset is read after a change, because it sizes
 * scrollOffsets and sets scrollPositions. render draws the page from that state and records
 * hoveredCell and hoveredTab, which later presses act on.
 */
#include "interface/screens/inventory/inventory_widget.h"

#include "core/math/float_to_int.h"
#include "core/records/creature.h"
#include "core/rules/item_rules.h"
#include "core/rules/sound_slots.h"
#include "game/game.h"
#include "interface/interface.h"
#include "interface/screens/inventory/screen_nodes.h"
#include "quoral/core/engine.h"
#include "quoral/keyables/display.h"
#include "quoral/nodes/node.h"
#include "render/device/d3d11_renderer.h"
#include "render/renderer/renderer.h"
#include "world/world.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

namespace zarn {

using namespace screen_nodes;

namespace item_grid {

// Cells start 10 units from the left and repeat every cellWidth + 5. A width of 220 with cells of
// 40 gives 210 / 45, cut to 4 columns.
int32_t columns(float width, int32_t cellWidth)
{
    return truncateToInt32((width - 10.0f) / float(cellWidth + 5));
}

// The top 40 units are kept for the title. A height of 300 with cells of 40 gives 260 / 45, cut to
// 5 rows.
int32_t rows(float height, int32_t cellHeight)
{
    return truncateToInt32((height - 40.0f) / float(cellHeight + 5));
}

// Ten rows (lastRow 9) on a page of 5 give 9 - 5 + 2 = 6 positions: offsets 0 to 5, the last of
// which shows rows 5 to 9.
int32_t scrollPositions(int32_t lastRow, int32_t rows)
{
    return std::max(1, lastRow - rows + 2);
}

// The track leaves 35 units free at the top and at the bottom. A height of 370 has a track of 300,
// so 4 positions give a thumb of 75.
int32_t thumbHeight(float height, int32_t positions)
{
    const int32_t track = truncateToInt32(height - 70.0f);
    return positions > 0 ? track / positions : track;
}

int32_t thumbTop(float height, int32_t positions, int32_t offset)
{
    // A single position has nowhere to travel, and the division by positions - 1 below needs at
    // least two.
    if (positions < 2)
        return 35;
    const int32_t track = truncateToInt32(height - 70.0f);
    // Multiplying before dividing keeps the integer steps accurate. With height 370 and 4
    // positions, offset 3 gives 225 * 3 / 3 + 35 = 260, so the thumb of 75 ends at 335, exactly 35
    // above the bottom.
    return (track - thumbHeight(height, positions)) * offset / (positions - 1) + 35;
}

// The inverse of thumbTop, except that the top comes back unsnapped. With height 370, 4 positions
// and a wanted top of 120, the span is 225 and the offset is 3 * 85 / 225 = 1.13, cut to 1, while
// the top stays 120.
Drag dragTo(float height, int32_t positions, int32_t offset, float wantedTop)
{
    const int32_t track = truncateToInt32(height - 70.0f);
    const int32_t span = track - track / std::max(positions, 1);
    const float top = std::clamp(wantedTop, 35.0f, float(span) + 35.0f);
    // With one position the thumb fills the track and the span is 0, so the old offset is kept
    // here and the clamp below brings it to 0.
    if (span > 0)
        offset = truncateToInt32(float(positions - 1) * (top - 35.0f) / float(span));
    return {top, std::clamp(offset, 0, std::max(positions - 1, 0))};
}

std::vector<std::pair<int32_t, int32_t>> biomeCellOrder(std::vector<std::pair<int32_t, int32_t>> cells,
                                                        std::pair<int32_t, int32_t> player)
{
    // Adding the player's cell before duplicates are dropped means the result is never empty and,
    // at distance 0, that cell comes first.
    cells.push_back(player);
    std::sort(cells.begin(), cells.end());
    cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
    auto distance = [&](const std::pair<int32_t, int32_t>& c) {
        // Far coordinates must not overflow the difference.
        return std::max(std::llabs(int64_t(c.first) - player.first), std::llabs(int64_t(c.second) - player.second));
    };
    // The list is already sorted by x and y, and a stable sort keeps that order among equal
    // distances. For a player at (0, 0), the cells (2, 0), (1, 1), (0, -1) become (0, 0), (0, -1),
    // (1, 1), (2, 0).
    std::stable_sort(cells.begin(), cells.end(),
                     [&](const auto& a, const auto& b) { return distance(a) < distance(b); });
    return cells;
}

} // namespace item_grid

// For rarity 2 the step is 30, so modifier 60 is marked and 40 is not. A modifier of 0 is a
// multiple of any step and is marked as well.
bool hasUpgradeMark(const Item& item)
{
    const bool gear = (item.type >= 3 && item.type <= 9) || item.type == 26;
    return gear && item.modifier % ((int32_t(item.rarity) + 1) * 10) == 0;
}

std::u16string priceText(int32_t price)
{
    return decimalText(price) + u" \u00AE";
}

namespace {

// Both title tables are indexed by currentTab and have six entries, so render checks for a tab
// below 6 before reading them.
const char16_t* const inventoryTitles[] = {u"Equipment", u"Specials", u"Items", u"Ingredients", u"Pets",
                                           u"Artifacts"};
const char16_t* const craftingTitles[] = {u"Weapons", u"Armor", u"Amulets", u"Cooking", u"Alchemy",
                                          u"Ingredients"};

} // namespace

// Builds the widget's own node tree under the given node. The buttons and the frame are copied
// from templates, while cellTemplate is kept as passed, because resized copies it again for every
// grid place. Parameters share names with members here, so the members need this-> in the body.
InventoryWidget::InventoryWidget(Game* game, int32_t kind, quoral::Node* node, quoral::Node* cellTemplate,
                                 quoral::Node* upButton, quoral::Node* downButton, quoral::Node* scrollButton,
                                 quoral::Node* previousBiomeCellButton, quoral::Node* nextBiomeCellButton,
                                 quoral::Node* selectionFrame)
    : BaseWidget(node ? node->engine : nullptr, node, u""), game(game), cellTemplate(cellTemplate), kind(kind)
{
    if (node && engine) {
        tabBar = engine->createNode(nullptr, nullptr, nullptr, nullptr, u"");
        tabBar->setParent(node);
        grid = engine->createNode(nullptr, nullptr, nullptr, nullptr, u"");
        grid->setParent(node);
        if (selectionFrame) {
            this->selectionFrame = copyUnder(selectionFrame, node);
            // Stays hidden until placeSelectionFrame finds the selected item on the current page.
            this->selectionFrame->setVisible(false);
        }
        this->upButton = copyUnder(upButton, node);
        this->downButton = copyUnder(downButton, node);
        this->scrollButton = copyUnder(scrollButton, node);
        this->previousBiomeCellButton = copyUnder(previousBiomeCellButton, node);
        this->nextBiomeCellButton = copyUnder(nextBiomeCellButton, node);
        using W = InventoryWidget;
        bindPress(this->upButton, u"upbutton", quoral::eventLeftPress, this, &W::scrollUp);
        bindPress(this->downButton, u"downbutton", quoral::eventLeftPress, this, &W::scrollDown);
        bindPress(this->previousBiomeCellButton, u"leftbutton", quoral::eventLeftPress, this, &W::previousBiomeCell);
        bindPress(this->nextBiomeCellButton, u"rightbutton", quoral::eventLeftPress, this, &W::nextBiomeCell);
        // Bound to mouse movement rather than a press, so the handler itself has to check that the
        // mouse button is held.
        bindPress(this->scrollButton, u"scrollbutton", quoral::eventMouseMoved, this, &W::dragScrollButton);
    }
    if (game)
        renderer = game->renderer;
    // Without a template widget the default cell size of 40 by 40 from the class stays in force.
    if (cellTemplate && cellTemplate->widget) {
        cellWidth = truncateToInt32(cellTemplate->widget->getWidth());
        cellHeight = truncateToInt32(cellTemplate->widget->getHeight());
    }
    if (engine)
        setFont(interfaceFontName);
}

InventoryWidget::~InventoryWidget() = default;

void InventoryWidget::setTabs(const std::vector<quoral::Node*>& newTabs)
{
    // Lets the widget's own tabs vector be passed in to lay the tabs out again.
    if (&newTabs != &tabs)
        tabs = newTabs;
    // render colours each tab and its frame node separately, and each tab gets its own position,
    // so what they might share is made unique first.
    for (quoral::Node* tab : tabs) {
        tab->makeTransformationUnique();
        tab->makeDisplayUniqueByName(u"frame");
    }
    if (!tabBar)
        return;
    tabBar->destroyChildren();
    float x = 4;
    for (quoral::Node* tab : tabs) {
        tabBar->addChild(tab);
        const float width = tab->widget ? tab->widget->getWidth() : 0;
        const float height = tab->widget ? tab->widget->getHeight() : 0;
        // A negative y puts the tab above the widget's top edge with a gap of 3. Two tabs 50 wide
        // land at x 4 and 56.
        placeNode(tab, x, -height - 3);
        x += width + 2;
        if (tab->widget)
            tab->widget->connect(quoral::eventLeftPress, this, &InventoryWidget::selectTab, true, true);
    }
}

// Code that indexes bags with currentTab relies on this test, since openTab accepts any number and
// there can be more tabs than bags.
bool InventoryWidget::hasCurrentBag() const
{
    return inventory && currentTab >= 0 && size_t(currentTab) < inventory->bags.size();
}

int32_t InventoryWidget::columnCount() const { return item_grid::columns(getLocalWidth(), cellWidth); }

int32_t InventoryWidget::rowCount() const { return item_grid::rows(getLocalHeight(), cellHeight); }

// Offsets count rows, not items: offset 3 with 4 columns starts the page at item 12.
int32_t InventoryWidget::pageStart() const
{
    const int32_t columns = columnCount();
    if (currentTab < 0 || size_t(currentTab) >= scrollOffsets.size() || columns <= 0)
        return 0;
    return scrollOffsets[size_t(currentTab)] * columns;
}

void InventoryWidget::playSound(int32_t slot)
{
    if (game)
        game->playSoundAtCamera(slot);
}

// ---- Tabs --------------------------------------------------------------------------------

void InventoryWidget::nextTab()
{
    if (!inventory || tabs.empty())
        return;
    // Wraps by the number of tab buttons, not bags, so the tab reached may have no bag;
    // afterTabChange copes with that.
    currentTab = currentTab + 1 >= int32_t(tabs.size()) ? 0 : currentTab + 1;
    afterTabChange();
}

void InventoryWidget::previousTab()
{
    if (!inventory || tabs.empty())
        return;
    currentTab = currentTab - 1 < 0 ? int32_t(tabs.size()) - 1 : currentTab - 1;
    afterTabChange();
}

// Acts on the tab that render last found under the mouse. Pressing the tab already shown does
// nothing, so there is no sound and the selection stays.
void InventoryWidget::selectTab()
{
    if (!inventory || hoveredTab < 0 || size_t(hoveredTab) >= inventory->bags.size() || hoveredTab == currentTab)
        return;
    currentTab = hoveredTab;
    afterTabChange();
}

// Takes the tab without a range check and, unlike selectTab, runs the whole change even when that
// tab is already open.
void InventoryWidget::openTab(int32_t tab)
{
    if (!inventory)
        return;
    currentTab = tab;
    afterTabChange();
}

// Common end of every tab change: selects the first item of the page the new tab was left on, or
// nothing if its bag is empty or absent, then tells the game.
void InventoryWidget::afterTabChange()
{
    // Has to come first: it gives every bag an offset and limits the new tab's offset to its rows,
    // and the selection below is computed from that offset.
    updateScrollLimits();
    const bool known = currentTab >= 0 && size_t(currentTab) < scrollOffsets.size();
    if (!known || !hasCurrentBag() || inventory->bags[size_t(currentTab)].empty())
        selectedCell = {-1, -1};
    else
        selectedCell = {currentTab, scrollOffsets[size_t(currentTab)] * std::max(columnCount(), 0)};
    updateSelectionFrame(false);
    placeScrollButton();
    playSound(soundMenuTab);
    if (game)
        game->onInventoryTabChanged(this);
}

// ---- Scrolling ---------------------------------------------------------------------------

void InventoryWidget::updateScrollLimits()
{
    if (!inventory)
        return;
    collectBiomeCells();
    if (game)
        game->sortInventory();
    // Too narrow a widget can give 0 or fewer columns, which must not reach the divisions below.
    const int32_t columns = columnCount();
    if (columns <= 0)
        return;
    scrollOffsets.resize(inventory->bags.size(), 0);
    if (!hasCurrentBag()) {
        scrollPositions = 1;
        return;
    }
    const ItemBag& bag = inventory->bags[size_t(currentTab)];
    int32_t& offset = scrollOffsets[size_t(currentTab)];
    if (bag.empty()) {
        // Zero, unlike the 1 used for a missing bag, makes placeScrollButton and dragScrollButton
        // leave the button where it is.
        scrollPositions = 0;
        offset = 0;
        return;
    }
    int32_t lastRow;
    if (groupsByBiomeCell()) {
        // Only stacks of the shown biome cell count towards the rows, because shownEnd hides the
        // others; counting the whole bag would allow scrolling into blank pages.
        const auto n = std::count_if(bag.begin(), bag.end(), [&](const ItemStack& s) {
            return s.count != 0 && s.item.cellX == shownBiomeCell.first && s.item.cellY == shownBiomeCell.second;
        });
        if (n == 0) {
            scrollPositions = 1;
            return;
        }
        // Rows count from 0: 9 stacks in 4 columns give 8 / 4 = 2, the third row.
        lastRow = int32_t(n - 1) / columns;
    } else {
        lastRow = (int32_t(bag.size()) - 1) / columns;
    }
    scrollPositions = item_grid::scrollPositions(lastRow, rowCount());
    // The bag may have shrunk or the widget grown since the last scroll: offset 5 with 3 positions
    // left becomes 2.
    if (offset > scrollPositions - 1)
        offset = scrollPositions - 1;
}

void InventoryWidget::placeScrollButton()
{
    if (!scrollButton || scrollPositions == 0 || scrollOffsets.empty() || !scrollButton->widget)
        return;
    const int32_t offset =
        currentTab >= 0 && size_t(currentTab) < scrollOffsets.size() ? scrollOffsets[size_t(currentTab)] : 0;
    const float height = getLocalHeight();
    quoral::Widget& button = *scrollButton->widget;
    button.setGeometry(getLocalWidth() - 28, float(item_grid::thumbTop(height, scrollPositions, offset)),
                       button.getWidth(), float(item_grid::thumbHeight(height, scrollPositions)), true);
}

void InventoryWidget::scrollDown()
{
    // The limits are refreshed before the offset is tested, since the bag may have changed since
    // the last scroll. The selection stays on its item, so its frame moves with the row or
    // disappears when the item leaves the page.
    if (!inventory)
        return;
    updateScrollLimits();
    if (currentTab < 0 || size_t(currentTab) >= scrollOffsets.size())
        return;
    int32_t& offset = scrollOffsets[size_t(currentTab)];
    if (offset >= scrollPositions - 1)
        return;
    ++offset;
    playSound(soundMenuTab);
    updateSelectionFrame(false);
    placeScrollButton();
}

void InventoryWidget::scrollUp()
{
    if (!inventory)
        return;
    updateScrollLimits();
    if (currentTab < 0 || size_t(currentTab) >= scrollOffsets.size())
        return;
    int32_t& offset = scrollOffsets[size_t(currentTab)];
    if (offset <= 0)
        return;
    --offset;
    playSound(soundMenuTab);
    updateSelectionFrame(false);
    placeScrollButton();
}

// Runs on mouse movement and moves the thumb by the mouse delta while button bit 1 is held. It
// uses the limits from the last updateScrollLimits and does not recompute them.
void InventoryWidget::dragScrollButton()
{
    if (!inventory || !engine || (engine->buttons & 1) == 0 || scrollPositions <= 0 || !scrollButton ||
        !scrollButton->widget)
        return;
    if (currentTab < 0 || size_t(currentTab) >= scrollOffsets.size())
        return;
    quoral::Widget& button = *scrollButton->widget;
    const float wanted = button.getFramePositionInParent().y + getLocalMouseDelta().y;
    int32_t& offset = scrollOffsets[size_t(currentTab)];
    const item_grid::Drag drag = item_grid::dragTo(getLocalHeight(), scrollPositions, offset, wanted);
    offset = drag.offset;
    updateSelectionFrame(false);
    // The thumb keeps the exact dragged top instead of snapping to thumbTop for the offset. The
    // next move starts from this position, so snapping would swallow movements too small to reach
    // another row.
    button.setPositionXY(button.getX(), drag.top, true);
}

// ---- Selection ---------------------------------------------------------------------------

void InventoryWidget::updateSelectionFrame(bool takeHovered)
{
    if (takeHovered) {
        // A press outside the items keeps the earlier selection.
        if (hoveredCell.second < 0)
            return;
        selectedCell = hoveredCell;
        playSound(soundMenuSelect);
    }
    placeSelectionFrame();
}

// Shows the frame only when the selected index lies on the current page. With 4 columns, 5 rows
// and a page start of 12, item 18 is at column 2, row 1, so cells of 40 put the frame at (100,
// 85). Only the index is compared, not the tab; afterTabChange picks a new selection for the new
// tab.
void InventoryWidget::placeSelectionFrame()
{
    if (!selectionFrame)
        return;
    const int32_t columns = columnCount(), rows = rowCount();
    const int32_t first = pageStart();
    const int32_t s = selectedCell.second;
    if (columns > 0 && s >= 0 && s >= first && s < first + columns * rows) {
        const int32_t c = (s - first) % columns, r = (s - first) / columns;
        selectionFrame->setVisible(true);
        placeNode(selectionFrame, float(10 + c * (cellWidth + 5)), float(40 + r * (cellHeight + 5)));
    } else {
        selectionFrame->setVisible(false);
    }
}

// ---- Layout ------------------------------------------------------------------------------

void InventoryWidget::refresh()
{
    Widget::refresh();
    resized();
}

void InventoryWidget::resized()
{
    if (!cellTemplate)
        return;
    // A new size changes columns and rows, so the offset must be limited again before the frame
    // and the thumb are placed from it.
    updateScrollLimits();
    if (grid)
        grid->destroyChildren();
    // The nodes listed here were children of the grid and have just been destroyed; render would
    // otherwise colour dead nodes.
    cellNodes.clear();
    const int32_t columns = columnCount(), rows = rowCount();
    // One node is made per grid place, whether or not an item fills it. The list runs column by
    // column while items run row by row, so a position in cellNodes is not an item index.
    for (int32_t c = 0; grid && c < columns; ++c)
        for (int32_t r = 0; r < rows; ++r) {
            quoral::Node* cell = copyUnder(cellTemplate, grid);
            placeNode(cell, float(10 + c * (cellWidth + 5)), float(40 + r * (cellHeight + 5)));
            cellNodes.push_back(cell);
        }
    placeSelectionFrame();
    const float w = getLocalWidth(), h = getLocalHeight();
    placeNode(upButton, w - 30, 10);
    placeNode(downButton, w - 30, h - 30);
    placeNode(previousBiomeCellButton, 15, h - 25);
    placeNode(nextBiomeCellButton, w - 60, h - 25);
    placeScrollButton();
}

// ---- Biome cells -------------------------------------------------------------------------

void InventoryWidget::collectBiomeCells()
{
    if (kind != 0)
        return;
    const Creature* player = game && game->world ? game->world->localPlayer : nullptr;
    if (!player)
        return;
    // Reads the player's own inventory rather than the shown one, and skips stacks with count 0 so
    // that used-up items add no cell.
    std::vector<std::pair<int32_t, int32_t>> cells;
    const Inventory& own = player->inventory;
    if (currentTab >= 0 && size_t(currentTab) < own.bags.size())
        for (const ItemStack& stack : own.bags[size_t(currentTab)])
            if (stack.count != 0)
                cells.emplace_back(stack.item.cellX, stack.item.cellY);
    biomeCells = item_grid::biomeCellOrder(std::move(cells),
                                           {player->entity.currentLand[0], player->entity.currentLand[1]});
}

void InventoryWidget::nextBiomeCell()
{
    playSound(soundMenuTab);
    const auto at = std::find(biomeCells.begin(), biomeCells.end(), shownBiomeCell);
    // Wraps from the last cell to the first: with 3 cells, index 2 goes to 3 % 3 = 0. A shown cell
    // that is not in the list stays as it is.
    if (at != biomeCells.end())
        shownBiomeCell = biomeCells[size_t(at - biomeCells.begin() + 1) % biomeCells.size()];
    if (game)
        game->sortInventory();
    updateScrollLimits();
    placeScrollButton();
}

void InventoryWidget::previousBiomeCell()
{
    playSound(soundMenuTab);
    const auto at = std::find(biomeCells.begin(), biomeCells.end(), shownBiomeCell);
    if (at != biomeCells.end()) {
        const size_t n = biomeCells.size();
        // Adding n before subtracting 1 keeps the unsigned index from dropping below zero: with 3
        // cells, index 0 goes to 2.
        shownBiomeCell = biomeCells[(size_t(at - biomeCells.begin()) + n - 1) % n];
    }
    updateScrollLimits();
    placeScrollButton();
}

// ---- Drawing -----------------------------------------------------------------------------

int32_t InventoryWidget::shownEnd(int32_t first, int32_t end) const
{
    if (!groupsByBiomeCell())
        return end;
    // Needs a valid current bag, which render checks before calling. The run stops at the first
    // stack of another biome cell, so the shown cell's stacks must be together at the front of the
    // bag. Stacks with count 0 do not end the run.
    const ItemBag& bag = inventory->bags[size_t(currentTab)];
    for (int32_t i = first; i < end; ++i) {
        const ItemStack& s = bag[size_t(i)];
        if (s.count != 0 && (s.item.cellX != shownBiomeCell.first || s.item.cellY != shownBiomeCell.second))
            return i;
    }
    return end;
}

void InventoryWidget::render()
{
    const bool grouped = groupsByBiomeCell() && !biomeCells.empty();
    // The arrows are hidden at the two ends of the list, so the wrap-around in the handlers is not
    // offered by the buttons.
    if (previousBiomeCellButton)
        previousBiomeCellButton->setVisible(grouped && biomeCells.front() != shownBiomeCell);
    if (nextBiomeCellButton)
        nextBiomeCellButton->setVisible(grouped && biomeCells.back() != shownBiomeCell);
    if (!inventory)
        return;
    // Cleared on each draw and set again only by a cell under the mouse, so a stale item is not
    // left hovered.
    hoveredCell = {-1, -1};
    const quoral::Vector2f p = getAbsolutePosition();
    // The first matrix element serves as the scale for both axes, which assumes uniform scaling
    // without rotation. Item pictures and hit tests use these scaled coordinates, while texts use
    // local units.
    const float s = node ? node->getWorldMatrix().m[0] : 1.0f;
    for (quoral::Node* cell : cellNodes)
        setNodeColour(cell, {1, 1, 1, 0.25f});
    setTextSize(12);
    setOutlineWidth(3);
    setTextColor(titleColour);
    setOutlineColor({0, 0, 0, 1});
    setTextFlags(0);
    const float spin = itemSpinAngle(engine ? engine->clock : 0);
    // Without an engine this far-off point keeps any cell from counting as hovered.
    const quoral::Vector2f mouse = engine ? engine->mousePosition : quoral::Vector2f(-1e9f, -1e9f);
    if (hasCurrentBag()) {
        const ItemBag& bag = inventory->bags[size_t(currentTab)];
        const int32_t columns = columnCount(), rows = rowCount();
        const int32_t first = pageStart();
        const int32_t end = first + std::max(columns, 0) * std::max(rows, 0);
        const int32_t shown = shownEnd(first, std::min(end, int32_t(bag.size())));
        if (renderer)
            renderer->setRenderMode(0);
        for (int32_t i = first; columns > 0 && i < end; ++i) {
            const int32_t c = (i - first) % columns, r = (i - first) / columns;
            const float x = float(truncateToInt32(p.x + float(10 + c * (cellWidth + 5)) * s));
            const float y = float(truncateToInt32(p.y + float(40 + r * (cellHeight + 5)) * s));
            // Half the cell height is used for x as well: the picture sits in a square at the
            // cell's left, leaving the rest for the name.
            const float mx = x + float(cellHeight / 2) * s, my = y + float(cellHeight / 2) * s;
            if (game)
                game->interface.screenPoints.push_back({truncateToInt32(mx), truncateToInt32(my)});
            // Skips instead of leaving the loop, because empty places further on must still add
            // their screen point.
            if (i >= shown)
                continue;
            const bool over = mouse.x >= x && mouse.x < x + float(cellWidth) * s && mouse.y >= y &&
                              mouse.y < y + float(cellHeight) * s;
            if (over)
                hoveredCell = {currentTab, i};
            const ItemStack& stack = bag[size_t(i)];
            // Recipes and trader goods are pictured even at count 0; in the player's own inventory
            // such a stack stays blank.
            if (renderer && (stack.count != 0 || kind == 2 || kind == 3)) {
                // At scale 1, a hovered item of type 9 gets 0.03 * 1.5 * 0.75 = 0.03375 before the
                // renderer's fit factor.
                float size = 0.03f * s * (over ? 1.5f : 1.0f) * (stack.item.type == 9 ? 0.75f : 1.0f) *
                             renderer->itemPictureFit(stack.item);
                renderer->drawItemPreview(&stack.item, mx, my, {225, 0, spin}, size, 0, true);
            }
        }
        // The pictures go straight through the renderer, so the engine's pipeline is bound before
        // the text. Names are drawn in a second loop for the same reason, instead of switching for
        // each item.
        if (engine)
            engine->bindPipeline();
        if (kind == 0 && currentTab < 6)
            drawText(inventoryTitles[currentTab], 15, 25);
        else if (kind == 2)
            drawText(std::u16string(u"Crafting: ") + (currentTab < 6 ? craftingTitles[currentTab] : u""), 15, 25);
        else if (kind == 3)
            drawText(u"Vendor", 15, 25);
        if (groupsByBiomeCell() && game) {
            const std::u16string land = game->landName(shownBiomeCell.first, shownBiomeCell.second);
            setTextColor(white);
            setTextFlags(1);
            if (!land.empty())
                drawText(land, (getLocalWidth() - 45) / 2, getLocalHeight() - 12);
        }
        for (int32_t i = first; columns > 0 && i < shown; ++i)
            drawItemTexts(i, (i - first) % columns, (i - first) / columns);
    }
    for (quoral::Node* button : {upButton, downButton, scrollButton, previousBiomeCellButton, nextBiomeCellButton})
        if (button && button->widget)
            setNodeColour(button, button->widget->isMouseOver() ? cyan : white);
    for (size_t k = 0; k < tabs.size(); ++k) {
        quoral::Node* tab = tabs[k];
        const bool over = tab->widget && tab->widget->isMouseOver();
        // Not cleared when the mouse leaves the tabs: hoveredTab keeps the last tab the mouse was
        // over.
        if (over)
            hoveredTab = int32_t(k);
        const bool current = int32_t(k) == currentTab;
        setNodeColour(tab, current || over ? white : quoral::Vector4f(0.8f, 0.8f, 0.8f, 1));
        setNodeColour(tab->find(u"frame"), over ? cyan : current ? green : white);
    }
    const Creature* player = game && game->world ? game->world->localPlayer : nullptr;
    if (renderer && player && player->inventory.heldStack.count != 0) {
        renderer->setRenderMode(0);
        renderer->drawItemPreview(&player->inventory.heldStack.item, mouse.x, mouse.y, {225, 0, spin}, 0.05f, 0,
                                  true);
        if (engine)
            engine->bindPipeline();
    }
}

// The 0 for no price is also what an item worth 0 returns, so drawItemTexts shows nothing in
// either case.
int32_t InventoryWidget::shownPrice(int32_t kind, int32_t tab, bool trading, const Item& item)
{
    if (kind == 0)
        return trading && tab != 1 && tab != 5 ? sellPrice(item) : 0;
    if (kind == 3)
        return tab == 0 ? zarn::price(item) : sellPrice(item);
    return 0;
}

// Expects an index inside the current bag, as render's loop bounds ensure. Drawing works in local
// units, and left and top leave out the grid margins of 10 and 40, so the offsets below include
// them.
void InventoryWidget::drawItemTexts(int32_t index, int32_t column, int32_t row)
{
    const ItemStack& stack = inventory->bags[size_t(currentTab)][size_t(index)];
    const Item& item = stack.item;
    if (item.type == 0 || (kind == 3 && stack.count == 0) || !game)
        return;
    const Creature* player = game->world ? game->world->localPlayer : nullptr;
    std::u16string name = game->speech.itemName(item);
    if (hasUpgradeMark(item))
        name += u"+";
    // The player's own grid decides by item type, so a stackable item shows its number even at 1;
    // the other grids show any count above 0.
    const bool counted = kind == 0 ? Item::isStackable(item.type) : stack.count > 0;
    if (counted)
        name += u" (" + decimalText(stack.count) + u")";
    const bool usable = player && usableByClass(item, player->entity.classId);
    // Light red replaces the usual name colour when the player's class cannot use the item, and
    // also when there is no player.
    setTextColor(usable ? nameColor(item, player->entity.currentLand[0], player->entity.currentLand[1]) : lightRed);
    setTextFlags(0x10);
    setWrapWidth(float(cellWidth - cellHeight - 20));
    const float left = float(column * (cellWidth + 5));
    const float top = float(row * (cellHeight + 5));
    // Measured from the real cell bottom at top + 40 + cellHeight, the name sits 30 units above
    // it, or 27 for recipes.
    drawText(name, left + float(cellHeight + 20), top + float(cellHeight) + (kind == 2 ? 13.0f : 10.0f));
    InventoryWidget* vendor = game->interface.vendorWidget;
    const bool trading = vendor && vendor->node && vendor->node->isVisible();
    const int32_t price = shownPrice(kind, currentTab, trading, item);
    // The cell's right edge is at left + 10 + cellWidth, so the price is anchored on it for the
    // trader and 4 units inside it otherwise.
    const float priceX = left + float(cellWidth + (kind == 3 ? 10 : 6));
    if (price != 0) {
        setTextColor(gold);
        setTextFlags(2);
        drawText(priceText(price), priceX, top + float(cellHeight + 37));
    }
}

} // namespace zarn
