/*
 * Checks how events reach connected handlers, how mouse drags resize and scroll widgets, and what
 * becomes of connections and links when an object goes. Each test builds its own engine and
 * widgets, fires events directly or feeds mouse input, then compares a call log, a geometry or a
 * pointer. Logging widgets share one log per test, and layout can write to it too, so tests that
 * count lines clear or filter it first.
 */
#include "widget_fixture.h"

#include "quoral/widgets/pop_up_button.h"
#include "quoral/widgets/scroll_slider.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace quoral;

// The table follows one rule: a fired event runs its handler when the starting node takes input
// and either the widget is enabled or the connection does not ask for that. The second row fails
// on the disabled widget; the third, also disabled, passes because onlyWhenEnabled is false.
TEST(WidgetEvents, TestedFiringFollowsEnabledAndNoInput)
{
    const struct {
        bool enabled, onlyWhenEnabled, noInput, fires;
    } cases[] = {
        {true, true, false, true},   {false, true, false, false}, {false, false, false, true},
        {true, false, true, false},  {true, true, true, false},
    };
    for (const auto& c : cases) {
        RecordingEngine engine;
        CallLog log;
        LoggingWidget* w = layLogging(engine, nullptr, log, u"w", 0, 0, 10, 10);
        // This node has no widget of its own, so an event fired at it has to climb to w to find a
        // connection.
        Node* inside = engine.addNode(w->node, u"inside");
        engine.refreshLayout();
        log.clear();
        w->enabled = c.enabled;
        w->connect(eventLeftPress, w, &LoggingWidget::onPress, false, c.onlyWhenEnabled);
        if (c.noInput)
            inside->flags |= nodeFlagNoInput;
        engine.fireEvent(inside, eventLeftPress);
        EXPECT_EQ(log.size(), c.fires ? 1u : 0u)
            << c.enabled << c.onlyWhenEnabled << c.noInput;
        // Calling fire on the widget skips both tests and adds one line in every row: 1 + 1 where
        // the tested firing ran, 0 + 1 where it did not.
        w->fire(eventLeftPress);
        EXPECT_EQ(log.size(), c.fires ? 2u : 1u) << "fire tests nothing";
    }
}

// A connection that owns something: deleting it through its base must run
// its own destructor.
struct OwningConnection : Widget::Connection {
    explicit OwningConnection(int* destroyed) : Connection(true), destroyed(destroyed) {}
    ~OwningConnection() override { ++*destroyed; }
    void invoke() override {}
    // Points at the test's counter, which must still exist when the connection is destroyed, since
    // the destructor writes through it.
    int* destroyed;
};

TEST(WidgetEvents, ConnectingAgainReplacesAndDestroysTheOldConnection)
{
    RecordingEngine engine;
    CallLog log;
    LoggingWidget* w = layLogging(engine, nullptr, log, u"w", 0, 0, 10, 10);
    int destroyed = 0;
    // Stored straight into the widget's table, because connect would build a connection of its own
    // type and nothing would count the destruction.
    w->connections[eventLeftPress] = std::make_unique<OwningConnection>(&destroyed);
    w->connect(eventLeftPress, w, &LoggingWidget::onRelease);
    EXPECT_EQ(destroyed, 1);
    // An event holds one connection at a time: this replaces onRelease, so the single fire below
    // logs the press handler alone.
    w->connect(eventLeftPress, w, &LoggingWidget::onPress);
    w->fire(eventLeftPress);
    EXPECT_EQ(log, (CallLog{"w event press"}));
    EXPECT_EQ(w->connectionFor(eventLeftRelease), nullptr);

    w->connections[eventLeftRelease] = std::make_unique<OwningConnection>(&destroyed);
    engine.destroyWidget(w);
    EXPECT_EQ(destroyed, 2) << "the widget's end takes its connections with it";
}

// The recursive connect passes through nodes without a widget (a, plain, b, c) but turns back at a
// hidden node, so d below it gets no connection.
TEST(WidgetEvents, RecursiveConnectSkipsHiddenSubtrees)
{
    RecordingEngine engine;
    CallLog log;
    LoggingWidget* a = layLogging(engine, nullptr, log, u"a", 0, 0, 10, 10);
    LoggingWidget* b = layLogging(engine, engine.addNode(a->node, u"plain"), log, u"b", 0, 0, 5, 5);
    LoggingWidget* c = layLogging(engine, b->node, log, u"c", 0, 0, 2, 2);
    Node* hidden = engine.addNode(a->node, u"hidden");
    hidden->flags |= nodeFlagHidden;
    LoggingWidget* d = layLogging(engine, hidden, log, u"d", 0, 0, 2, 2);

    a->connect(eventLeftPress, a, &LoggingWidget::onPress, true);
    for (Widget* w : {static_cast<Widget*>(a), static_cast<Widget*>(b), static_cast<Widget*>(c)})
        EXPECT_NE(w->connectionFor(eventLeftPress), nullptr) << narrow(w->name);
    EXPECT_EQ(d->connectionFor(eventLeftPress), nullptr);
}

