/*
 * Checks which widgets the engine tells about mouse, key and layout events, and in what order.
 * Widgets append a line to a shared log for each handler or connected event that reaches them, and
 * the tests compare those lines. A mouse move decides which node is under the pointer, and a later
 * press or release goes there unless another node holds the capture. Most tests therefore move the
 * mouse, clear the log and then press, so that only the press is recorded.
 */
#include "widget_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace quoral;

namespace {

// Two buttons side by side, a pop-up and a focus widget, all logging.
struct Scene {
    RecordingEngine engine;
    // Declared before the widgets, which are handed this log when they are created.
    CallLog log;
    LoggingWidget* a = layLogging(engine, nullptr, log, u"a", 0, 0, 100, 50);
    LoggingWidget* b = layLogging(engine, nullptr, log, u"b", 200, 0, 100, 50);
    LoggingWidget* popUp = layLogging(engine, nullptr, log, u"popUp", 400, 0, 100, 100);
    LoggingWidget* idle = layLogging(engine, nullptr, log, u"idle", 600, 0, 10, 10);

    Scene()
    {
        // A disabled widget in the tree shows which messages are sent regardless of the enabled
        // state.
        idle->enabled = false;
        engine.refreshLayout();
        a->connect(eventFocusLost, a, &LoggingWidget::onFocusLost);
        engine.setFocusWidget(a);
        // Opened after the layout refresh, so every test starts with a focused, the pop-up open
        // and, after the clear, an empty log.
        engine.setPopUp(popUp, nullptr);
        log.clear();
    }
    // Counts exact lines, so a widget's name must be part of the text looked for.
    int count(const std::string& line) const { return int(std::count(log.begin(), log.end(), line)); }
};

} // namespace

TEST(InputDispatch, LeftPressOnEmptySpaceDropsFocusAndPopUp)
{
    Scene s;
    // Below all four widgets, which end at y 100 at the latest, so nothing is under the pointer.
    s.engine.mouseMove(150, 300);
    s.log.clear();
    s.engine.leftButtonDown();
    EXPECT_EQ(s.engine.getFocusWidget(), nullptr);
    EXPECT_EQ(s.count("a event focusLost"), 1);
    EXPECT_TRUE(s.a->changed);
    EXPECT_EQ(s.engine.popUpWidget, nullptr);
    EXPECT_FALSE(s.popUp->node->isVisible());
    EXPECT_EQ(s.engine.pressedItem, nullptr);
    // The general notice of a left press also reaches the disabled widget. The pop-up is closed
    // before the notice goes out, which is why it gets none.
    for (const char* who : {"a", "b", "idle"})
        EXPECT_EQ(s.count(std::string(who) + " anyLeftPress"), 1) << who;
    EXPECT_EQ(s.count("popUp anyLeftPress"), 0) << "the closed pop-up is invisible now";
    EXPECT_EQ(s.engine.buttons, 1);
}

TEST(InputDispatch, RightAndMiddlePressesKeepThePopUpButDropTheFocus)
{
    // Both calls have the same signature, so one loop covers them; each needs its own Scene
    // because the press changes the focus.
    for (auto press : {&Engine::rightButtonDown, &Engine::middleButtonDown}) {
        Scene s;
        // Over b, which is neither the focus widget nor the pop-up, so a press here would close
        // the pop-up if it were the left button.
        s.engine.mouseMove(250, 25);
        (s.engine.*press)();
        EXPECT_EQ(s.engine.popUpWidget, s.popUp);
        EXPECT_TRUE(s.popUp->node->isVisible());
        EXPECT_EQ(s.engine.getFocusWidget(), nullptr);
    }
}

TEST(InputDispatch, PressOnTheFocusWidgetKeepsIt)
{
    Scene s;
    s.engine.mouseMove(50, 25);
    s.engine.leftButtonDown();
    EXPECT_EQ(s.engine.getFocusWidget(), s.a);
    EXPECT_EQ(s.count("a event focusLost"), 0);
    EXPECT_EQ(s.count("a leftPress"), 1);
}

