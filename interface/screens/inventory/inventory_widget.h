#pragma once
#include "core/records/inventory.h"
#include "interface/widgets/base_widget.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace gfx {
class Renderer;
}

namespace zarn {

class Game;

// The arithmetic of an item grid, apart from any node so that it can be
// checked on its own. Sizes are in the screen's local units.
namespace item_grid {

// Columns and rows of cells that fit the screen; 0 or less when none fits.
int32_t columns(float width, int32_t cellWidth);
int32_t rows(float height, int32_t cellHeight);
// Scroll positions for a last row L (of items counted from 0) and R rows a
// page: the rows that need showing less a page, plus one; at least 1.
int32_t scrollPositions(int32_t lastRow, int32_t rows);
// The scroll button's track: thumb height and top for an offset.
int32_t thumbHeight(float height, int32_t positions);
int32_t thumbTop(float height, int32_t positions, int32_t offset);
// Where a dragged scroll button lands (its top, clamped to the track) and
// the offset it stands for.
struct Drag {
    float top;
    int32_t offset;
};
Drag dragTo(float height, int32_t positions, int32_t offset, float wantedTop);
// Biome cells (x, y) ordered by Chebyshev distance from the player's,
// ties by x, then y; duplicates dropped; the player's own cell is added.
std::vector<std::pair<int32_t, int32_t>> biomeCellOrder(std::vector<std::pair<int32_t, int32_t>> cells,
                                                        std::pair<int32_t, int32_t> player);

} // namespace item_grid

// One screen class for the three item grids: the player's own inventory
// (kind 0), the crafting recipes (kind 2) and the trader's goods (kind 3).
// Tabs are the shown inventory's bags; the grid pages through the current
// bag's stacks row by row. The screen changes no inventory: the game reads
// its hovered cell, selected cell, current tab and shown biome cell.
class InventoryWidget : public BaseWidget {
public:
    InventoryWidget(Game* game, int32_t kind, quoral::Node* node, quoral::Node* cellTemplate,
                    quoral::Node* upButton, quoral::Node* downButton, quoral::Node* scrollButton,
                    quoral::Node* previousBiomeCellButton, quoral::Node* nextBiomeCellButton,
                    quoral::Node* selectionFrame);
    ~InventoryWidget() override;

    void render() override;
    void refresh() override;
    void resized() override;

    // The tab buttons, parentless nodes that the screen places in a row
    // above itself.
    void setTabs(const std::vector<quoral::Node*>& newTabs);

    void updateScrollLimits();
    void placeScrollButton();
    void updateSelectionFrame(bool takeHovered);
    void nextTab();
    void previousTab();
    void selectTab();
    void openTab(int32_t tab);
    void scrollUp();
    void scrollDown();
    void dragScrollButton();
    void nextBiomeCell();
    void previousBiomeCell();
    void collectBiomeCells();

    // The price a cell shows under its item, 0 for none: the sale value in
    // the player's inventory while trading (not on tabs 1 and 5), the price
    // on the trader's stock tab, the sale value on its buy-back tab.
    static int32_t shownPrice(int32_t kind, int32_t tab, bool trading, const Item& item);

    // The shown bag exists.
    bool hasCurrentBag() const;
    // First item index of the current page, columns and rows (0 when no
    // column fits).
    int32_t pageStart() const;
    int32_t columnCount() const;
    int32_t rowCount() const;

    Inventory* inventory = nullptr;
    // Draws the item models: the game's renderer unless set otherwise.
    gfx::Renderer* renderer = nullptr;
    std::pair<int32_t, int32_t> shownBiomeCell{0, 0};
    std::vector<std::pair<int32_t, int32_t>> biomeCells;
    Game* game;
    quoral::Node* tabBar = nullptr;
    quoral::Node* grid = nullptr;
    quoral::Node* cellTemplate;
    quoral::Node* selectionFrame = nullptr;
    quoral::Node* upButton = nullptr;
    quoral::Node* downButton = nullptr;
    quoral::Node* scrollButton = nullptr;
    quoral::Node* previousBiomeCellButton = nullptr;
    quoral::Node* nextBiomeCellButton = nullptr;
    std::vector<quoral::Node*> tabs;
    std::pair<int32_t, int32_t> hoveredCell{-1, -1};
    std::pair<int32_t, int32_t> selectedCell{0, 0};
    int32_t kind;
    std::vector<int32_t> scrollOffsets;
    int32_t scrollPositions = 1;
    int32_t cellWidth = 40;
    int32_t cellHeight = 40;
    int32_t hoveredTab = -1;
    int32_t currentTab = 0;
    std::vector<quoral::Node*> cellNodes;

private:
    void afterTabChange();
    void placeSelectionFrame();
    // The end of the shown items of the page from F (kind 0, tabs 0 and 1:
    // only the leading run of the shown biome cell).
    int32_t shownEnd(int32_t first, int32_t end) const;
    bool groupsByBiomeCell() const { return kind == 0 && (currentTab == 0 || currentTab == 1); }
    void drawItemTexts(int32_t index, int32_t column, int32_t row);
    void playSound(int32_t slot);
};

// Texts of the grids shared with the game's item descriptions.
// The "+" mark of gear whose modifier is a multiple of (rarity + 1) × 10.
bool hasUpgradeMark(const Item& item);
// A price as the grids draw it: the number, a blank and U+00AE.
std::u16string priceText(int32_t price);

} // namespace zarn
