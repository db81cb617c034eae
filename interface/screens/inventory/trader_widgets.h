#pragma once
#include "core/records/item.h"
#include "interface/widgets/base_widget.h"

#include <cstdint>
#include <utility>

namespace zarn {

class Game;

// The two small traders' screens: one item of the player's, its price and
// two text buttons ("Goodbye!" on the right). The trade itself is the
// game's; the screens answer what lies where and what it costs.
namespace trader_buttons {
// The button areas of a screen W × H wide, in its local units: both in the
// bottom strip H − 30 < y < H, the left one left of the middle, the right
// one right of it; every bound is strict.
bool overLeft(float x, float y, float width, float height);
bool overRight(float x, float y, float width, float height);
} // namespace trader_buttons

// The identification screen: a stack of "Leftovers" (type 15) of the
// player's inventory, traded for a random item.
class EnchantWidget : public BaseWidget {
public:
    EnchantWidget(Game* game, quoral::Node* node, quoral::Node* itemFrame);
    ~EnchantWidget() override;

    void render() override;
    void resized() override;

    // The item of the selected stack while it is a type-15 item with a
    // nonzero count; else null.
    const Item* identifiableItem() const;
    bool hasIdentifiableItem() const { return identifiableItem() != nullptr; }
    // Half the item's price, at least 1; 0 without an item.
    int32_t identifyCost() const;
    bool isOverIdentifyButton() const;
    bool isOverGoodbyeButton() const;

    std::pair<int32_t, int32_t> selectedStack{-1, -1};
    int32_t mode = 1;
    Game* game;
    quoral::Node* itemFrame = nullptr;
};

// The upgrade screen: one of the items the player wears or carries. The
// screen keeps the place, not a pointer to the item, so that it always shows
// what lies there now and never an item that has moved or gone.
class AdaptionWidget : public BaseWidget {
public:
    AdaptionWidget(Game* game, quoral::Node* node, quoral::Node* itemFrame, quoral::Node* arrow);
    ~AdaptionWidget() override;

    void render() override;
    void resized() override;

    // The local player's item in the chosen place; null without one or when
    // the place is empty.
    const Item* item() const;
    // Chooses a worn item, or a stack of the bags.
    void chooseSlot(int32_t slot);
    void chooseStack(std::pair<int32_t, int32_t> stack);
    int32_t upgradeCost() const;
    bool isOverUpgradeButton() const;
    bool isOverGoodbyeButton() const;

    int32_t itemSlot = -1; // equipment slot of the local player, -1 none
    std::pair<int32_t, int32_t> itemStack{-1, -1}; // or (bag, index) of its bags
    Game* game;
    quoral::Node* itemFrame = nullptr;
    quoral::Node* arrow = nullptr;
};

// What identifying an item of this price costs: half, at least 1.
int32_t identifyCostOf(int32_t itemPrice);

// The item as the upgrade makes it: its modifier taken down to the nearest
// multiple of (rarity + 1) × 10, the mark of upgraded gear.
Item upgradedItem(const Item& item);

} // namespace zarn
