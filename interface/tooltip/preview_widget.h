#pragma once
#include "interface/widgets/base_widget.h"
#include "worldgen/landscape/grid_point.h"

#include <climits>
#include <cstdint>
#include <string>

namespace zarn {

class Creature;
class Game;
class World;
struct GroundItem;
struct Item;

// One line of the tooltip with its colour.
struct TooltipLine {
    std::u16string text;
    quoral::Vector4f color{1, 1, 1, 1};
};

// "7 m", "430 m", "900 m", "1 km", "1.2 km", "12 km": metres rounded down to
// a step that grows with the distance.
std::u16string formatDistance(int32_t metres);

// "Distance: …" from the player to the block point, in x and y only, at
// two blocks a metre.
std::u16string flightDistanceText(const Creature& player, int32_t x, int32_t y);
// The flight time to a destination the player knows (or a free one; while
// it flies there, the time left), else the price in gold: yellow when the
// player can pay it, red when not.
TooltipLine flightOfferLine(const World& world, const Creature& player, int32_t x, int32_t y, bool free);
// "Lore n%", ten per read lore cell of the realm; green from 100.
TooltipLine loreProgressLine(const Creature* player, int32_t realmSeed);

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

// Once a frame, after the game has chosen the item to describe: hands the
// tooltip its fields (the map's flight point and lore cell first), and
// shows it at its place while it has something to show.
void updatePreviewWidget(Game& game);

// Where the tooltip's top left goes, in GUI units, for the mouse there:
// beside the screen its item came from, by the mouse with another window
// open, and low right of the middle without one (a ground item's too).
quoral::Vector2f previewPlace(const Game& game, quoral::Vector2f mouse, float scale);

} // namespace zarn
