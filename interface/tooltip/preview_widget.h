#pragma once
#include "interface/widgets/base_widget.h"
#include "worldgen/landscape/grid_point.h"

#include <climits>
#include <cstdint>
#include <string>

namespace zarn {

class Game;
struct GroundItem;
struct Item;

// "7 m", "430 m", "900 m", "1 km", "1.2 km", "12 km": metres rounded down to
// a step that grows with the distance.
std::u16string formatDistance(int32_t metres);

// The tooltip box: a flight point's travel details, a lore cell's realm,
// progress and inscription, or an item with its model and description. The
// game fills the fields each frame; the box sizes itself as it draws.
class PreviewWidget : public BaseWidget {
public:
    PreviewWidget(Game* game, quoral::Node* node);
    ~PreviewWidget() override;
    void render() override;

    void drawFlightPointInfo();
    void drawLoreInfo();

    const GroundItem* groundItem = nullptr;
    const Item* item = nullptr;
    int32_t itemCount = 1;
    bool equippedHint = false;
    int32_t skill = -1, skillLevel = 0, specialization = -1;
    const Item* equippedItem = nullptr;
    GridPoint flightPoint{INT_MAX, INT_MAX};
    GridPoint loreCell{INT_MAX, INT_MAX};
    Game* game;

private:
    void drawItem();
};

} // namespace zarn
