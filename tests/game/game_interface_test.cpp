#include "game/game.h"
#include "interface/screens/screen_widgets.h"
#include "platform/files/content_folder.h"
#include "quoral/core/engine.h"
#include "quoral/nodes/node.h"
#include "tests/game/game_rig.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

// A game on a headless scene engine, so that its interface is built.
struct GameWithInterface {
    std::unique_ptr<quoral::Engine> engine = std::make_unique<quoral::Engine>();
    GameRig rig;
    std::string output;

    void start(zarn::Options options = {}) { output = rig.startOnEngine(*engine, options); }
    ~GameWithInterface()
    {
        rig.game.reset();
        engine.reset();
    }
};

TEST(GameInterface, TheGameBuildsItsInterfaceWithItsScaleAndShowsTheStartMenu)
{
    GameWithInterface g;
    zarn::Options options;
    options.guiScale = 1.5f;
    g.start(options);
    zarn::Interface& ui = g.rig.game->interface;
    EXPECT_FALSE(g.rig.game->quitRequested()) << g.output;
    EXPECT_EQ(g.rig.game->quitExitCode, 0);
    ASSERT_NE(ui.startMenuRoot, nullptr) << g.output;
    EXPECT_TRUE(ui.startMenuRoot->isVisible());
    EXPECT_EQ(g.engine->root->children.back(), ui.cursorRoot);
    EXPECT_FLOAT_EQ(ui.guiScale, 1.5f);
    EXPECT_EQ(ui.game, g.rig.game.get());
    ASSERT_NE(ui.optionsWidget, nullptr);
    EXPECT_FLOAT_EQ(ui.optionsWidget->pendingOptions.guiScale, 1.5f);
    EXPECT_EQ(ui.optionsWidget->displayModes, (zarn::DisplayModeList{{1280, 720, {60}}}));
}

TEST(GameInterface, IncompleteContentIsReportedAndTheGameAsksToQuitWithoutThrowing)
{
    const fs::path folder = fs::path(testing::TempDir()) / ("no_gui_" + std::to_string(getpid()));
    fs::create_directories(folder);
    const std::string gui = platform::contentPath("gui.qrx");
    for (const char* name : {"icons.qrx", "quest-tag.qrx", "cursor.qrx"})
        fs::copy_file(fs::path(gui).parent_path() / name, folder / name, fs::copy_options::overwrite_existing);
    ::setenv(platform::contentSetting, folder.c_str(), 1);
    {
        GameWithInterface g;
        EXPECT_NO_THROW(g.start());
        EXPECT_TRUE(g.rig.game->quitRequested());
        EXPECT_NE(g.rig.game->quitExitCode, 0) << "the process must not end as if all went well";
        EXPECT_NE(g.output.find("gui.qrx does not open"), std::string::npos) << g.output;
        EXPECT_NE(g.output.find("the interface's scene files are incomplete"), std::string::npos);
        EXPECT_EQ(g.rig.game->interface.hudRoot, nullptr);
    }
    ::unsetenv(platform::contentSetting);
    fs::remove_all(folder);
}

} // namespace

namespace {

// F4 hides the whole interface, the HUD with it: the keyboard then reaches
// neither the chat line nor anything else of the HUD, and the renderer is
// told by the same flag.
TEST(GameInterface, F4HidesTheInterfaceAndTheChatLineWaitsForIt)
{
    GameWithInterface g;
    g.start();
    zarn::Game& game = *g.rig.game;
    zarn::Interface& ui = game.interface;
    for (quoral::Node* root : {ui.startMenuRoot, ui.characterSelectionRoot, ui.characterCreationRoot})
        root->setVisible(false);
    ui.hudRoot->setVisible(true);
    EXPECT_FALSE(game.isHudHidden());
    game.keyDown(115); // F4
    EXPECT_TRUE(game.isInterfaceHidden());
    EXPECT_TRUE(game.isHudHidden());
    game.keyDown(13);
    EXPECT_FALSE(game.isChatTyping());
    game.keyDown(115);
    EXPECT_FALSE(game.isInterfaceHidden());
    game.keyDown(13);
    EXPECT_TRUE(game.isChatTyping());
    game.setChatTyping(false);

    // In the front end the HUD is hidden on its own.
    ui.hudRoot->setVisible(false);
    EXPECT_FALSE(game.isInterfaceHidden());
    EXPECT_TRUE(game.isHudHidden());
}

// The renderer's HUD models (the map, the coin, the compass) go with the HUD:
// out of every screen of the front end, the world list over the world last
// played among them, and out of a world being entered until it has come.
TEST(GameInterface, TheHudModelsGoWithTheHudAndWaitForTheWorldBeingEntered)
{
    GameWithInterface g;
    g.start();
    zarn::Game& game = *g.rig.game;
    zarn::Interface& ui = game.interface;
    for (quoral::Node* root : {ui.startMenuRoot, ui.characterSelectionRoot, ui.characterCreationRoot,
                               ui.worldSelectionRoot, ui.newWorldRoot})
        root->setVisible(false);
    ui.hudRoot->setVisible(true);
    EXPECT_FALSE(game.hudModelsHidden(false));
    EXPECT_TRUE(game.hudModelsHidden(true));
    // The interface's frame hides the HUD's root under the world list.
    ui.worldSelectionRoot->setVisible(true);
    ui.hudRoot->setVisible(false);
    EXPECT_TRUE(game.hudModelsHidden(false));
    ui.worldSelectionRoot->setVisible(false);
    ui.hudRoot->setVisible(true);
    game.wantedWorldSeed += 1;
    EXPECT_TRUE(game.hudModelsHidden(false)) << "the world being entered has not come";
}

} // namespace
