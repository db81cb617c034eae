// The device poll over snapshots of keyboard, mouse and pad: action states,
// key capture, the pad's play and menu tables, and the cursor's jumps.
#include "game/input/input_poll.h"
#include "platform/input/input_devices.h"
#include "quoral/core/engine.h"
#include "quoral/nodes/node.h"
#include "tests/game/game_rig.h"

#include <gtest/gtest.h>

namespace {

using namespace zarn;
using namespace platform::input;

// Drives InputPoll with hand-filled snapshots in place of real devices. The sound callback
// captures this, so a PollRig must stay where it was built and not be copied or moved.
struct PollRig {
    GameRig rig;
    InputPoll poll;
    std::vector<int32_t> sounds;
    DeviceSnapshot devices;
    std::vector<std::string> clicks;

    PollRig()
    {
        rig.start();
        poll.playSound = [this](int32_t id) { sounds.push_back(id); };
        game().bindings = ControlBindings();
        // Clearing the default bindings leaves each test with just the ones it sets, so an action
        // that comes on can be traced to the binding or pad button under test.
        for (ControlBinding& binding : game().bindings.bindings)
            binding = {0, 0};
    }
    Game& game() { return *rig.game; }
    // One poll; the snapshot then becomes the previous one and the clock
    // moves on by the step.
    CursorMove run(uint32_t stepMs = 16)
    {
        // The poll must see the old previous state, so the copies come after it. A key set once is
        // thus a new press in the first run and a held key in the next. The cursor and the pad's
        // values stay until the test changes them.
        CursorMove move = poll.poll(game(), devices);
        devices.previousKeys = devices.keys;
        devices.previousButtons = devices.buttons;
        devices.nowMs += stepMs;
        return move;
    }
    uint8_t action(int32_t index) { return game().actionStates[size_t(index)]; }
};

TEST(InputPoll, BindingsTurnKeysAndButtonsIntoActionStates)
{
    struct Case {
        const char* what;
        ControlBinding binding;
        int32_t action;
        bool keyDown;    // the key of the binding's code is down
        bool buttonDown; // the mouse button of the binding's code is down
        bool pressed;
        bool padInUse; // a key or button found down clears it
    };
    // The code 0 and code 4 rows show which codes are refused even when a key of that number is
    // down. In the two zoom rows the press clears padInUse although the action stays off, so
    // noticing a device and setting an action are separate matters.
    const Case cases[] = {
        {"key held", {17, keyboardDevice}, ButtonUp, true, false, true, false},
        {"key up", {17, keyboardDevice}, ButtonUp, false, false, false, true},
        {"keyboard code 0 never presses", {0, keyboardDevice}, ButtonJump, true, false, false, true},
        {"mouse button held", {1, mouseDevice}, ButtonAttack, false, true, true, false},
        {"mouse button 3", {3, mouseDevice}, ButtonDodge, false, true, true, false},
        {"mouse button above 3 never presses", {4, mouseDevice}, ButtonAttack, true, true, false, true},
        {"unknown device", {17, 2}, ButtonUp, true, true, false, true},
        {"zoom in only from the pad", {17, keyboardDevice}, ButtonZoomIn, true, false, false, false},
        {"zoom out only from the pad", {2, mouseDevice}, ButtonZoomOut, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PollRig p;
        p.game().bindings[c.action] = c.binding;
        p.game().padInUse = true;
        p.game().actionStates[size_t(c.action)] = 1; // left from before: the poll starts from released
        // 0x80 marks a key or button as down. The bounds keep the test inside the snapshot's
        // arrays: mouse code 4 has no entry to set, so that row has only key 4 down, which a mouse
        // binding must not read.
        if (c.keyDown && c.binding.code >= 0 && c.binding.code < 256)
            p.devices.keys[size_t(c.binding.code)] = 0x80;
        if (c.buttonDown && c.binding.code >= 0 && c.binding.code < 4)
            p.devices.buttons[size_t(c.binding.code)] = 0x80;
        p.run();
        EXPECT_EQ(p.action(c.action), c.pressed ? 1 : 0);
        EXPECT_EQ(p.game().padInUse.load(), c.padInUse);
    }
}

TEST(InputPoll, MouseMotionIsRelativeInPlayAndTheCursorWhileAWindowIsOpen)
{
    PollRig p;
    p.game().options.cameraSpeed = 100;
    p.devices.mouseX = 20;
    p.devices.cursorX = 300;
    p.run();
    // A speed of 100 gives 100 * 0.005 = 0.5 degrees a pixel, so 20 pixels take the yaw from 180
    // to 170. The cursor position of 300 plays no part while no window is open.
    EXPECT_DOUBLE_EQ(p.game().cameraTargetAngles[2], 180.0 - 100 * 0.005 * 20);

    p.game().screens.inventory.visible = true;
    p.devices.cursorY = 200;
    p.run();
    EXPECT_EQ(p.game().screens.cursorX, 300.0f);
    EXPECT_EQ(p.game().screens.cursorY, 200.0f);
}

TEST(InputPoll, CaptureEndsOnEscapeReturnAndKeypadEnterWithoutBinding)
{
    struct Case {
        int32_t code;
        ControlBinding bound; // what the waiting row holds afterwards
    };
    const ControlBinding before{30, keyboardDevice};
    // The three ending keys leave the row with the key it had, 30; 57 stands for an ordinary key
    // and is stored.
    const Case cases[] = {{1, before}, {28, before}, {156, before}, {57, {57, keyboardDevice}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        PollRig p;
        // The captured key is also bound to Jump in the live bindings, so the poll would trigger
        // the action if the capture did not keep the press to itself.
        p.game().bindings[ButtonJump] = {c.code, keyboardDevice};
        p.game().screens.editedBindings[ButtonJump] = before;
        p.game().screens.waitingRow = ButtonJump;
        p.devices.keys[size_t(c.code)] = 0x80;
        p.run();
        EXPECT_FALSE(p.game().isCapturingBinding());
        EXPECT_EQ(p.game().screens.editedBindings[ButtonJump], c.bound);
        EXPECT_EQ(p.action(ButtonJump), 0) << "the capturing press reached the actions";
    }
}

TEST(InputPoll, CaptureTakesAKeyOnlyOnItsPressAndAMouseButtonBeforeAKey)
{
    PollRig p;
    p.game().screens.waitingRow = ButtonAttack;
    p.devices.keys[30] = 0x80;
    // Set by hand because run() copies the keys only after a poll; without it the first poll would
    // take key 30 as a fresh press and bind it.
    p.devices.previousKeys[30] = 0x80; // held from before: no press
    p.run();
    EXPECT_TRUE(p.game().isCapturingBinding());

    p.devices.buttons[1] = 0x80;
    p.devices.keys[31] = 0x80;
    p.run();
    EXPECT_FALSE(p.game().isCapturingBinding());
    // The button went to the row first; the key, bound after it, took the
    // same row: a key and a button of one poll leave the key bound.
    EXPECT_EQ(p.game().screens.editedBindings[ButtonAttack], (ControlBinding{31, keyboardDevice}));
}

TEST(InputPoll, PadPlayTable)
{
    struct Case {
        const char* what;
        uint16_t buttons;
        uint8_t leftTrigger, rightTrigger;
        std::vector<int32_t> pressed;
    };
    // One button may set two actions, as Back does, and opposite directions don't cancel each
    // other. The triggers count only above 128: 128 does nothing and 129 acts.
    const Case cases[] = {
        {"d-pad up and down zoom", padDpadUp | padDpadDown, 0, 0, {ButtonZoomIn, ButtonZoomOut}},
        {"back opens crafting and inventory", padBack, 0, 0, {ButtonCraftingMenu, ButtonInventory}},
        {"start", padStart, 0, 0, {ButtonSystemMenu}},
        {"right shoulder attacks", padRightShoulder, 0, 0, {ButtonAttack}},
        {"triggers at 128 do nothing", 0, 128, 128, {}},
        {"triggers above 128", 0, 129, 129, {ButtonClassSkill, ButtonSpecialAttack}},
        {"face buttons", padY | padB | padX | padA, 0, 0,
         {ButtonUltimateSkill, ButtonJump, ButtonQuickItem, ButtonUse}},
        {"left shoulder dodges", padLeftShoulder, 0, 0, {ButtonDodge}},
        {"d-pad right, left and stick clicks", padDpadRight | padDpadLeft | padLeftThumb | padRightThumb, 0, 0,
         {ButtonLamp, ButtonWorldMap, ButtonCallPet, ButtonRingMenu}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PollRig p;
        p.devices.padRead = true;
        p.devices.padButtons = c.buttons;
        p.devices.leftTrigger = c.leftTrigger;
        p.devices.rightTrigger = c.rightTrigger;
        p.run();
        std::vector<int32_t> pressed;
        for (int32_t a = 0; a < numActions; ++a)
            if (p.action(a))
                pressed.push_back(a);
        std::vector<int32_t> wanted = c.pressed;
        // The pressed actions were gathered in ascending order, so the expected ones are sorted
        // before the two lists are compared.
        std::sort(wanted.begin(), wanted.end());
        EXPECT_EQ(pressed, wanted);
        EXPECT_EQ(p.game().padInUse.load(), !c.pressed.empty());
    }
}

TEST(InputPoll, PadInUseOnlyForLeftYAndRightXPastTheirThreshold)
{
    struct Case {
        int16_t lx, ly, rx, ry;
        bool inUse;
    };
    // The magnitude must exceed 7849: a left y of 7849 is ignored, while 7850 and -7850 count.
    // Left x and right y don't mark the pad as in use even when pushed almost fully.
    const Case cases[] = {{0, 7849, 0, 0, false}, {0, 7850, 0, 0, true},   {0, 0, -7850, 0, true},
                          {32000, 0, 0, 0, false}, {0, 0, 0, -32000, false}, {0, -7850, 0, 0, true}};
    for (const Case& c : cases) {
        PollRig p;
        p.devices.padRead = true;
        p.devices.leftX = c.lx;
        p.devices.leftY = c.ly;
        p.devices.rightX = c.rx;
        p.devices.rightY = c.ry;
        p.run();
        EXPECT_EQ(p.game().padInUse.load(), c.inUse) << c.lx << " " << c.ly << " " << c.rx << " " << c.ry;
    }
}

TEST(InputPoll, SticksReachTheGameScaledAndCentredWithoutAPad)
{
    PollRig p;
    p.devices.padRead = true;
    p.devices.leftX = 16384;
    p.devices.leftY = -32768;
    p.devices.rightX = 8192;
    p.devices.rightY = 24576;
    p.run();
    // Raw values are divided by 32768: 16384 gives 0.5, -32768 gives -1, 8192 gives 0.25 and 24576
    // gives 0.75.
    EXPECT_FLOAT_EQ(p.game().moveStick.x, 0.5f);
    EXPECT_FLOAT_EQ(p.game().moveStick.y, -1.0f);
    EXPECT_FLOAT_EQ(p.game().lookStick.x, 0.25f);
    EXPECT_FLOAT_EQ(p.game().lookStick.y, 0.75f);
    // The snapshot still holds the old stick values. Once the pad can't be read they must be
    // replaced by zero, or the last push would go on acting.
    p.devices.padRead = false;
    p.run();
    EXPECT_EQ(p.game().moveStick.x, 0.0f);
    EXPECT_EQ(p.game().lookStick.y, 0.0f);
}

TEST(InputPoll, BClosesTheWindowsAndBlocksJumpUntilReleased)
{
    PollRig p;
    p.devices.padRead = true;
    p.game().screens.inventory.visible = true;
    p.game().interface.menuBarOpen = true;
    p.devices.padButtons = padB;
    p.run();
    EXPECT_FALSE(p.game().isAnyWindowOpen());
    // The windows are gone, so this poll is back in play, where B means jump. The button is still
    // held from the closing press and must be released in one poll and pressed in a later one
    // before it counts.
    p.run();
    EXPECT_EQ(p.action(ButtonJump), 0) << "B still held from closing the windows";
    p.devices.padButtons = 0;
    p.run();
    p.devices.padButtons = padB;
    p.run();
    EXPECT_EQ(p.action(ButtonJump), 1);
}

// One press of B closes the world map and an open screen together rather than one after the other.
TEST(InputPoll, BClosesTheWorldMapToo)
{
    PollRig p;
    p.devices.padRead = true;
    p.game().interface.worldMapOpen = true;
    p.game().screens.controls.visible = true;
    p.devices.padButtons = padB;
    p.run();
    EXPECT_FALSE(p.game().interface.worldMapOpen);
    EXPECT_FALSE(p.game().screens.controls.visible);
}

TEST(InputPoll, PadAClicksOnlyAfterAWindowHasBeenOpenFor200Ms)
{
    // Each A edge that acts writes the time the window has been open.
    struct Case {
        uint32_t openFor;
        std::string written;
    };
    for (const Case& c : {Case{0, ""}, Case{200, ""}, Case{201, "201\n201\n"}, Case{300, "300\n316\n"}}) {
        SCOPED_TRACE(c.openFor);
        PollRig p;
        p.devices.padRead = true;
        p.game().screens.system.visible = true;
        // The first poll finds the window open and starts its clock; the step then makes the next
        // poll happen openFor ms later.
        p.run(c.openFor);
        p.devices.padButtons = padA;
        testing::internal::CaptureStdout();
        // The step here sets the time of the release. With 0, press and release both fall on the
        // same open time, so at exactly 200 neither acts and at 201 both write 201. With 16, the
        // case of 300 writes 300 for the press and 316 for the release.
        p.run(c.openFor == 300 ? 16 : 0);
        p.devices.padButtons = 0;
        p.run();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.written);
    }
}

TEST(InputPoll, ListScrollingRepeatsAfter400ThenEvery100Ms)
{
    PollRig p;
    p.devices.padRead = true;
    p.game().screens.inventory.visible = true;
    p.game().screens.inventory.mouseOver = true;
    p.devices.rightY = -20000;
    std::vector<uint32_t> scrollTimes;
    for (uint32_t t = 0; t <= 700; t += 50) {
        // The call log keeps growing and may hold other entries, so only those added by this poll
        // are searched, and a scroll is recorded under the time at which it happened.
        const size_t before = p.game().screens.calls.size();
        p.run(50);
        for (size_t i = before; i < p.game().screens.calls.size(); ++i)
            if (p.game().screens.calls[i] == "inventory scrollDown")
                scrollTimes.push_back(t);
    }
    EXPECT_EQ(scrollTimes, (std::vector<uint32_t>{0, 400, 500, 600, 700}));

    // Let go: the next push scrolls at once and waits 400 ms again.
    p.devices.rightY = 0;
    // This poll must see the stick centred, or the repeat would simply carry on. Of the two polls
    // after the new push only the first scrolls, since the second comes 50 ms later, well within
    // the 400 ms wait.
    p.run(50);
    p.devices.rightY = 20000;
    p.game().screens.calls.clear();
    p.run(50);
    p.run(50);
    EXPECT_EQ(p.game().screens.calls, (std::vector<std::string>{"inventory scrollUp"}));
}

TEST(InputPoll, MenuModeRoutesTheRightStickAndTriggersToTheScreenUnderTheCursor)
{
    PollRig p;
    p.devices.padRead = true;
    p.game().screens.crafting.visible = true;
    p.devices.rightX = 30000;
    p.run();
    EXPECT_FLOAT_EQ(p.game().lookStick.x, 30000 / 32768.0f) << "no screen under the cursor: the camera turns";

    p.game().screens.inventory.visible = true;
    p.game().screens.inventory.mouseOver = true;
    p.game().screens.crafting.mouseOver = true;
    p.devices.rightX = 0;
    // Centres the stick between the pushes so that the one to the left counts as new. The biome
    // step then goes to the inventory alone, while the trigger changes the tab of both screens
    // under the cursor.
    p.run();
    p.devices.rightX = -30000;
    p.devices.leftTrigger = 200;
    p.run();
    p.run(); // still pushed: no second step
    EXPECT_EQ(p.game().screens.calls,
              (std::vector<std::string>{"inventory previousBiomeCell", "inventory previousTab", "crafting previousTab"}));
}

TEST(InputPoll, LeftStickMovesTheCursorFreelyWithoutScreenPoints)
{
    PollRig p;
    p.devices.padRead = true;
    p.game().screens.options.visible = true;
    p.devices.cursorX = 100; // the interface's cursor follows the system's
    p.devices.cursorY = 100;
    p.devices.leftX = 32767;
    p.devices.leftY = 32767;
    const CursorMove move = p.run();
    ASSERT_TRUE(move);
    // A step just under 10 is cut to whole pixels after it is applied: about 109.99 becomes 109
    // and about 90.0003 becomes 90. The stick's y points up and the screen's down, hence the
    // subtraction.
    EXPECT_EQ(*move, std::make_pair(109, 90)) << "at most 10 pixels a poll, y up the screen";
    p.devices.leftX = 15698;
    p.devices.leftY = -15698;
    EXPECT_FALSE(p.run()) << "within the threshold on both axes the cursor stays";
}

TEST(InputPoll, CursorJumpsWait250MsAfterAReleaseAnd100MsBetween)
{
    PollRig p;
    p.devices.padRead = true;
    p.game().screens.options.visible = true;
    p.devices.leftX = 30000; // push right
    std::vector<uint32_t> jumps;
    for (uint32_t t = 0; t <= 500; t += 50) {
        // The one point is placed 40 pixels to the right of wherever the cursor now is, so there
        // is always somewhere to jump and only the timing decides.
        p.game().interface.screenPoints = {{p.devices.cursorX + 40, p.devices.cursorY}};
        const CursorMove move = p.run(50);
        ASSERT_TRUE(move);
        // A poll that has to wait still returns a move, to where the cursor already is, so a jump
        // shows as a changed x. The poll doesn't touch the snapshot, so the test carries the new
        // position over itself.
        if (move->first != p.devices.cursorX)
            jumps.push_back(t);
        p.devices.cursorX = move->first;
        p.devices.cursorY = move->second;
    }
    EXPECT_EQ(jumps, (std::vector<uint32_t>{0, 250, 350, 450}));
    EXPECT_EQ(p.sounds.size(), jumps.size());
}

TEST(InputPoll, BestPointTable)
{
    using Points = std::vector<zarn::IntPoint>;
    struct Case {
        const char* what;
        Points points;
        float stepX, stepY;
        std::optional<size_t> index;
    };
    // The cursor is at (100, 100); y grows down the screen, the stick's up.
    const Case cases[] = {
        {"right: the nearest on the axis", {{150, 100}, {130, 100}, {300, 100}}, 9, 0, 1},
        {"right: points to the left never", {{50, 100}}, 9, 0, std::nullopt},
        {"right: within 5 pixels skipped", {{103, 100}, {140, 100}}, 9, 0, 1},
        {"right: off-axis penalised 100 per pixel", {{110, 101}, {190, 100}}, 9, 0, 1},
        {"right: inside 45 degrees before a nearer point outside", {{110, 140}, {200, 60}}, 9, 0, 1},
        {"right: outside 45 degrees when nothing is inside", {{300, 100 + 201}, {110, 140}}, 9, 0, 1},
        {"up: above the cursor", {{100, 150}, {100, 60}}, 0, 9, 1},
        {"down: below the cursor", {{100, 150}, {100, 60}}, 0, -9, 0},
        {"left", {{150, 100}, {40, 100}}, -9, 0, 1},
        {"equal axes: the first point", {{300, 300}, {120, 100}}, 5, 5, 0},
        {"no points", {}, 9, 0, std::nullopt},
        {"tie keeps the first", {{140, 101}, {140, 99}}, 9, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto pick = InputPoll::bestPoint(c.points, 100, 100, c.stepX, c.stepY);
        // The assertion ends the test on a mismatch, so the expected index is read only when there
        // is one.
        ASSERT_EQ(pick.has_value(), c.index.has_value());
        if (pick) {
            EXPECT_EQ(pick->index, *c.index);
        }
    }
}

TEST(InputPoll, CursorKeepingParksOnceAndRecentresOnlyFarFromTheCentre)
{
    PollRig p;
    Game& game = p.game();
    // In play the cursor may stray from the centre of the window, (640, 360), by up to 500 pixels;
    // at 501 it is sent back there.
    EXPECT_FALSE(p.poll.keepCursor(game, 640 + 500, 360, 1280, 720, true));
    EXPECT_EQ(p.poll.keepCursor(game, 640 + 501, 360, 1280, 720, true), std::make_optional(std::make_pair(640, 360)));
    EXPECT_FALSE(p.poll.keepCursor(game, 0, 0, 1280, 720, false)) << "not while another window is in front";
    game.screens.inventory.visible = true;
    game.screens.cursorX = 20;
    game.screens.cursorY = 30;
    // Opening a window moves the system's cursor once to where the interface's cursor stands, even
    // from the exact centre. The poll remembers having done so, which is why these calls depend on
    // their order.
    EXPECT_EQ(p.poll.keepCursor(game, 640, 360, 1280, 720, true), std::make_optional(std::make_pair(20, 30)));
    EXPECT_FALSE(p.poll.keepCursor(game, 640, 360, 1280, 720, true)) << "parked once";
}

} // namespace

namespace {

// With the interface built, the points its screens gathered while they were
// shown are where the stick's cursor jumps, with the menu's sound.
TEST(InputPoll, ThePadCursorJumpsToAPointTheShownScreensGathered)
{
    auto engine = std::make_unique<quoral::Engine>();
    GameRig rig;
    rig.startOnEngine(*engine);
    Game& game = *rig.game;
    Interface& ui = game.interface;
    // The test doesn't pass through the start menus, so their three roots are hidden by hand
    // before the inventory is shown.
    for (quoral::Node* root : {ui.startMenuRoot, ui.characterSelectionRoot, ui.characterCreationRoot})
        root->setVisible(false);
    game.resize(1280, 720);
    ui.toggleInventory();
    // The points are gathered by the interface's update, so it has to run after the inventory is
    // opened and before the poll looks for a target.
    ui.update(16);
    ASSERT_FALSE(ui.screenPoints.empty()) << "the inventory's slots are points";

    InputPoll poll;
    std::vector<int32_t> sounds;
    poll.playSound = [&](int32_t id) { sounds.push_back(id); };
    // The cursor starts in the top left corner, so a push to the right has the inventory's slots
    // ahead of it.
    engine->mouseMove(0, 0);
    DeviceSnapshot devices;
    devices.padRead = true;
    devices.leftX = 30000; // pushed right
    const CursorMove move = poll.poll(game, devices);
    ASSERT_TRUE(move);
    const IntPoint at{move->first, move->second};
    // Which point is chosen is left open; it is enough that the move ends exactly on a gathered
    // one. The single sound then confirms a jump and not the free movement of the cursor.
    EXPECT_NE(std::find(ui.screenPoints.begin(), ui.screenPoints.end(), at), ui.screenPoints.end())
        << at.x << ", " << at.y;
    EXPECT_EQ(sounds, std::vector<int32_t>{InputPoll::cursorJumpSound});
    // Destroys the game while the engine and the rest of the rig are still there. The references
    // game and ui are dangling from here on and must not be used.
    rig.game.reset();
}

} // namespace
