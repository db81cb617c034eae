#include "game/game.h"
#include "interface/interface.h"
#include "interface/map/map_overlay_widget.h"
#include "interface/tooltip/preview_widget.h"
#include "quoral/core/engine.h"
#include "quoral/keyables/transformation.h"
#include "quoral/nodes/node.h"
#include "render/map/world_map.h"
#include "world/world.h"

#include <algorithm>

namespace zarn {

void updatePreviewWidget(Game& game)
{
    Interface& gui = game.interface;
    PreviewWidget* tip = gui.previewWidget;
    if (!tip || !tip->node)
        return;
    const Game::ItemPreview& preview = game.itemPreview;
    tip->item = preview.shown ? &preview.item : nullptr;
    tip->itemCount = preview.shown ? preview.count : 1;
    tip->groundItem = preview.shown && preview.ground && game.world
                          ? game.world->getGroundItem(game.hoveredGroundItem)
                          : nullptr;
    tip->equippedItem = preview.shown && preview.comparison.type != 0 ? &preview.comparison : nullptr;
    tip->flightPoint = game.worldMap ? game.worldMap->hoveredTravelPlace : GridPoint{noCell, noCell};
    tip->loreCell = gui.mapOverlayWidget ? gui.mapOverlayWidget->hoveredLoreCell : GridPoint{noCell, noCell};
    tip->skill = tip->specialization = -1;

    const bool shown = tip->item || tip->flightPoint.x != noCell || tip->loreCell.x != noCell;
    tip->node->setVisible(shown);
    if (!shown || !tip->node->transformation)
        return;
    // Right of and below the cursor, kept inside the window.
    const quoral::Engine& engine = *tip->node->engine;
    const float scale = gui.guiScale > 0 ? gui.guiScale : 1;
    const float width = float(engine.viewport.z) / scale, height = float(engine.viewport.w) / scale;
    const float boxWidth = tip->getLocalWidth(), boxHeight = tip->getLocalHeight();
    float x = engine.mousePosition.x / scale + 24, y = engine.mousePosition.y / scale + 24;
    if (x + boxWidth > width)
        x = std::max(0.0f, engine.mousePosition.x / scale - 24 - boxWidth);
    if (y + boxHeight > height)
        y = std::max(0.0f, height - boxHeight);
    quoral::Transformation& t = *tip->node->transformation;
    const quoral::Vector2f pivot = t.pivot.currentValue();
    t.translation.currentValue() = quoral::Vector2f(x - pivot.x, y - pivot.y);
    t.update(false);
}

} // namespace zarn
