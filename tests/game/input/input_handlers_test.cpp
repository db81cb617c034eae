// The game's key, character, motion, wheel and stick handlers: the function
// keys with their clamps and files, the chat line and its commands, the
// wheel's routing, the sticks' dead zone, the camera's turn and the key
// capture of the controls screen.
#include "core/records/creature.h"
#include "render/map/world_map.h"
#include "tests/game/chat_log.h"
#include "tests/game/game_rig.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace {

using namespace zarn;

// The function keys have consecutive codes, so keyF1 + n stands for F(n+1): keyF1 + 1 in the tests
// is F2 and keyF1 + 5 is F6. Letter keys are passed as their capital's character code, 'A' being
// 65.
constexpr int32_t keyReturn = 13, keyEscape = 27, keyF1 = 112;

// A started game with a log on its chat output. The log can be built only after start() has made
// the game, hence the pointer. It is declared after the rig, so it is destroyed first, while the
// game it was built on still exists.
struct HandlerRig {
    GameRig rig;
    std::unique_ptr<ChatLog> said;
    HandlerRig()
    {
        rig.start();
        said = std::make_unique<ChatLog>(*rig.game);
    }
    Game& game() { return *rig.game; }
    Creature& player() { return *rig.world.localPlayer; }
    // Plays a whole chat entry through the real handlers: Return opens the line, each UTF-16 unit
    // goes in as a character, and the second Return sends it. The line must be closed on entry, or
    // the first Return would send instead of open.
    void type(const std::u16string& line)
    {
        game().keyDown(keyReturn);
        for (char16_t unit : line)
            game().charInput(unit);
        game().keyDown(keyReturn);
    }
};

TEST(InputHandlers, FunctionKeysClampTheirScalesAndWriteTheOptions)
{
    struct Case {
        int32_t key;
        int presses;
        float guiScale, mapScale;
    };
    // The 9-press rows run into the limits. F2 multiplies by 0.8 and stops after four steps (0.8^4
    // = 0.4096); F3 multiplies by 1.25 and stops after five (1.25^5 = 3.0517578). F5 and F6 divide
    // and multiply the map scale by 1.1 and stop after three steps, at 0.7513 and 1.331.
    const Case cases[] = {
        {keyF1 + 1, 1, 0.8f, 1.0f},         {keyF1 + 1, 9, 0.40959996f, 1.0f}, {keyF1 + 2, 1, 1.25f, 1.0f},
        {keyF1 + 2, 9, 3.0517578f, 1.0f},   {keyF1 + 4, 1, 1.0f, 1.0f / 1.1f}, {keyF1 + 4, 9, 1.0f, 0.75131476f},
        {keyF1 + 5, 9, 1.0f, 1.3310001f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key << " x" << c.presses);
        // A new rig for each case puts the scales back to 1, which the expected values start from.
        HandlerRig h;
        h.game().screens.chatTyping = true; // they act while the chat line is typed too
        for (int i = 0; i < c.presses; ++i)
            h.game().keyDown(c.key);
        EXPECT_FLOAT_EQ(h.game().interface.guiScale, c.guiScale);
        EXPECT_FLOAT_EQ(h.game().options.guiScale, c.guiScale);
        EXPECT_FLOAT_EQ(h.game().options.mapScale, c.mapScale);
        // A second Options object reads the file back, so this checks what was written and not
        // just what the running game holds in memory.
        Options written;
        written.read();
        EXPECT_FLOAT_EQ(written.guiScale, c.guiScale);
        EXPECT_FLOAT_EQ(written.mapScale, c.mapScale);
        EXPECT_EQ(h.game().keyStates[size_t(c.key)], 1);
        h.game().keyUp(c.key);
        EXPECT_EQ(h.game().keyStates[size_t(c.key)], 0);
    }
}

