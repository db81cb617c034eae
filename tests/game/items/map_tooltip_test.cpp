// The world map's pointing as the game does it with its real interface.
#include "core/records/creature.h"
#include "game/game.h"
#include "interface/interface.h"
#include "interface/map/map_overlay_widget.h"
#include "interface/tooltip/preview_widget.h"
#include "quoral/core/engine.h"
#include "quoral/nodes/node.h"
#include "render/map/world_map.h"
#include "tests/game/game_rig.h"
#include "world/world.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>

namespace {

// With the map open, a mouse that has moved, no button held, still points at
// the map: the frame ends the drag the motion began, and the tooltip shows
// the item of a hovered item marker, or the lore of a lore marker's land.
TEST(MapTooltip, MarkersFillTheTooltipAfterTheMouseHasMoved)
{
    std::unique_ptr<quoral::Engine> engine = std::make_unique<quoral::Engine>();
    GameRig g;
    g.startOnEngine(*engine);
    zarn::Game& game = *g.game;
    ASSERT_NE(g.world.localPlayer, nullptr);
    zarn::WorldMap map{&g.world, nullptr};
    game.worldMap = &map;
    game.interface.worldMapOpen = true;
    zarn::MapOverlayWidget& overlay = *game.interface.mapOverlayWidget;
    zarn::PreviewWidget& tip = *game.interface.previewWidget;

    zarn::Item artifact;
    artifact.type = 20;
    artifact.modifier = 99;
    std::vector<zarn::OverlayMarker> markers(2);
    markers[0].screenX = 400;
    markers[0].screenY = 300;
    markers[0].highlightable = true;
    markers[0].item = &artifact;
    markers[1].screenX = 700;
    markers[1].screenY = 300;
    markers[1].blockX = -1;
    markers[1].blockY = -17;
    markers[1].highlightable = markers[1].loreMarker = true;

    struct Case {
        float x;
        bool item, lore;
    } cases[] = {{400, true, false}, {700, false, true}, {550, false, false}};
    for (const Case& c : cases) {
        game.mouseMove(c.x - 30, 280);
        game.mouseMove(c.x, 300);
        EXPECT_TRUE(game.mouseDragged);
        game.update(16);
        zarn::MapOverlayView view;
        {
            std::lock_guard guard(g.world.mainMutex());
            view = overlay.currentView();
        }
        EXPECT_FALSE(view.mouseDragged) << "no button is held: the drag ended with the frame";
        {
            std::lock_guard lock(map);
            overlay.point(view, markers, c.x, 300, 1, nullptr);
        }
        game.updateInventoryPanel();
        zarn::updatePreviewWidget(game);
        EXPECT_EQ(tip.node->isVisible(), c.item || c.lore) << c.x;
        EXPECT_EQ(tip.item && tip.item->modifier == 99, c.item) << c.x;
        const zarn::GridPoint lore = c.lore ? zarn::GridPoint{-1, -2} : zarn::GridPoint{zarn::noCell, zarn::noCell};
        EXPECT_EQ(tip.loreCell, lore) << c.x;
    }
    game.worldMap = nullptr;
    g.game.reset();
}

} // namespace
