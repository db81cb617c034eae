// The game asks its built interface whether a window is open, and its frame
// opens and closes the interface's windows.
#include "interface/interface.h"
#include "interface/screens/screen_widgets.h"
#include "quoral/core/engine.h"
#include "quoral/nodes/node.h"
#include "tests/game/game_rig.h"
#include "world/zone.h"

namespace game_windows_test {

bool shown(quoral::Widget* screen)
{
    return screen->node->isVisible();
}

// A game on a headless scene engine, so that its interface is built, on
// open ground.
struct GameWithWindows {
    std::unique_ptr<quoral::Engine> engine = std::make_unique<quoral::Engine>();
    GameRig rig;

    GameWithWindows()
    {
        rig.startOnEngine(*engine);
        for (int32_t zx = -1; zx <= 1; ++zx)
            for (int32_t zy = -1; zy <= 1; ++zy)
                rig.world.insertZone(new zarn::Zone(&rig.world, zx, zy));
        game().windowWidth = 1280;
        game().windowHeight = 720;
    }
    ~GameWithWindows()
    {
        rig.game.reset();
        engine.reset();
    }
    zarn::Game& game() { return *rig.game; }
    zarn::Interface& ui() { return rig.game->interface; }
    void press(zarn::Action action, bool down) { game().actionStates[size_t(action)] = down ? 1 : 0; }
};

TEST(GameWindows, TheGameAsksItsInterfaceAndClosesItsWindows)
{
    GameWithWindows g;
    zarn::Interface& ui = g.ui();
    ASSERT_NE(ui.sceneEngine(), nullptr);
    // The start menu is up: a window has the mouse.
    EXPECT_TRUE(g.game().isAnyWindowOpen());
    ui.startMenuRoot->setVisible(false);
    EXPECT_FALSE(g.game().isAnyWindowOpen());

    // The game's names for the map and menu-bar flags are the interface's.
    g.game().interface.worldMapOpen = true;
    EXPECT_TRUE(ui.worldMapOpen);
    EXPECT_TRUE(g.game().isAnyWindowOpen());
    ui.toggleInventory();
    ui.toggleOptions();
    g.game().closeAllWindows();
    EXPECT_FALSE(g.game().isAnyWindowOpen());
    EXPECT_FALSE(shown(ui.inventoryWidget));
    EXPECT_FALSE(g.game().interface.worldMapOpen);

    // With a window open the mouse reaches the engine as the cursor.
    ui.toggleSystemMenu();
    g.game().mouseMove(321, 123);
    EXPECT_EQ(g.engine->mousePosition, quoral::Vector2f(321, 123));
}

TEST(GameWindows, TheFramesWindowKeysToggleTheInterfaceAndMovingClosesIt)
{
    GameWithWindows g;
    zarn::Interface& ui = g.ui();
    g.game().update(16);
    EXPECT_TRUE(g.game().isFrontEndShown());
    EXPECT_TRUE(g.game().frontEndShown);

    // On the start menu the window keys do nothing.
    g.press(zarn::ButtonInventory, true);
    g.game().update(16);
    EXPECT_FALSE(shown(ui.inventoryWidget));
    g.press(zarn::ButtonInventory, false);
    g.game().update(16);

    ui.startMenuRoot->setVisible(false);
    const struct {
        zarn::Action key;
        quoral::Widget* screen;
    } keys[] = {{zarn::ButtonInventory, ui.inventoryWidget},
                {zarn::ButtonCraftingMenu, ui.craftingWidget},
                {zarn::ButtonMultiplayerMenu, ui.multiplayerWidget},
                {zarn::ButtonSystemMenu, ui.systemWidget}};
    for (const auto& k : keys) {
        g.press(k.key, true);
        g.game().update(16);
        EXPECT_TRUE(shown(k.screen)) << int(k.key);
        // Held, it is no new press.
        g.game().update(16);
        EXPECT_TRUE(shown(k.screen)) << int(k.key);
        g.press(k.key, false);
        g.game().update(16);
    }
    EXPECT_FALSE(g.game().frontEndShown);
    // The system menu closed the inventory; the input's record follows.
    EXPECT_FALSE(shown(ui.inventoryWidget));
    EXPECT_TRUE(g.game().screens.crafting.visible);
    EXPECT_FALSE(g.game().screens.inventory.visible);
    // The wheel scrolls the shown list screen: the request reaches the
    // built screen at once.
    g.game().screens.calls.clear();
    g.game().mouseWheel(-1);
    EXPECT_TRUE(g.game().screens.calls.empty());
    g.press(zarn::ButtonWorldMap, true);
    g.game().update(16);
    EXPECT_TRUE(ui.worldMapOpen);
    g.press(zarn::ButtonWorldMap, false);

    // Walking closes them.
    g.press(zarn::ButtonUp, true);
    g.game().update(16);
    EXPECT_FALSE(ui.worldMapOpen);
    EXPECT_FALSE(shown(ui.craftingWidget));
    EXPECT_FALSE(shown(ui.systemWidget));
    EXPECT_FALSE(shown(ui.multiplayerWidget));
    EXPECT_FALSE(g.game().isAnyWindowOpen());
    EXPECT_FALSE(g.game().screens.crafting.visible);
}

} // namespace game_windows_test