// The button's release ends the capture, and ending a capture repeats the
// last move: that move reports the leave, and leaves the hover node where
// the mouse is, so later moves report nothing more.
TEST(InputDispatch, CapturedButtonReportsTheLeaveOnceAtTheRelease)
{
    RecordingEngine engine;
    CallLog log;
    auto* button = layWidget<Button>(engine, nullptr, u"button", 0, 0, 100, 50, buttonTypePush);
    LoggingWidget* listener = layLogging(engine, nullptr, log, u"listener", 500, 500, 1, 1);
    button->connect(eventMouseLeft, listener, &LoggingWidget::onLeft);
    engine.refreshLayout();
    // The button needs a look of this name, as otherwise the display would have nothing to play
    // and its playing flag could not show the leave.
    addLook(button->node->display->fill, u"button:leave", Vector4f(0, 0, 1, 1));

    engine.mouseMove(50, 25);
    engine.leftButtonDown();
    EXPECT_EQ(engine.captureNode, button->node);
    // Both moves are outside the button, yet the captured node still counts as the target, so the
    // listener sees just the general move notices and no leave event.
    engine.mouseMove(300, 300);
    engine.mouseMove(300, 310);
    EXPECT_FALSE(button->node->display->playing) << "no leave look while the button holds the mouse";
    EXPECT_EQ(linesOf(log, "listener").back(), "anyMove");
    // Cleared before the release, so the single leave counted below must come from the release
    // itself. The further move afterwards must not add a second.
    log.clear();
    engine.leftButtonUp();
    EXPECT_EQ(std::count(log.begin(), log.end(), "listener event left"), 1);
    EXPECT_TRUE(button->node->display->playing) << "the leave look plays";
    engine.mouseMove(310, 300);
    EXPECT_EQ(std::count(log.begin(), log.end(), "listener event left"), 1);
}

TEST(InputDispatch, NoInputNodesAreNeverPickedNorBroadcastButKeepTheirCapture)
{
    RecordingEngine engine;
    CallLog log;
    LoggingWidget* under = layLogging(engine, nullptr, log, u"under", 0, 0, 100, 100);
    LoggingWidget* blocked = layLogging(engine, nullptr, log, u"blocked", 0, 0, 100, 100);
    LoggingWidget* inside = layLogging(engine, blocked->node, log, u"inside", 0, 0, 50, 50);
    // The blocked node covers the same square as the one under it and was added later, so it would
    // be picked first without this flag.
    blocked->node->flags |= nodeFlagNoInput;
    blocked->connect(eventLeftPress, blocked, &LoggingWidget::onPress);
    engine.refreshLayout();

    // Outside the inner 50 by 50 child, so picking passes through the flagged node to the one
    // beneath.
    engine.mouseMove(75, 75);
    EXPECT_EQ(engine.hoverNode, under->node);
    engine.mouseMove(25, 25);
    EXPECT_EQ(engine.hoverNode, inside->node) << "children of a no-input node are picked";
    log.clear();
    engine.leftButtonDown();
    EXPECT_TRUE(linesOf(log, "blocked").empty());
    EXPECT_EQ(linesOf(log, "inside"), (CallLog{"leftPress"})) << "no broadcast below flag 2";

    // Capture sends the press straight to this node without picking, so its press handler runs.
    // The connected event still stays silent, and so does the general notice.
    engine.setCapture(blocked->node);
    log.clear();
    engine.leftButtonDown();
    EXPECT_EQ(linesOf(log, "blocked"), (CallLog{"leftPress"})) << "handler, but no event 2";
}

TEST(InputDispatch, DisabledWidgetsGetNoHandlersButUntestedConnectionsFire)
{
    RecordingEngine engine;
    CallLog log;
    LoggingWidget* w = layLogging(engine, nullptr, log, u"w", 0, 0, 100, 100);
    // The two connections differ in their last argument: false fires even when the widget is
    // disabled, true requires it to be enabled. So the press is logged and the release is not.
    w->connect(eventLeftPress, w, &LoggingWidget::onPress, false, false);
    w->connect(eventLeftRelease, w, &LoggingWidget::onRelease, false, true);
    w->enabled = false;
    engine.refreshLayout();
    engine.mouseMove(50, 50);
    log.clear();
    engine.leftButtonDown();
    engine.leftButtonUp();
    // Neither leftPress nor a release handler appears, since the widget is disabled. The connected
    // event comes before the general notice.
    EXPECT_EQ(log, (CallLog{"w event press", "w anyLeftPress"}));
}

TEST(InputDispatch, KeysReachOnlyAnEnabledFocusWidget)
{
    Scene s;
    s.engine.keyDown(65);
    s.engine.charInput(u'a');
    s.engine.keyUp(65);
    // The unit is logged as its number, 97 for a. The key release adds no line.
    EXPECT_EQ(s.log, (CallLog{"a key 65", "a char 97"}));

    s.engine.setFocusWidget(nullptr);
    s.log.clear();
    // With no focus widget nothing is delivered, but the engine still records the last key and
    // which keys are down.
    s.engine.keyDown(16);
    s.engine.charInput(u'b');
    EXPECT_TRUE(s.log.empty());
    EXPECT_EQ(s.engine.lastKey, 16);
    EXPECT_TRUE(s.engine.isKeyPressed(16));
    s.engine.keyUp(16);
    EXPECT_FALSE(s.engine.isKeyPressed(16));

    // Focus may be given to a disabled widget; it is the delivery of the key that is held back.
    s.engine.setFocusWidget(s.idle);
    s.engine.keyDown(65);
    EXPECT_TRUE(s.log.empty()) << "a disabled focus widget hears nothing";
}