TEST(InputHandlers, EscapeF1AndF4FlipWhatTheyShowEvenWhileTyping)
{
    HandlerRig h;
    Game& game = h.game();
    game.screens.chatTyping = true;
    game.keyDown(keyEscape);
    game.keyDown(keyF1);
    game.keyDown(keyF1 + 3);
    EXPECT_TRUE(game.interface.menuBarOpen);
    EXPECT_TRUE(game.screens.help.visible);
    EXPECT_FALSE(game.screens.rootVisible);
    // The second round of the same keys must restore the starting state, which shows that each key
    // toggles rather than sets.
    game.keyDown(keyEscape);
    game.keyDown(keyF1);
    game.keyDown(keyF1 + 3);
    EXPECT_FALSE(game.interface.menuBarOpen);
    EXPECT_FALSE(game.screens.help.visible);
    EXPECT_TRUE(game.screens.rootVisible);
    // This relies on no options file being there when the test starts; a file left by another test
    // would fail it.
    EXPECT_FALSE(std::filesystem::exists(Options::fileName)) << "only the scale keys write the options";
}

TEST(InputHandlers, ChatLineOpensOnReturnAndWaitsForFocusHudAndCapture)
{
    HandlerRig h;
    Game& game = h.game();
    game.keyDown('A');
    EXPECT_FALSE(game.screens.chatTyping);
    // A focused widget and a hidden HUD are asked of a built interface
    // (GameInterface tests); the key capture is the game's own.
    game.screens.waitingRow = 3;
    game.keyDown(keyReturn);
    EXPECT_FALSE(game.screens.chatTyping);
    // A waiting row of 0 or more means the controls screen is capturing a key, and -1 means none
    // is. Without this reset, Return would still be kept from the chat line.
    game.screens.waitingRow = -1;
    game.keyDown(keyReturn);
    EXPECT_TRUE(game.screens.chatTyping);
    game.keyDown('A');
    EXPECT_EQ(game.screens.calls.back(), "chat handleEditKey 65");
}

// Sending puts the line into two queues, the game's own chat with the player's id as sender and
// the client's outgoing chat, then closes and empties the input line.
TEST(InputHandlers, ATypedLineGoesToTheChatAndToTheClient)
{
    HandlerRig h;
    h.type(u"hello there");
    ASSERT_EQ(h.game().chatQueue.size(), 1u);
    EXPECT_EQ(h.game().chatQueue.front().text, u"hello there");
    EXPECT_EQ(h.game().chatQueue.front().sender, h.player().id);
    ASSERT_EQ(h.game().clientChat.size(), 1u);
    EXPECT_EQ(h.game().clientChat.front().text, u"hello there");
    EXPECT_FALSE(h.game().screens.chatTyping);
    EXPECT_TRUE(h.game().screens.chatLine.empty());
    EXPECT_EQ(h.game().screens.calls.back(), "chat handleEditKey 13") << "Return reaches the chat box too";

    // Return still opens and closes the line here, but nothing is queued: the size stays at the 1
    // left by the first line.
    h.type(u"");
    EXPECT_EQ(h.game().chatQueue.size(), 1u) << "an empty line is not sent";
}

TEST(InputHandlers, NamepetRenamesThePetUpTo15Characters)
{
    struct Case {
        std::u16string name;
        bool renamed;
    };
    // The names are 15 and 16 characters long, one on each side of the limit. The word "more"
    // typed after them must not count: the name ends at the first space, otherwise the
    // 15-character case would be refused as well.
    for (const Case& c : {Case{u"Fifteen_charsAB", true}, Case{u"Sixteen_charsABC", false}}) {
        SCOPED_TRACE(c.name.size());
        HandlerRig h;
        Item& pet = h.player().entity.equipment[10];
        pet.type = 20;
        // The item is compared byte by byte with a copy that had only setName applied, so a
        // command that touched any other field of the pet would show up. For the refused name the
        // copy stays as it was.
        const Item before = pet;
        h.type(u"/namepet " + c.name + u" more");
        Item wanted = before;
        if (c.renamed)
            wanted.setName(c.name);
        EXPECT_EQ(std::memcmp(&pet, &wanted, sizeof(Item)), 0);
        const bool tooLong = !h.said->lines().empty() &&
                             h.said->lines().back().text == u"Name is too long.\n";
        EXPECT_EQ(tooLong, !c.renamed);
        EXPECT_TRUE(h.game().chatQueue.empty());
        EXPECT_TRUE(h.game().clientChat.empty());
    }
}

