// The game's input and front-end actions reaching the built interface's
// screens.
#include "core/records/creature.h"
#include "game/game.h"
#include "interface/screens/screen_widgets.h"
#include "quoral/core/engine.h"
#include "quoral/nodes/node.h"
#include "tests/game/game_rig.h"
#include "world/world.h"

#include <gtest/gtest.h>

namespace game_wiring_test {

// A game on a headless scene engine, so that its interface is built.
struct WiredGame {
    std::unique_ptr<quoral::Engine> engine = std::make_unique<quoral::Engine>();
    GameRig rig;

    WiredGame()
    {
        const std::string output = rig.startOnEngine(*engine);
        // An EXPECT, because ASSERT returns from the function and cannot be used in a constructor.
        // A failure prints what the game wrote while it was built.
        EXPECT_NE(ui().controlsWidget, nullptr) << output;
    }
    ~WiredGame()
    {
        // The game was given a plain pointer to the engine, so it has to be destroyed while the
        // engine still exists.
        rig.game.reset();
        engine.reset();
    }
    zarn::Game& game() { return *rig.game; }
    zarn::Interface& ui() { return rig.game->interface; }
    // Only this screen is shown, and the game's records know it.
    void showOnly(quoral::Widget* screen)
    {
        for (quoral::Node* root : {ui().startMenuRoot, ui().characterSelectionRoot, ui().characterCreationRoot})
            if (root)
                root->setVisible(false);
        screen->node->setVisible(true);
        // Comes last, so that the records take in both the hidden roots and the screen just shown.
        game().mirrorInterfaceWindows();
    }
};

TEST(GameWiring, TheWheelScrollsTheControlsScreenAndAReleaseEndsItsKeyCapture)
{
    WiredGame g;
    zarn::ControlsWidget& controls = *g.ui().controlsWidget;
    g.showOnly(&controls);
    // Two steps down must fit below the limit, or the offset of 2 expected next could not be
    // reached.
    ASSERT_GT(controls.largestScrollOffset(), 1);
    g.game().mouseWheel(-1);
    g.game().mouseWheel(-1);
    EXPECT_EQ(controls.scrollOffset, 2);
    g.game().mouseWheel(1);
    EXPECT_EQ(controls.scrollOffset, 1);
    // The wheel moved the screen directly and left no request in the queue.
    EXPECT_TRUE(g.game().screens.calls.empty());

    // Puts row 4 in the state of waiting for a key; -1 means that no row waits.
    controls.waitingRow = 4;
    g.game().mouseButtonUp(1);
    EXPECT_EQ(controls.waitingRow, -1);
    EXPECT_FALSE(g.game().isCapturingBinding());
}

TEST(GameWiring, TheInputsRequestsReachTheScreensEachFrame)
{
    WiredGame g;
    zarn::ControlsWidget& controls = *g.ui().controlsWidget;
    g.showOnly(&controls);
    // Only the first of the three requests has an effect, taking the offset from 0 to 1. The
    // unknown name and the bare "controls" without an action must leave it alone and still be
    // removed from the queue.
    g.game().screens.call("controls scrollDown");
    g.game().screens.call("nobody listens");
    g.game().screens.call("controls");
    g.game().deliverScreenCalls();
    EXPECT_EQ(controls.scrollOffset, 1);
    EXPECT_TRUE(g.game().screens.calls.empty()) << "unknown requests are dropped";
}

TEST(GameWiring, DraggingWithTheRightButtonTurnsTheCustomisedWeapon)
{
    WiredGame g;
    zarn::VoxelWidget& voxel = *g.ui().voxelWidget;
    g.showOnly(&voxel);
    const float x = voxel.rotationX, z = voxel.rotationZ;
    // The same scale the game is expected to apply. Vertical movement turns X with its sign
    // reversed and horizontal movement turns Z, so a move of (10, 4) gives -4 and +10 times this
    // speed.
    const float speed = float(g.game().options.cameraSpeed) * 0.005f;
    // The button state is set on the engine itself, and no button event is sent.
    g.engine->buttons = 2;
    g.game().mouseMove(10, 4);
    EXPECT_FLOAT_EQ(voxel.rotationX, x - 4 * speed);
    EXPECT_FLOAT_EQ(voxel.rotationZ, z + 10 * speed);
    g.engine->buttons = 0;
    g.game().mouseMove(30, 30);
    EXPECT_FLOAT_EQ(voxel.rotationZ, z + 10 * speed) << "not without the button";
}

TEST(GameWiring, ANewCharacterTakesTheStyleScreensFirstChoices)
{
    WiredGame g;
    zarn::CharacterStyleWidget& style = *g.ui().characterStyleWidget;
    zarn::Creature& me = *g.rig.world.localPlayer;
    // Starts from choices other than the first, so that the reset to 0 can be seen.
    style.raceChoice = 2;
    style.genderChoice = 1;
    style.classChoice = 3;
    me.entity.race = zarn::raceIdOfChoice(2, 1);
    g.ui().selectedCharacter = -1; // the empty row
    g.game().selectCharacter();
    EXPECT_EQ(style.raceChoice, 0);
    EXPECT_EQ(style.classChoice, 0);
    // The gender choice is checked through this id, which is made from race choice 0 and gender
    // choice 0.
    EXPECT_EQ(me.entity.race, zarn::raceIdOfChoice(0, 0)) << "the reset choices are applied";
    // Class choice 0 corresponds to class id 1, so the two numbers differ by design of the ids.
    EXPECT_EQ(me.entity.classId, 1);
    ASSERT_NE(me.player, nullptr);
    EXPECT_EQ(me.player->look.raceChoice, 0);
}

// The dialogue and question boxes show what the game keeps; a click on an
// answer is the game's answer to the character that asked.
TEST(GameWiring, TheSpeechAndQuestionBoxesShowTheGamesPagesAndAClickAnswers)
{
    WiredGame g;
    zarn::Game& game = g.game();
    for (quoral::Node* root : {g.ui().startMenuRoot, g.ui().characterSelectionRoot})
        root->setVisible(false);
    zarn::Creature& me = *g.rig.world.localPlayer;
    // The world takes ownership below; the raw pointer is kept only to reach the creature
    // afterwards.
    auto* receptionist = new zarn::Creature(77);
    receptionist->entity.kind = 3;
    receptionist->entity.classId = 155;
    // Standing on the player's own position leaves no distance between the two.
    receptionist->entity.position = receptionist->displayPosition = me.entity.position;
    g.rig.world.addCreature(std::unique_ptr<zarn::Creature>(receptionist));
    ASSERT_TRUE(game.speakToPlayer(*receptionist));
    // Speaking already fills in the two answers, before the box itself is shown.
    ASSERT_EQ(g.ui().questionWidget->answers.size(), 2u);

    zarn::SpeechPage said;
    said.words.push_back({u"Welcome", quoral::Vector4f(1, 1, 1, 1), false});
    // Replaces whatever pages the greeting left, so the box must show exactly this one.
    game.overlays.dialogue.pages = {said};
    game.drawSpeechBubbles(16);
    zarn::SpeechWidget& box = *g.ui().speechWidget;
    EXPECT_TRUE(box.node->isVisible());
    ASSERT_EQ(box.pages.size(), 1u);
    EXPECT_EQ(box.pages[0].words[0].word, u"Welcome");
    EXPECT_FLOAT_EQ(box.pageTime, game.overlays.dialogue.pageTime);
    zarn::QuestionWidget& question = *g.ui().questionWidget;
    // The question waits while the receptionist still speaks to the player.
    const bool spokenTo = !game.overlays.bubbles.empty();
    game.showQuestionBox();
    EXPECT_EQ(question.node->isVisible(), !spokenTo);
    game.overlays.bubbles.clear();
    game.showQuestionBox();
    EXPECT_TRUE(question.node->isVisible());
    ASSERT_EQ(question.answers.size(), 2u);
    // The asker is kept by creature id, which ties the click below to the receptionist.
    EXPECT_EQ(question.askerId, 77);

    const uint8_t specialization = me.entity.specialization;
    // Sets the hovered row by hand, so that the release of button 0 picks an answer without any
    // pointer position.
    question.hoveredAnswer = 0; // "change_specialization?"
    game.mouseButtonUp(0);
    EXPECT_NE(me.entity.specialization, specialization);
    // Answering empties the list, and with no answers left the next showQuestionBox hides the box.
    EXPECT_TRUE(question.answers.empty());
    game.showQuestionBox();
    EXPECT_FALSE(question.node->isVisible());
}

TEST(GameWiring, StationsAndTradersOpenTheRealScreens)
{
    WiredGame g;
    zarn::Game& game = g.game();
    game.showBesideInventory(g.ui().vendorWidget);
    EXPECT_TRUE(g.ui().vendorWidget->node->isVisible());
    EXPECT_TRUE(g.ui().inventoryWidget->node->isVisible());

    zarn::InventoryWidget& crafting = *g.ui().craftingWidget;
    // The first call opens the screen on tab 1; the same call again closes it.
    game.toggleCraftingAt(1);
    EXPECT_TRUE(crafting.node->isVisible());
    EXPECT_EQ(crafting.currentTab, 1);
    game.toggleCraftingAt(1);
    EXPECT_FALSE(crafting.node->isVisible());
}

} // namespace game_wiring_test
