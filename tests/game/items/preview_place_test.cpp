// Where the item tooltip stands: beside the screen its item came from, on
// the side away from the pointer, so it covers neither that screen nor the
// recipe panel below the crafting screen; low right of the middle while no
// window is open.
#include "core/records/creature.h"
#include "game/game.h"
#include "interface/interface.h"
#include "interface/screens/inventory/formula_details_widget.h"
#include "interface/screens/inventory/inventory_widget.h"
#include "interface/tooltip/preview_widget.h"
#include "quoral/core/engine.h"
#include "quoral/nodes/node.h"
#include "tests/game/game_rig.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(PreviewPlace, BesideItsScreenAwayFromThePointer)
{
    std::unique_ptr<quoral::Engine> engine = std::make_unique<quoral::Engine>();
    GameRig g;
    g.startOnEngine(*engine);
    zarn::Game& game = *g.game;
    zarn::Interface& gui = game.interface;
    ASSERT_NE(gui.previewWidget, nullptr);
    ASSERT_NE(gui.craftingWidget, nullptr);
    gui.relayout(1280, 720);
    engine->setViewport(0, 0, 1280, 720, true);
    engine->refreshLayout();
    const float scale = gui.guiScale > 0 ? gui.guiScale : 1;
    const float tipWidth = gui.previewWidget->getLocalWidth();
    const float tipHeight = gui.previewWidget->getLocalHeight();

    game.itemPreview.shown = true;
    game.itemPreview.item.type = 1;
    game.itemPreview.source = zarn::Game::previewRecipe;
    gui.craftingWidget->node->setVisible(true);
    gui.formulaDetailsWidget->node->setVisible(true);
    const quoral::Vector2f at = gui.craftingWidget->getAbsolutePosition();
    const quoral::Vector2f size = gui.craftingWidget->getAbsoluteSize();
    const float left = at.x / scale, right = (at.x + size.x) / scale;
    const float y = (at.y + size.y / 2) / scale;
    const float panelLeft = gui.formulaDetailsWidget->getAbsolutePosition().x / scale;
    const float panelRight = panelLeft + gui.formulaDetailsWidget->getAbsoluteSize().x / scale;
    for (float x : {left + 5, right - 5}) {
        SCOPED_TRACE(x);
        const quoral::Vector2f place = zarn::previewPlace(game, {x, y}, scale);
        EXPECT_FLOAT_EQ(place.y, y + 30);
        if (x < (left + right) / 2)
            EXPECT_FLOAT_EQ(place.x, left - 10 - tipWidth);
        else
            EXPECT_FLOAT_EQ(place.x, right + 10);
        // Clear of the crafting screen and the recipe panel below it.
        EXPECT_TRUE(place.x + tipWidth <= std::min(left, panelLeft) || place.x >= std::max(right, panelRight));
    }

    // Another window's item that came from no screen goes by the mouse.
    game.itemPreview.source = zarn::Game::previewMap;
    const quoral::Vector2f byMouse = zarn::previewPlace(game, {300, 200}, scale);
    EXPECT_FLOAT_EQ(byMouse.x, 330);
    EXPECT_FLOAT_EQ(byMouse.y, 230);

    // No window: low right of the window's middle, whatever the mouse.
    for (quoral::Node* root : {gui.startMenuRoot, gui.characterSelectionRoot, gui.characterCreationRoot,
                               gui.worldSelectionRoot, gui.newWorldRoot})
        if (root)
            root->setVisible(false);
    gui.craftingWidget->node->setVisible(false);
    gui.formulaDetailsWidget->node->setVisible(false);
    game.itemPreview.source = zarn::Game::previewGround;
    game.itemPreview.ground = true;
    ASSERT_FALSE(gui.isAnyWindowOpen());
    const quoral::Vector2f low = zarn::previewPlace(game, {10, 10}, scale);
    EXPECT_FLOAT_EQ(low.x, 1280 / scale / 2 + 210);
    EXPECT_FLOAT_EQ(low.y, 720 / scale - tipHeight - 23);
    g.game.reset();
}

} // namespace