// Connecting by name searches the whole tree, and unlike the recursive connect it also goes below
// hidden nodes, which is how second is found. The node bare matches the name but has no widget to
// connect, and the search still continues beneath it.
TEST(WidgetEvents, NodeConnectReachesEveryMatchingWidget)
{
    RecordingEngine engine;
    CallLog log;
    LoggingWidget* target = layLogging(engine, nullptr, log, u"target", 0, 0, 1, 1);
    LoggingWidget* first = layLogging(engine, nullptr, log, u"ok", 0, 0, 10, 10);
    Node* bare = engine.addNode(first->node, u"ok");
    Node* hidden = engine.addNode(bare, u"hidden");
    hidden->flags |= nodeFlagHidden;
    LoggingWidget* second = layLogging(engine, hidden, log, u"ok", 0, 0, 5, 5);
    LoggingWidget* other = layLogging(engine, nullptr, log, u"other", 0, 0, 5, 5);

    engine.root->connect(u"ok", eventLeftPress, target, &LoggingWidget::onPress, false);
    first->fire(eventLeftPress);
    second->fire(eventLeftPress);
    other->fire(eventLeftPress);
    // Both lines carry the name of the target, as the handler runs on the connected object and not
    // on the widget that fired.
    EXPECT_EQ(log, (CallLog{"target event press", "target event press"}));
    // The false passed to connect above does not end up here: the connection still asks for an
    // enabled widget.
    EXPECT_TRUE(second->connectionFor(eventLeftPress)->onlyWhenEnabled);
}

TEST(WidgetEvents, EdgeResizeFollowsTheMouseFromAMargin)
{
    RecordingEngine engine;
    Node* n = engine.addNode(nullptr, u"panel", new BoxShape(&engine, {0, 0}, {100, 50}));
    moveTo(n, 100, 100);
    Widget* w = engine.createWidget(n, u"panel");
    // Leaves margins of 10 on each side. With the node at (100, 100), the left margin covers x
    // from 100 to 110 on screen and the middle covers 110 to 190.
    w->bind({0, 0}, {100, 50}, {10, 10}, {80, 30}, Matrix{});
    w->flags |= widgetFlagEdgeResize;
    engine.refreshLayout();

    engine.mouseMove(150, 125);
    engine.leftButtonDown();
    EXPECT_EQ(engine.captureNode, nullptr) << "the stretched middle resizes nothing";
    engine.leftButtonUp();

    // Local (5, 25) lies in the left margin but in the middle vertically, so the edge is -1 along
    // x and 0 along y.
    engine.mouseMove(105, 125);
    engine.leftButtonDown();
    EXPECT_EQ(engine.captureNode, n);
    EXPECT_EQ(w->resizeEdge[0], -1);
    EXPECT_EQ(w->resizeEdge[1], 0);
    // Ten pixels to the right moves the left edge from 100 to 110 and takes the width from 100 to
    // 90, so the right edge stays at 200.
    engine.mouseMove(115, 125);
    EXPECT_EQ(w->getPosition(), Vector2f(110, 100));
    EXPECT_EQ(w->getSize(), Vector2f(90, 50));
    engine.leftButtonUp();
    EXPECT_EQ(engine.captureNode, nullptr);
    EXPECT_EQ(w->resizeEdge[0], 0);
}

// A list of 300 in an area of 100 may lie between 100 - 300 = -200 and 0. The first move goes from
// y 50 to 10 and shifts it by -40, with the 30 pixels along x ignored; the next two overshoot and
// are held at the ends.
TEST(WidgetEvents, MiddleDragAlongYNeverMovesSidewaysAndStopsAtTheEnds)
{
    RecordingEngine engine;
    CallLog log;
    Widget* area = layWidget(engine, nullptr, u"area", 0, 0, 100, 100);
    LoggingWidget* list = layLogging(engine, area->node, log, u"list", 0, 0, 100, 300);
    list->flags |= widgetFlagDragY;
    list->connect(eventDragged, list, &LoggingWidget::onMoved);
    engine.refreshLayout();

    engine.mouseMove(50, 50);
    engine.middleButtonDown();
    EXPECT_EQ(engine.captureNode, list->node);
    engine.mouseMove(80, 10);
    EXPECT_EQ(list->getPosition(), Vector2f(0, -40));
    engine.mouseMove(20, -500);
    EXPECT_EQ(list->getPosition(), Vector2f(0, -200)) << "held at the far end";
    engine.mouseMove(20, 400);
    EXPECT_EQ(list->getPosition(), Vector2f(0, 0)) << "held at the near end";
    engine.middleButtonUp();
    EXPECT_EQ(engine.captureNode, nullptr);
    const CallLog lines = linesOf(log, "list");
    // Every one of the three moves reports a drag, including the two that were cut short at an
    // end.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "event moved"), 3);
}

