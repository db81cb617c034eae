#pragma once
#include "core/records/item.h"
#include "interface/widgets/base_widget.h"
#include "world/trade/formula.h"

#include <cstdint>
#include <string>
#include <utility>

namespace zarn {

class Creature;
class Game;
class World;

// Where the recipe panel puts its ingredient boxes: a column count that
// fits the panel at the spacing the boxes are drawn with (at least one),
// and the box corner of ingredient j in local units.
namespace recipe_layout {
inline constexpr int32_t boxSpacing = 70;
int32_t columns(float panelWidth);
std::pair<float, float> boxCorner(int32_t index, int32_t columns, float panelHeight);
// The fill's x scale for a progress; 0 for a zero-wide fill.
float fillScale(float barWidth, float fillWidth, float progress);
} // namespace recipe_layout

// The station line of a recipe, empty when the station is present (or needs
// nothing). Main lock held.
std::u16string missingStationText(const World& world, const Creature& player, int32_t station);
// How many items equal to this one the player holds over all bags.
int32_t heldCount(const Creature& player, const Item& item);

// The panel beside the crafting screen: the chosen recipe's product turning
// slowly, its ingredients with what the player holds of each, the missing
// station, the craft button and the progress bar. It makes nothing: the game
// reads what lies under the mouse and whether the button is armed.
class FormulaDetailsWidget : public BaseWidget {
public:
    FormulaDetailsWidget(Game* game, quoral::Node* node, quoral::Node* itemShadow, quoral::Node* craftButton,
                         quoral::Node* craftBar);
    ~FormulaDetailsWidget() override;

    void render() override;
    void resized() override;
    void setProgress(float progress);

    quoral::Vector3f productRotation{-120, 0, 0};
    Formula formula;
    std::pair<int32_t, int32_t> recipe{-1, -1};
    Game* game;
    quoral::Node* itemShadow;
    quoral::Node* craftButton;
    quoral::Node* craftBar;
    quoral::Node* craftBarFill = nullptr;
    int32_t hoveredIngredient = -1;
    Item hoveredItem;
    bool craftArmed = false;
};

} // namespace zarn
