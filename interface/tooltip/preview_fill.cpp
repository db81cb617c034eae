/*
 * Decides what the item tooltip shows and where it stands. updatePreviewWidget copies the game's
 * hover state into the PreviewWidget, hides it when there is nothing to tell, and otherwise asks
 * previewPlace for a position, keeps that inside the window and writes it to the node. Positions
 * are reckoned in interface units, that is, window pixels divided by the GUI scale.
 */
#include "game/game.h"
#include "interface/interface.h"
#include "interface/map/map_overlay_widget.h"
#include "interface/screens/inventory/formula_details_widget.h"
#include "interface/screens/inventory/inventory_widget.h"
#include "interface/screens/inventory/trader_widgets.h"
#include "interface/tooltip/preview_widget.h"
#include "quoral/core/engine.h"
#include "quoral/keyables/transformation.h"
#include "quoral/nodes/node.h"
#include "render/map/world_map.h"
#include "world/world.h"

#include <algorithm>

namespace zarn {

namespace {

bool visibleWidget(const quoral::Widget* widget) { return widget && widget->node && widget->node->isVisible(); }

// The screen an item of the preview came from, beside which it stands; the
// recipe panel's and the upgrade screen's items stand as the crafting
// screen's do.
const quoral::Widget* sourceScreen(const Game& game, int32_t source)
{
    // The result may be null or a hidden screen; previewPlace tests for both.
    const Interface& gui = game.interface;
    switch (source) {
    case Game::previewInventory:
    case Game::previewEquipment:
        return gui.inventoryWidget;
    case Game::previewCrafting:
        return gui.craftingWidget;
    case Game::previewVendor:
        return gui.vendorWidget;
    case Game::previewEnchant:
        return gui.enchantWidget;
    // A recipe can come from several screens, so the first visible one of crafting and formula
    // details is taken. The adaption screen is what remains, and it is returned without a test.
    case Game::previewRecipe:
        if (visibleWidget(gui.craftingWidget))
            return gui.craftingWidget;
        if (visibleWidget(gui.formulaDetailsWidget))
            return gui.formulaDetailsWidget;
        return gui.adaptionWidget;
    default:
        return nullptr;
    }
}

} // namespace

// The mouse must already be divided by the scale. The place returned may lie outside the window,
// as the caller clamps it.
quoral::Vector2f previewPlace(const Game& game, quoral::Vector2f mouse, float scale)
{
    const Interface& gui = game.interface;
    const PreviewWidget& tip = *gui.previewWidget;
    const Game::ItemPreview& preview = game.itemPreview;
    const quoral::Engine& engine = *tip.node->engine;
    // A screen's item stands beside the screen, away from what the pointer
    // is over: left of it while the pointer is in its left half.
    if (gui.isAnyWindowOpen() && !(preview.shown && preview.ground)) {
        const quoral::Widget* screen = preview.shown ? sourceScreen(game, preview.source) : nullptr;
        // With no visible screen to stand beside, the tooltip follows the pointer at a distance of
        // 30.
        if (!visibleWidget(screen))
            return {mouse.x + 30, mouse.y + 30};
        const quoral::Vector2f at = screen->getAbsolutePosition(), size = screen->getAbsoluteSize();
        const float left = at.x / scale, right = (at.x + size.x) / scale;
        // At scale 2, a screen at x 100 and 800 wide runs from 50 to 450, with its middle at 250.
        // A pointer at 300 puts the tooltip at 460; one at 200 puts a tooltip 300 wide at -260,
        // which the caller clamps to 0.
        const float x = mouse.x < (left + right) / 2 ? left - 10 - tip.getLocalWidth() : right + 10;
        return {x, mouse.y + 30};
    }
    // Without a window, above the bottom of the window right of its middle.
    const float width = float(engine.viewport.z) / scale, height = float(engine.viewport.w) / scale;
    // In a window of 1920 by 1080 at scale 1, a tooltip 200 high stands at (1170, 857).
    return {width / 2 + 210, height - tip.getLocalHeight() - 23};
}

void updatePreviewWidget(Game& game)
{
    Interface& gui = game.interface;
    PreviewWidget* tip = gui.previewWidget;
    if (!tip || !tip->node)
        return;
    const Game::ItemPreview& preview = game.itemPreview;
    // The widget gets pointers into the game's preview and no copies, so the preview must stay in
    // place while the widget draws. They are set anew on each call and cleared when nothing is
    // shown.
    tip->item = preview.shown ? &preview.item : nullptr;
    tip->itemCount = preview.shown ? preview.count : 1;
    tip->groundItem = preview.shown && preview.ground && game.world
                          ? game.world->getGroundItem(game.hoveredGroundItem)
                          : nullptr;
    // A comparison of type 0 counts as no equipped item.
    tip->equippedItem = preview.shown && preview.comparison.type != 0 ? &preview.comparison : nullptr;
    tip->flightPoint = game.worldMap ? game.worldMap->hoveredTravelPlace : GridPoint{noCell, noCell};
    tip->loreCell = gui.mapOverlayWidget ? gui.mapOverlayWidget->hoveredLoreCell : GridPoint{noCell, noCell};
    tip->skill = tip->specialization = -1;

    // An item, a flight point or a lore cell is enough to show the tooltip. The node is hidden
    // before the early return, so an old tooltip does not linger.
    const bool shown = tip->item || tip->flightPoint.x != noCell || tip->loreCell.x != noCell;
    tip->node->setVisible(shown);
    if (!shown || !tip->node->transformation)
        return;
    const quoral::Engine& engine = *tip->node->engine;
    // A scale of zero or less is taken as 1, since it is divided by below.
    const float scale = gui.guiScale > 0 ? gui.guiScale : 1;
    const quoral::Vector2f mouse(engine.mousePosition.x / scale, engine.mousePosition.y / scale);
    const quoral::Vector2f place = previewPlace(game, mouse, scale);
    const float width = float(engine.viewport.z) / scale, height = float(engine.viewport.w) / scale;
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires. A tooltip 500 wide in a window 400 wide gets the range 0 to 0 and so starts at the
    // left edge.
    const float x = std::clamp(place.x, 0.0f, std::max(0.0f, width - tip->getLocalWidth()));
    const float y = std::clamp(place.y, 0.0f, std::max(0.0f, height - tip->getLocalHeight()));
    quoral::Transformation& t = *tip->node->transformation;
    const quoral::Vector2f pivot = t.pivot.currentValue();
    // The translation is reduced by the pivot, so that the pivot comes to stand on (x, y).
    t.translation.currentValue() = quoral::Vector2f(x - pivot.x, y - pivot.y);
    t.update(false);
}

} // namespace zarn
