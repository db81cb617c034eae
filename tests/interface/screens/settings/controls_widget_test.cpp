// The controls screen: capturing a key or button through the game's input
// polling, conflicts, Defaults, OK and Cancel, and scrolling.
#include "game/input/input_poll.h"
#include "interface/screens/settings/controls_widget.h"
#include "tests/interface/screens/screen_rig.h"

#include <gtest/gtest.h>

namespace {

using namespace zarn;

struct CaptureRig {
    ScreenRig s;
    InputPoll poll;
    DeviceSnapshot devices;
    ControlsWidget& screen() { return *s.ui().controlsWidget; }

    void run()
    {
        poll.poll(s.game(), devices);
        devices.previousKeys = devices.keys;
        devices.previousButtons = devices.buttons;
    }
    void tap(int32_t scanCode)
    {
        devices.keys[size_t(scanCode)] = 0x80;
        run();
        devices.keys[size_t(scanCode)] = 0;
        run();
    }
    // A release over the row starts its capture.
    void clickRow(int32_t row)
    {
        screen().hoveredRow = row;
        screen().mouseButtonReleased(0);
    }
};

TEST(ControlsWidget, CaptureStateMachine)
{
    CaptureRig r;
    ControlsWidget& screen = r.screen();
    screen.node->setVisible(true);
    const ControlBindings before = screen.bindings;

    // Escape, Enter and keypad Enter end the capture without binding.
    for (int32_t cancel : {1, 28, 156}) {
        r.clickRow(ButtonJump);
        ASSERT_TRUE(r.s.game().isCapturingBinding());
        r.tap(cancel);
        EXPECT_FALSE(r.s.game().isCapturingBinding()) << cancel;
        EXPECT_EQ(screen.bindings, before) << cancel;
    }

    // A key another action holds: that action is left unassigned.
    const ControlBinding forward = screen.bindings[ButtonUp];
    r.clickRow(ButtonJump);
    r.tap(forward.code);
    EXPECT_FALSE(r.s.game().isCapturingBinding());
    EXPECT_EQ(screen.bindings[ButtonJump], forward);
    EXPECT_EQ(screen.bindings[ButtonUp], (ControlBinding{0, 0}));

    // A mouse button binds on its press; its release ends the capture and,
    // with the hovered row cleared, starts none.
    r.clickRow(ButtonLamp);
    r.devices.buttons[2] = 0x80;
    r.run();
    EXPECT_EQ(screen.bindings[ButtonLamp], (ControlBinding{2, mouseDevice}));
    EXPECT_EQ(screen.bindings[ButtonDodge], (ControlBinding{0, 0}));
    EXPECT_EQ(screen.hoveredRow, -1);
    screen.mouseButtonReleased(2);
    EXPECT_FALSE(r.s.game().isCapturingBinding());

    // A release of another button, or over no row, starts nothing.
    screen.hoveredRow = ButtonWalk;
    screen.mouseButtonReleased(1);
    EXPECT_FALSE(r.s.game().isCapturingBinding());
    screen.hoveredRow = -1;
    screen.mouseButtonReleased(0);
    EXPECT_FALSE(r.s.game().isCapturingBinding());

    // No waiting row: nothing is bound.
    screen.assignBinding({44, keyboardDevice});
    EXPECT_NE(screen.bindings[ButtonWalk], (ControlBinding{44, keyboardDevice}));

    // Using the pad cancels the capture at the next drawing, and no row can
    // be hovered meanwhile.
    r.clickRow(ButtonJump);
    r.s.game().padInUse = true;
    screen.render();
    EXPECT_EQ(screen.waitingRow, -1);
    EXPECT_EQ(screen.hoveredRow, -1);
    // Nothing reached the game yet.
    EXPECT_EQ(r.s.game().bindings, ControlBindings());
}

TEST(ControlsWidget, DefaultsCancelAndOk)
{
    ScreenRig s;
    ControlsWidget& screen = *s.ui().controlsWidget;
    screen.bindings[ButtonJump] = {0, 0};
    screen.bindings[ButtonZoomIn] = {44, keyboardDevice};
    screen.node->setVisible(true);
    pressButton(screen.defaultsButton, quoral::eventLeftRelease);
    EXPECT_EQ(screen.bindings[ButtonZoomIn], (ControlBinding{0, 0}));
    EXPECT_EQ(screen.bindings[ButtonZoomOut], (ControlBinding{0, 0}));
    EXPECT_EQ(screen.bindings[ButtonJump], (ControlBinding{57, keyboardDevice}));

    s.game().bindings[ButtonJump] = {45, keyboardDevice};
    pressButton(screen.cancelButton, quoral::eventLeftRelease);
    EXPECT_FALSE(screen.node->isVisible());
    EXPECT_EQ(s.game().bindings[ButtonJump], (ControlBinding{45, keyboardDevice}));
    EXPECT_EQ(screen.bindings, ControlBindings()); // shown again on reopening

    screen.node->setVisible(true);
    pressButton(screen.okButton, quoral::eventLeftRelease);
    EXPECT_FALSE(screen.node->isVisible());
    EXPECT_EQ(s.game().bindings, ControlBindings());
    ControlBindings written;
    for (ControlBinding& b : written.bindings)
        b = {0, 0};
    written.read(ControlBindings::fileName);
    EXPECT_EQ(written, ControlBindings());
}

TEST(ControlsWidget, ScrollingAtHeight600AndOnATallScreen)
{
    ScreenRig s;
    ControlsWidget& screen = *s.ui().controlsWidget;
    ASSERT_NE(screen.scrollButton, nullptr);
    EXPECT_EQ(screen.trackLength(), 415);
    EXPECT_EQ(screen.visibleRows(), 13);
    for (int i = 0; i < 20; ++i)
        pressButton(screen.downButton, quoral::eventLeftPress);
    EXPECT_EQ(screen.scrollOffset, 9);
    quoral::Widget* thumb = screen.scrollButton->widget;
    EXPECT_FLOAT_EQ(thumb->getHeight(), 234);
    EXPECT_FLOAT_EQ(thumb->getPosition().y, 216);
    for (int i = 0; i < 20; ++i)
        screen.scrollUp();
    EXPECT_EQ(screen.scrollOffset, 0);
    EXPECT_FLOAT_EQ(thumb->getPosition().y, 35);

    // Tall enough for every row: nothing to scroll, the thumb fills the track.
    screen.setSizeXY(500, 1400, true);
    EXPECT_EQ(screen.largestScrollOffset(), 0);
    screen.scrollDown();
    EXPECT_EQ(screen.scrollOffset, 0);
    EXPECT_FLOAT_EQ(thumb->getHeight(), float(screen.trackLength()));
    EXPECT_FLOAT_EQ(thumb->getPosition().y, 35);
}

} // namespace
