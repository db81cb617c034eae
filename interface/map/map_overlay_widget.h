#pragma once
#include "core/math/matrix.h"
#include "core/math/vector.h"
#include "core/math/world_position.h"
#include "core/records/item.h"
#include "quoral/widgets/widget.h"
#include "worldgen/landscape/grid_point.h"

#include <array>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

namespace quoral {
class Node;
class ScalableFont;
} // namespace quoral

namespace zarn {

class Creature;
class Game;
class Speech;
class World;
class WorldMap;

// One symbol of the overlay in one frame: where it is drawn, what it shows
// and what hovering it does. (The world map's own MapMarker is the creature
// symbol it draws itself.)
struct OverlayMarker {
    std::u16string label;
    std::u16string tag; // "NEW" or empty
    float scale = 1;    // 0.35 … 1
    quoral::Vector4f color{1, 1, 1, 1};
    float screenX = 0, screenY = 0; // viewport pixels
    float depth = 0;                // projected depth × 0.5; farthest first
    int32_t blockX = 0, blockY = 0, blockZ = 0;
    quoral::Node* icon = nullptr;
    quoral::Node* clearedIcon = nullptr;
    bool shrine = false;
    bool flightTarget = false;
    bool highlightable = false;
    bool loreMarker = false;
    bool paid = false;
    const Item* item = nullptr; // a tile's mission item; valid while the tile is held
};

// What one frame of the overlay reads, gathered from the game so that the
// markers can be built and pointed at without one.
struct MapOverlayView {
    World* world = nullptr;
    WorldMap* map = nullptr;
    const Speech* speech = nullptr; // null: no names
    Creature* player = nullptr;     // the local player, with its record
    bool showRarity = false;
    WorldPosition viewPosition{};
    int32_t zoom = 0;
    float labelScale = 1;
    bool mouseDragged = false;
    bool mapOpen = false;
    bool openedByObject = false;
    float viewportWidth = 0, viewportHeight = 0;
    int32_t clock = 0; // the engine's milliseconds
    // Icons by name; a null table draws no icons.
    const std::array<quoral::Node*, 46>* icons = nullptr;
};

inline constexpr int32_t noCell = INT_MAX;

// d: blocks per map unit at the zoom level, 4 … 1,024.
int32_t overlayLevelFactor(int32_t zoom);

// The marker point (x, y, z) in blocks on the drawn map: false when it lies
// behind the view or outside the viewport; else the screen point and depth
// in `out`.
bool projectMapPoint(const quoral::Matrix& view, const quoral::Matrix& projection, const WorldPosition& centre,
                     int32_t d, int32_t x, int32_t y, int32_t z, float width, float height, OverlayMarker& out);

// The same of a fixed-point position.
bool projectMapPosition(const quoral::Matrix& view, const quoral::Matrix& projection, const WorldPosition& centre,
                        int32_t d, const WorldPosition& p, float width, float height, OverlayMarker& out);

// Every visible marker of the tiles round the view, the tracked creatures
// and the player's map marks, farthest first. Resets the map's three
// pointing pairs. May reveal artifact places in the player's record. The
// caller holds the map's tile lock (the markers point into its tiles).
std::vector<OverlayMarker> buildMapMarkers(const MapOverlayView& view);

// What pointing found besides the map's own pointing fields.
struct MapPointing {
    Item hoveredItem;
    GridPoint hoveredLoreCell{noCell, noCell};
    GridPoint highlighted{noCell, noCell};
};

// The marker under the mouse (mx, my) in viewport pixels, g the overlay's
// pixels per interface unit; writes the world map's pointing fields. Labels
// widen the hit box when a font is given.
MapPointing pointAtMapMarkers(const MapOverlayView& view, const std::vector<OverlayMarker>& markers, float mx,
                              float my, float g, quoral::ScalableFont* font);

// The symbols and names over the world map, and the map's pointing.
class MapOverlayWidget : public quoral::Widget {
public:
    MapOverlayWidget(Game* game, quoral::Node* node);
    ~MapOverlayWidget() override;
    void render() override;
    // What this frame of the overlay reads of the game (the game's world lock
    // held).
    MapOverlayView currentView() const;
    // Points at the markers from the window point: the hovered item and lore
    // cell the tooltip shows, and the map's pointing fields. The map locked.
    MapPointing point(const MapOverlayView& view, const std::vector<OverlayMarker>& markers, float mx, float my,
                      float g, quoral::ScalableFont* font);

    Game* game;
    Item hoveredItem;
    GridPoint hoveredLoreCell{noCell, noCell};
    // The flight points of the tiles the last frame drew, with their window
    // points: where a player (or a play script) finds them to click.
    struct ShownFlightPoint {
        GridPoint place;
        float screenX = 0, screenY = 0;
    };
    std::vector<ShownFlightPoint> shownFlightPoints;

private:
    void drawMarkers(const MapOverlayView& view, const std::vector<OverlayMarker>& markers,
                     const MapPointing& pointing);
};

} // namespace zarn
