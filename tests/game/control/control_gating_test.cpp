// The controller asks the game's built interface what is open: a click or a
// held attack over an open window swings nothing, and a roll waits for the
// windows to close.
#include "core/records/creature.h"
#include "interface/screens/screen_widgets.h"
#include "interface/widgets/chat_widget.h"
#include "quoral/core/engine.h"
#include "quoral/nodes/node.h"
#include "tests/game/game_rig.h"

#include <gtest/gtest.h>

#include <mutex>

namespace zarn {
namespace {

// A game with its interface built on a headless scene engine, past the
// front end, its player standing on the ground and ready to act.
struct GatedGame {
    std::unique_ptr<quoral::Engine> engine = std::make_unique<quoral::Engine>();
    GameRig rig;

    GatedGame()
    {
        rig.startOnEngine(*engine);
        Interface& ui = game().interface;
        for (quoral::Node* root : {ui.startMenuRoot, ui.characterSelectionRoot, ui.characterCreationRoot})
            root->setVisible(false);
        ready();
    }
    ~GatedGame()
    {
        rig.game.reset();
        engine.reset();
    }
    Game& game() { return *rig.game; }
    Creature& me() { return *rig.world.localPlayer; }
    void ready()
    {
        me().entity.physicsFlags = 0x1;
        me().entity.action = 0;
        me().entity.actionTime = 100000.0f;
        me().entity.health = me().maxHitPoints();
        me().stamina = 1.0f;
        me().dodgeTimer() = 0.0f;
    }
    void control()
    {
        std::lock_guard lock(rig.world.mainMutex());
        game().mirrorInterfaceWindows();
        game().controlPlayer(16.0, {});
    }
};

TEST(ControllerGating, AClickOverAnOpenWindowStartsNoAttack)
{
    GatedGame g;
    Game& game = g.game();
    game.interface.toggleInventory();
    ASSERT_TRUE(game.isAnyWindowOpen());
    // The left button is the attack's binding: the poll presses both.
    game.mouseButtonDown(0);
    game.actionStates[ButtonAttack] = 1;
    g.control();
    EXPECT_EQ(g.me().entity.action, 0) << "the click is the window's";
    game.mouseButtonUp(0);
    game.actionStates[ButtonAttack] = 0;
    g.control();

    // Closed, the same click swings.
    game.interface.toggleInventory();
    ASSERT_FALSE(game.isAnyWindowOpen());
    game.mouseButtonDown(0);
    game.actionStates[ButtonAttack] = 1;
    g.control();
    EXPECT_NE(g.me().entity.action, 0);
}

TEST(ControllerGating, ARollWaitsForTheWindowsToClose)
{
    struct Case {
        const char* what;
        void (*open)(Interface&);
        bool rolls;
    };
    const Case cases[] = {
        {"nothing open", [](Interface&) {}, true},
        {"the inventory", [](Interface& ui) { ui.toggleInventory(); }, false},
        {"the world map", [](Interface& ui) { ui.toggleWorldMap(); }, false},
        {"the menu bar", [](Interface& ui) { ui.menuBarOpen = true; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GatedGame g;
        c.open(g.game().interface);
        g.game().actionStates[ButtonDodge] = 1;
        g.game().actionStates[ButtonUp] = 1;
        g.control();
        EXPECT_EQ(g.me().dodgeTimer() > 0.0f, c.rolls);
        EXPECT_EQ(g.me().stamina < 1.0f, c.rolls) << "a roll costs stamina";
    }
}

TEST(ControllerGating, AFocusedWidgetOrAnOpenChatLineHoldsTheKeys)
{
    GatedGame g;
    Game& game = g.game();
    game.actionStates[ButtonUp] = 1;
    g.control();
    const Vec3f walked = g.me().entity.acceleration;
    EXPECT_NE(walked[0] * walked[0] + walked[1] * walked[1], 0.0f) << "Move Forward walks";

    game.setChatTyping(true);
    g.control();
    EXPECT_EQ(g.me().entity.acceleration[0], 0.0f);
    EXPECT_EQ(g.me().entity.acceleration[1], 0.0f);
    game.setChatTyping(false);

    // A widget holding the keyboard stops the chat line and the walk alike.
    g.engine->setFocusWidget(game.interface.chatWidget);
    game.keyDown(13);
    EXPECT_FALSE(game.isChatTyping());
    g.control();
    EXPECT_EQ(g.me().entity.acceleration[0], 0.0f);
    g.engine->setFocusWidget(nullptr);
}

} // namespace
} // namespace zarn
