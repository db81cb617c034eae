#include "core/records/creature.h"
#include "game/game.h"
#include "interface/screens/screen_widgets.h"
#include "quoral/core/engine.h"
#include "quoral/core/point_mapping.h"
#include "quoral/keyables/transformation.h"
#include "quoral/nodes/node.h"
#include "quoral/widgets/widget.h"
#include "tests/game/game_rig.h"
#include "world/world.h"

#include <gtest/gtest.h>

#include <mutex>

namespace game_hud_test {

// The game's own frame on a headless scene engine, the interface built from
// the installed scene files and the front end put away.
class GameHud : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(ui.hudRoot, nullptr) << output;
        ui.startMenuRoot->setVisible(false);
    }

    GameRig rig;
    quoral::Engine engine;
    const std::string output = rig.startOnEngine(engine);
    zarn::Game& game = *rig.game;
    zarn::Interface& ui = game.interface;
};

// The frame writes the HUD from the local player, lays it out on a resize
// and builds the crafting tabs.
TEST_F(GameHud, TheFrameWritesTheHudFromTheLocalPlayer)
{
    {
        std::lock_guard guard(game.world->mainMutex());
        game.world->localPlayer->inventory.money = 4321;
        game.world->localPlayer->entity.mana = 0.5f;
    }
    game.resize(1280, 720);
    game.update(16);
    game.update(16);
    EXPECT_TRUE(ui.hudRoot->isVisible());
    EXPECT_EQ(ui.goldText->getFirstText(), u"4321");
    // Mana drains a little with the frames.
    const std::u16string mana = ui.manaBar->getText(u"text", false);
    EXPECT_TRUE(mana == u"50/100" || mana == u"49/100") << std::string(mana.begin(), mana.end());
    EXPECT_NE(ui.statusText->getFirstText().find(u"COORDS "), std::u16string::npos);
    // No dialogue: the box is away and the crosshair shows.
    EXPECT_FALSE(static_cast<quoral::Widget*>(ui.speechWidget)->node->isVisible());
    EXPECT_TRUE(ui.crosshair->isVisible());
    // The library's clock ran with the frames.
    EXPECT_EQ(engine.clock, 32);
    // Laid out for the window: the crosshair on its centre.
    const quoral::Vector2f pivot = ui.crosshair->transformation->pivot.currentValue();
    const quoral::Vector2f at = quoral::mapPoint(ui.crosshair->getWorldMatrix(), pivot);
    EXPECT_NEAR(at.x, 640, 1e-3);
    EXPECT_NEAR(at.y, 360, 1e-3);
    // The game's tabs follow the local player's class.
    game.world->localPlayer->entity.classId = 3;
    game.interface.buildCraftingTabs();
    EXPECT_EQ(ui.craftingWidget->tabs.size(), 6u);
}

// From the choice of another world until that world has come, the status
// line tells nothing: the place, hour and climate the game still knows are
// those of the world being left.
TEST_F(GameHud, TheStatusLineWaitsForTheWorldBeingEntered)
{
    ASSERT_NE(ui.statusText, nullptr);
    game.resize(1280, 720);
    game.update(16);
    const std::u16string before = ui.statusText->getFirstText();
    EXPECT_NE(before.find(u"COORDS "), std::u16string::npos);

    game.startWorld(game.wantedWorldSeed + 1, "elsewhere");
    game.update(16);
    EXPECT_EQ(ui.statusText->getFirstText(), u"") << "nothing of the world being left";

    game.followWantedWorld();
    game.update(16);
    EXPECT_NE(ui.statusText->getFirstText().find(u"COORDS "), std::u16string::npos) << "the new world's";
}

} // namespace game_hud_test