TEST(InputDispatch, PopUpStaysInsideTheViewport)
{
    RecordingEngine engine;
    engine.setViewport(0, 0, 800, 600, false);
    Widget* button = layWidget(engine, nullptr, u"button", 700, 570, 100, 30);
    Widget* list = layWidget(engine, nullptr, u"list", 0, 0, 150, 200);
    // With an anchor the list opens above it when there is no room below: 570 - 200 = 370. Its x
    // stays at the anchor's 700 even though 700 + 150 passes the right edge of 800. Without an
    // anchor both axes are held inside the viewport: 800 - 150 = 650 and 600 - 200 = 400.
    const struct {
        Widget* anchor;
        Vector2f at, opened;
    } cases[] = {
        {button, {0, 0}, {700, 370}},  // above the anchor, its left edge, overflowing right
        {nullptr, {-20, -5}, {0, 0}},
        {nullptr, {700, 500}, {650, 400}},
    };
    for (const auto& c : cases) {
        // Set anew for each case because opening the list changes its position, and without an
        // anchor that position is the starting point.
        list->setPosition(c.at, false);
        engine.setPopUp(list, c.anchor);
        EXPECT_EQ(list->getPosition(), c.opened) << c.at.x;
        // Opening makes the list the last child of the root, and later siblings lie on top of
        // earlier ones.
        EXPECT_EQ(engine.root->children.back(), list->node);
        EXPECT_TRUE(list->node->isVisible());
    }
    // A null pop-up closes the open one without opening another.
    engine.setPopUp(nullptr, nullptr);
    EXPECT_FALSE(list->node->isVisible());
}

TEST(InputDispatch, PopUpsOpenUnderThePopUpParent)
{
    RecordingEngine engine;
    Widget* list = layWidget(engine, nullptr, u"list", 0, 0, 10, 10);
    engine.popUpParent = engine.addNode(nullptr, u"layer");
    // With another child already there, the check below shows that the list is added at the end
    // and not at the front.
    engine.addNode(engine.popUpParent, u"first");
    engine.setPopUp(list, nullptr);
    EXPECT_EQ(list->node->parent, engine.popUpParent);
    EXPECT_EQ(engine.popUpParent->children.back(), list->node);
}

TEST(InputDispatch, LayoutRefreshReachesVisibleWidgetsTwiceAndHiddenOnesOnce)
{
    RecordingEngine engine;
    CallLog log;
    LoggingWidget* shown = layLogging(engine, nullptr, log, u"shown", 0, 0, 10, 10);
    LoggingWidget* nested = layLogging(engine, shown->node, log, u"nested", 0, 0, 5, 5);
    Node* hidden = engine.addNode(nullptr, u"hidden");
    // Only the parent is marked hidden; the widget inside counts as hidden through it.
    hidden->flags |= nodeFlagHidden;
    LoggingWidget* tucked = layLogging(engine, hidden, log, u"tucked", 0, 0, 5, 5);
    tucked->enabled = false;
    // Neither this flag nor the disabled state set above affects the layout pass; visibility alone
    // decides between one refresh and two.
    shown->node->flags |= nodeFlagNoInput;
    for (LoggingWidget* w : {shown, nested, tucked})
        w->connect(eventLayoutRefreshed, w, &LoggingWidget::onLayout);
    engine.refreshLayout();
    // The event comes after the last refresh, so a listener finds the layout finished.
    EXPECT_EQ(linesOf(log, "shown"), (CallLog{"refresh", "refresh", "event layout"}));
    EXPECT_EQ(linesOf(log, "nested"), (CallLog{"refresh", "refresh", "event layout"}));
    EXPECT_EQ(linesOf(log, "tucked"), (CallLog{"refresh", "event layout"}));
    EXPECT_EQ(nested->node->inputWidget, nested);
}

TEST(InputDispatch, PressOnASelectableItemRecordsIt)
{
    Scene s;
    // The item flag makes b selectable: the press stores it in pressedItem and a, which was not
    // pressed, is told about it.
    s.b->flags |= widgetFlagItem;
    s.engine.mouseMove(250, 25);
    s.log.clear();
    s.engine.leftButtonDown();
    EXPECT_EQ(s.engine.pressedItem, s.b);
    EXPECT_EQ(s.count("a itemPressed"), 1);
    EXPECT_EQ(s.engine.popUpWidget, nullptr) << "outside the pop-up";
    // A press on a widget without the item flag clears the record, so pressedItem describes the
    // latest press and not the latest item.
    s.engine.mouseMove(50, 25);
    s.engine.leftButtonDown();
    EXPECT_EQ(s.engine.pressedItem, nullptr);
}