// The same equipment slot holds an item of type 3 instead of the pet type 20, and the command must
// leave its bytes alone.
TEST(InputHandlers, NamepetLeavesAnItemThatIsNoPet)
{
    HandlerRig h;
    Item& item = h.player().entity.equipment[10];
    item.type = 3;
    const Item before = item;
    h.type(u"/namepet Rex");
    EXPECT_EQ(std::memcmp(&item, &before, sizeof(Item)), 0);
}

TEST(InputHandlers, GesturesWaitForTheCurrentActionToEnd)
{
    HandlerRig h;
    Creature& player = h.player();
    // Any action that still runs stands for an attack under way.
    int32_t busy = 1;
    // Searches for the first action with a positive duration, so the test doesn't depend on a
    // particular action number. If none had one, the assertion after the loop would stop the test.
    for (; busy < 255; ++busy) {
        player.entity.action = uint8_t(busy);
        if (player.actionDuration() > 0)
            break;
    }
    ASSERT_GT(player.actionDuration(), 0);
    // At time 0 of an action with a positive duration the player is still busy, so /sit must be
    // dropped: neither carried out nor sent as chat.
    player.entity.actionTime = 0;
    h.type(u"/sit");
    EXPECT_EQ(player.entity.action, busy);
    EXPECT_TRUE(h.game().chatQueue.empty()) << "a command is not chat";

    struct Case {
        std::u16string word;
        int32_t action;
    };
    for (const Case& c : {Case{u"/sit", 87}, Case{u"/wave", 161}, Case{u"/pet", 162}, Case{u"/dance", 163}}) {
        // The gesture of the previous round replaced the action, so the busy one is set again,
        // this time with its clock one past its duration. A gesture that is accepted also restarts
        // the clock at 0.
        player.entity.action = uint8_t(busy);
        player.entity.actionTime = float(player.actionDuration()) + 1;
        h.type(c.word);
        EXPECT_EQ(player.entity.action, c.action);
        EXPECT_EQ(player.entity.actionTime, 0.0f);
    }
}

TEST(InputHandlers, CheckFlipsAndSaysSo)
{
    HandlerRig h;
    h.type(u"/check");
    // Blanks around the command are ignored, so this is the same command again and flips the flag
    // from 1 back to 0.
    h.type(u"  /check  ");
    ASSERT_EQ(h.said->lines().size(), 2u);
    EXPECT_EQ(h.said->lines()[0].text, u"multiplayerWidget->checkGame = 1\n");
    EXPECT_EQ(h.said->lines()[1].text, u"multiplayerWidget->checkGame = 0\n");
    EXPECT_FLOAT_EQ(h.said->lines()[0].colour.y, 0.5f);
}