// The look takes 300 ms, yet no time is advanced here: setEnabled must jump to the last key itself
// and leave nothing playing.
TEST(WidgetEvents, DisablingShowsTheEndOfTheLookAtOnce)
{
    RecordingEngine engine;
    Widget* w = layWidget(engine, nullptr, u"w", 0, 0, 10, 10);
    Display* d = w->node->display;
    addLook(d->fill, u"widget:disable", Vector4f(0.5f, 0.5f, 0.5f, 1));
    w->setEnabled(false);
    EXPECT_FALSE(w->enabled);
    EXPECT_EQ(d->fill.currentValue(), Vector4f(0.5f, 0.5f, 0.5f, 1));
    EXPECT_FALSE(d->playing);
}

// Connections do not outlive their objects: a widget that goes takes every
// connection to it with it, and the application drops its own objects'.
TEST(WidgetEvents, ConnectionsToAnObjectThatGoesAreDropped)
{
    RecordingEngine engine;
    CallLog log;
    LoggingWidget* button = layLogging(engine, nullptr, log, u"button", 0, 0, 10, 10);
    LoggingWidget* screen = layLogging(engine, nullptr, log, u"screen", 20, 0, 10, 10);
    button->connect(eventLeftPress, screen, &LoggingWidget::onPress);
    // A connection from the button to itself, there to show that removing the screen drops only
    // what points at the screen.
    button->connect(eventLeftRelease, button, &LoggingWidget::onRelease);
    engine.destroyNode(screen->node);
    EXPECT_EQ(button->connectionFor(eventLeftPress), nullptr);
    // With its connection gone this must do nothing; calling the old handler would touch a
    // destroyed widget.
    button->fire(eventLeftPress);
    button->fire(eventLeftRelease);
    EXPECT_EQ(log, (CallLog{"button event release"}));

    // A plain object, not a widget, so the engine is not told when it goes and disconnect has to
    // be called before that.
    struct Game {
        void quit() { ++quits; }
        int quits = 0;
    } game;
    button->connect(eventLeftPress, &game, &Game::quit);
    button->fire(eventLeftPress);
    engine.disconnect(&game);
    button->fire(eventLeftPress);
    EXPECT_EQ(game.quits, 1);
}

// A screen class with the widget as its second base: its connections are
// found by the object's own address.
struct Helper {
    virtual ~Helper() = default;
    int helperData = 0;
};
// With Helper first, the Widget part starts at a different address from the Screen itself.
struct Screen : Helper, Widget {
    Screen(Engine* engine, Node* node) : Widget(engine, node, u"screen") {}
    void close() {}
};

TEST(WidgetEvents, ConnectionsToAScreenWithSeveralBasesAreDropped)
{
    RecordingEngine engine;
    Widget* button = layWidget(engine, nullptr, u"button", 0, 0, 10, 10);
    auto* screen = new Screen(&engine, engine.addNode(nullptr, u"screen"));
    button->connect(eventLeftPress, screen, &Screen::close);
    // This call receives the Widget part's address while connect was given the Screen's; both have
    // to lead to the same connection or it would be left dangling.
    engine.destroyWidget(screen);
    EXPECT_EQ(button->connectionFor(eventLeftPress), nullptr);
}

// Links that run both ways or sideways in the tree must be cleared from whichever end is destroyed
// first: slider and content, chooser and its pop-up list, engine and its pop-up parent.
TEST(WidgetEvents, DestroyedWidgetsLeaveNoBackReferences)
{
    RecordingEngine engine;
    Widget* pane = layWidget(engine, nullptr, u"pane", 0, 0, 200, 100);
    Widget* track = layWidget(engine, pane->node, u"track", 0, 0, 10, 100);
    auto* slider = layWidget<ScrollSlider>(engine, track->node, u"knob", 0, 0, 10, 20);
    Widget* area = layWidget(engine, pane->node, u"area", 20, 0, 100, 100);
    Widget* content = layWidget(engine, area->node, u"content", 0, 0, 100, 300);
    content->flags |= widgetFlagDragY;
    content->setVerticalSlider(slider);
    auto* chooser = layWidget<PopUpButton>(engine, nullptr, u"chooser", 0, 200, 50, 20);
    Widget* list = layWidget(engine, chooser->node, u"list", 0, 20, 50, 100);
    list->flags |= widgetFlagPopUp;
    engine.refreshLayout();
    // Asserted before anything is destroyed, so that the null checks below prove a link was
    // cleared and not that it was never made.
    ASSERT_EQ(chooser->popUp, list);
    ASSERT_EQ(slider->target, content);

    engine.destroyNode(content->node);
    EXPECT_EQ(slider->target, nullptr);
    // No expectation follows: the call only has to return without following the cleared target.
    // The same holds for updateSliders below.
    slider->updateFromTarget();

    Widget* other = layWidget(engine, area->node, u"other", 0, 0, 100, 300);
    other->setVerticalSlider(slider);
    engine.destroyNode(slider->node);
    EXPECT_EQ(other->verticalSlider, nullptr);
    other->updateSliders();

    engine.popUpParent = engine.addNode(nullptr, u"layer");
    engine.destroyNode(list->node);
    EXPECT_EQ(chooser->popUp, nullptr);
    engine.destroyNode(engine.popUpParent);
    EXPECT_EQ(engine.popUpParent, nullptr);
}