TEST(InputHandlers, WheelGoesToTheFirstVisibleScreenThenCameraThenMap)
{
    struct Case {
        const char* what;
        // Pointers to members of InputScreens let the table name screens before any game exists;
        // the loop applies them to the game of each case.
        std::vector<InputScreens::Screen InputScreens::*> visible;
        bool walk;
        int32_t step;
        std::vector<std::string> calls;
        float distance;
        int32_t zoom;
    };
    using S = InputScreens;
    // Where two screens are visible, the call list names one, so the other must get nothing. The
    // rest start from a camera distance of 8 and a map zoom of 3: a notch with walk held changes
    // the distance by 2, otherwise the zoom by 1, where a smaller zoom number is nearer.
    const Case cases[] = {
        {"inventory before crafting", {&S::crafting, &S::inventory}, false, -1, {"inventory scrollDown"}, 8, 3},
        {"vendor before crafting", {&S::crafting, &S::vendor}, false, 1, {"vendor scrollUp"}, 8, 3},
        {"crafting", {&S::crafting, &S::controls}, false, 1, {"crafting scrollUp"}, 8, 3},
        {"controls", {&S::controls, &S::multiplayer}, false, -1, {"controls scrollDown"}, 8, 3},
        {"multiplayer", {&S::multiplayer}, false, 1, {"multiplayer scrollUp"}, 8, 3},
        {"walk held: camera nearer", {}, true, 1, {}, 6, 3},
        {"walk held: camera further", {}, true, -1, {}, 10, 3},
        {"closed map zooms in", {}, false, 1, {}, 8, 2},
        {"closed map zooms out", {}, false, -1, {}, 8, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HandlerRig h;
        for (auto screen : c.visible)
            (h.game().screens.*screen).visible = true;
        h.game().actionStates[ButtonWalk] = c.walk;
        h.game().mouseWheel(c.step);
        EXPECT_EQ(h.game().screens.calls, c.calls);
        EXPECT_FLOAT_EQ(h.game().cameraTargetDistance, c.distance);
        EXPECT_EQ(h.game().mapZoom, c.zoom);
    }
}

TEST(InputHandlers, WheelClampsCameraDistanceAndMapZoom)
{
    HandlerRig h;
    Game& game = h.game();
    // More notches are turned than the range holds, so the end values are limits. The zoom needs 3
    // steps from 3 down to 0 and 6 up to 6; the distance needs 21 steps of 2 from 8 to 50 and 25
    // back to 0.
    for (int i = 0; i < 10; ++i)
        game.mouseWheel(1);
    EXPECT_EQ(game.mapZoom, 0);
    for (int i = 0; i < 10; ++i)
        game.mouseWheel(-1);
    EXPECT_EQ(game.mapZoom, 6);
    game.actionStates[ButtonWalk] = 1;
    for (int i = 0; i < 30; ++i)
        game.mouseWheel(-1);
    EXPECT_FLOAT_EQ(game.cameraTargetDistance, 50);
    for (int i = 0; i < 30; ++i)
        game.mouseWheel(1);
    EXPECT_FLOAT_EQ(game.cameraTargetDistance, 0);
}

TEST(InputHandlers, MapZoomMovesTowardTheMarkerInAndAwayOut)
{
    HandlerRig h;
    Game& game = h.game();
    WorldMap map(&h.rig.world, nullptr);
    game.worldMap = &map;
    const int64_t one = fixedOne;

    game.mouseWheel(1); // no marker: only the level changes
    EXPECT_EQ(game.mapZoom, 2);
    EXPECT_EQ(game.mapTarget, WorldPosition{});
    EXPECT_FALSE(game.mapViewMoved);

    map.pickedPosition = {64 * one, 32 * one, 0};
    // Zooming in puts the target halfway between itself and the marker: from (0, 0) with the
    // marker at (64, 32) it lands on (32, 16). Its z is the terrain height there in 16.16 fixed
    // point, and the view jumps along with it.
    game.mouseWheel(1);
    EXPECT_EQ(game.mapZoom, 1);
    EXPECT_EQ(game.mapTarget.x, 32 * one);
    EXPECT_EQ(game.mapTarget.y, 16 * one);
    EXPECT_EQ(game.mapTarget.z, int64_t(double(h.rig.world.terrainHeight(32, 16, 0)) * 65536.0));
    EXPECT_EQ(game.mapView, game.mapTarget);
    EXPECT_TRUE(game.mapViewMoved);

    // Zooming out is the reverse step, twice the target minus the marker: 2 * 32 - 64 = 0 and 2 *
    // 16 - 32 = 0. One step in and one out therefore cancel.
    game.mouseWheel(-1);
    EXPECT_EQ(game.mapZoom, 2);
    EXPECT_EQ(game.mapTarget.x, 0);
    EXPECT_EQ(game.mapTarget.y, 0);

    game.mapZoom = 6;
    game.mouseWheel(-1); // already the furthest: nothing moves
    EXPECT_EQ(game.mapTarget.x, 0);
    // The map is a local declared after the rig and so is destroyed before it. Without this the
    // game would hold a dangling pointer while it is torn down.
    game.worldMap = nullptr;
}

TEST(InputHandlers, SticksHaveARadialDeadZone)
{
    struct Case {
        float x, y, storedX, storedY;
    };
    // The length of the push decides, not each axis: (0.15, 0.1) is 0.18 long and becomes zero,
    // while (0.2, 0.01) is just over 0.2 and keeps even its tiny y. Values past the zone are
    // stored unscaled.
    const Case cases[] = {{0.15f, 0.1f, 0, 0}, {0.2f, 0.01f, 0.2f, 0.01f}, {-0.1f, -0.17f, 0, 0}, {-0.1f, -0.19f, -0.1f, -0.19f},
                          {-0.5f, 0.9f, -0.5f, 0.9f}};
    for (const Case& c : cases) {
        HandlerRig h;
        h.game().setMoveStick(c.x, c.y);
        h.game().setLookStick(c.x, c.y);
        EXPECT_FLOAT_EQ(h.game().moveStick.x, c.storedX);
        EXPECT_FLOAT_EQ(h.game().moveStick.y, c.storedY);
        EXPECT_FLOAT_EQ(h.game().lookStick.x, c.storedX);
        EXPECT_FLOAT_EQ(h.game().lookStick.y, c.storedY);
    }
}

TEST(InputHandlers, CameraTurnsWithTheMouseAndInvertedY)
{
    struct Case {
        int32_t invertY;
        float dx, dy;
        double pitch, yaw;
    };
    // Speed 50: a quarter of a degree a pixel.
    const Case cases[] = {{0, 0, 40, 100, 180}, {1, 0, 40, 80, 180}, {0, 8, 0, 90, 178},
                          {0, 0, 1000, 180, 180}, {1, 0, 1000, 0, 180}};
    for (const Case& c : cases) {
        HandlerRig h;
        h.game().options.invertY = c.invertY;
        h.game().mouseMove(c.dx, c.dy);
        EXPECT_DOUBLE_EQ(h.game().cameraTargetAngles[0], c.pitch);
        EXPECT_DOUBLE_EQ(h.game().cameraTargetAngles[2], c.yaw);
    }
}

TEST(InputHandlers, WithAWindowOpenTheCameraTurnsOnlyWhileDraggingOffTheInterface)
{
    HandlerRig h;
    Game& game = h.game();
    game.screens.system.visible = true;
    game.mouseMove(10, 10);
    EXPECT_DOUBLE_EQ(game.cameraTargetAngles[2], 180);
    EXPECT_TRUE(game.mouseDragged);
    game.screens.buttons = 1;
    // With a window open the positions are those of the cursor, so the turn comes from the
    // difference to the last one: 30 - 10 = 20 pixels, or 5 degrees. The earlier move without a
    // button turned nothing but did record its position.
    game.mouseMove(30, 10);
    EXPECT_DOUBLE_EQ(game.cameraTargetAngles[2], 175);
    game.padInUse = true;
    game.mouseMove(70, 10);
    EXPECT_DOUBLE_EQ(game.cameraTargetAngles[2], 175) << "the pad's cursor turns nothing";
    EXPECT_EQ(game.screens.cursorX, 70);
}

TEST(InputHandlers, RightDragPansTheOpenMapByItsZoom)
{
    HandlerRig h;
    Game& game = h.game();
    game.interface.worldMapOpen = true;
    game.cameraAngles[2] = 0;
    game.mapZoom = 2;
    game.screens.buttons = 2;
    game.mouseMove(0, 0);
    // At zoom 2 one pixel is worth 4 map units. With the angle at 0 the drag follows the axes: 3
    // pixels right add 12 to x, and 5 pixels up add 20 to y because screen y grows downwards.
    game.mouseMove(3, -5);
    EXPECT_EQ(game.mapTarget.x, 3 * 4 * 65536);
    EXPECT_EQ(game.mapTarget.y, 5 * 4 * 65536);
    EXPECT_TRUE(game.mapViewMoved);
}

TEST(InputHandlers, CapturedBindingUnbindsItsOtherUsers)
{
    HandlerRig h;
    InputScreens& screens = h.game().screens;
    screens.editedBindings[ButtonJump] = {57, keyboardDevice};
    screens.editedBindings[ButtonDodge] = {57, keyboardDevice};
    screens.editedBindings[ButtonUse] = {57, mouseDevice};
    screens.waitingRow = ButtonAttack;
    // A binding matches by code and device together. Jump and Dodge hold the same keyboard code
    // and are cleared to {0, 0}, while Use has code 57 on the mouse and keeps it.
    h.game().bindCapturedInput({57, keyboardDevice});
    EXPECT_EQ(screens.editedBindings[ButtonAttack], (ControlBinding{57, keyboardDevice}));
    EXPECT_EQ(screens.editedBindings[ButtonJump], (ControlBinding{0, 0}));
    EXPECT_EQ(screens.editedBindings[ButtonDodge], (ControlBinding{0, 0}));
    EXPECT_EQ(screens.editedBindings[ButtonUse], (ControlBinding{57, mouseDevice}));
    h.game().endBindingCapture();
    EXPECT_FALSE(h.game().isCapturingBinding());
}

} // namespace
