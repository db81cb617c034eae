/*
 * Feeds an engine mouse moves, captures, focus changes and events, and checks which widgets hear
 * of them and in what order. Recording widgets write their calls into a shared log under the name
 * they were given, so comparing the log checks the order as well as the calls. Nodes get box
 * shapes where the mouse has to find them. The tests do not delete the widgets and shapes they
 * make with new.
 */
#include "../recording_engine.h"

#include <gtest/gtest.h>

using namespace quoral;

TEST(EngineInput, ViewportReachesEveryWidgetOnlyWithNotify)
{
    RecordingEngine engine;
    CallLog log;
    auto* a = new RecordingWidget(&engine, engine.addNode(nullptr, u"a"), &log, "a");
    auto* b = new RecordingWidget(&engine, engine.addNode(nullptr, u"b"), &log, "b");
    b->enabled = false;
    b->connect(eventViewportResized, b, &RecordingWidget::onEvent, false, true);

    // Without notify the viewport is stored and nobody is told.
    engine.setViewport(1, 2, 300, 200, false);
    EXPECT_EQ(engine.viewport, Vector4i(1, 2, 300, 200));
    EXPECT_TRUE(log.empty());

    engine.setViewport(0, 0, 640, 480, true);
    EXPECT_EQ(engine.viewport, Vector4i(0, 0, 640, 480));
    EXPECT_EQ(log, (CallLog{"a resized", "b resized", "b event"}))
        << "disabled widgets hear it, connection included";
    (void)a;
}

TEST(EngineInput, DestroyingTheCaptureNodeRecomputesHover)
{
    RecordingEngine engine;
    Node* under = engine.addNode(nullptr, u"under", new BoxShape(&engine, {0, 0}, {10, 10}));
    Node* holder = engine.addNode(nullptr, u"holder", new BoxShape(&engine, {50, 50}, {60, 60}));
    engine.mouseMove(5, 5);
    EXPECT_EQ(engine.hoverNode, under);

    // The mouse stays at (5, 5), over the other node, but the captured node is reported while the
    // capture lasts.
    engine.setCapture(holder);
    engine.mouseMove(5, 5);
    EXPECT_EQ(engine.getNodeUnderMouse(), holder);
    EXPECT_EQ(engine.hoverNode, holder);

    // No mouse move follows, so the engine itself has to drop the capture and look again under the
    // last position, where it finds the first node.
    engine.destroyNode(holder);
    EXPECT_EQ(engine.captureNode, nullptr);
    EXPECT_EQ(engine.hoverNode, under);
    EXPECT_EQ(engine.getNodeUnderMouse(), under);
}

TEST(EngineInput, ReleasingCaptureRepeatsTheLastMove)
{
    RecordingEngine engine;
    CallLog log;
    Node* a = engine.addNode(nullptr, u"a", new BoxShape(&engine, {0, 0}, {10, 10}));
    Node* b = engine.addNode(nullptr, u"b", new BoxShape(&engine, {20, 0}, {30, 10}));
    new RecordingWidget(&engine, a, &log, "a");
    new RecordingWidget(&engine, b, &log, "b");
    // The widgets were added after their nodes, so the tree is refreshed for the nodes to learn
    // which widget takes their input.
    engine.root->refreshWidgets();

    engine.mouseMove(5, 5);
    engine.setCapture(a);
    // (25, 5) lies in b's box. The engine has to remember the position although a keeps the mouse,
    // since the release plays it again and only then lets a leave and b enter.
    engine.mouseMove(25, 5);
    EXPECT_EQ(log, (CallLog{"a enter"})) << "the capture keeps the mouse on a";
    engine.releaseCapture();
    EXPECT_EQ(log, (CallLog{"a enter", "a leave", "b enter"}));
    EXPECT_EQ(engine.previousMousePosition, Vector2f(25, 5));
}

TEST(EngineInput, FocusChangesFireLostAndGainedOnce)
{
    RecordingEngine engine;
    CallLog log;
    auto* a = new RecordingWidget(&engine, engine.addNode(nullptr, u"a"), &log, "a");
    auto* b = new RecordingWidget(&engine, engine.addNode(nullptr, u"b"), &log, "b");
    engine.root->refreshWidgets();
    // Each widget listens to one side only: a to losing the focus, b to gaining it. The two
    // entries at the end therefore show that the loss is fired before the gain.
    a->connect(eventFocusLost, a, &RecordingWidget::onEvent);
    b->connect(eventFocusGained, b, &RecordingWidget::onEvent);

    engine.setFocusWidget(a);
    engine.setFocusWidget(a);
    EXPECT_TRUE(log.empty()) << "the same focus again fires nothing";
    engine.setFocusWidget(b);
    EXPECT_EQ(log, (CallLog{"a event", "b event"}));
    EXPECT_TRUE(a->changed);
    EXPECT_EQ(engine.getFocusWidget(), b);
}

TEST(EngineInput, TestedFiringRespectsNoInputAndEnabled)
{
    RecordingEngine engine;
    CallLog log;
    Node* node = engine.addNode(nullptr, u"n");
    auto* w = new RecordingWidget(&engine, node, &log, "w");
    node->refreshWidgets();
    // The two connections differ only in the last argument. With true the handler is called even
    // while the widget is disabled, with false it is not, so of the two events below only the
    // press is logged.
    w->connect(eventLeftPress, w, &RecordingWidget::onEvent, false, true);
    w->connect(eventLeftRelease, w, &RecordingWidget::onEvent, false, false);
    w->enabled = false;

    engine.fireEvent(node, eventLeftPress);
    engine.fireEvent(node, eventLeftRelease);
    EXPECT_EQ(log, (CallLog{"w event"}));
    node->flags |= nodeFlagNoInput;
    engine.fireEvent(node, eventLeftRelease);
    EXPECT_EQ(log.size(), 1u);
    // A null node has to be accepted and passed over.
    engine.fireEvent(nullptr, eventLeftRelease);
}

TEST(EngineInput, KeysCompareAsSixteenBits)
{
    RecordingEngine engine;
    engine.pressedKeys.insert(0x41);
    EXPECT_TRUE(engine.isKeyPressed(0x41));
    // Cut to its low 16 bits, 0x10041 is 0x41, the key that was inserted.
    EXPECT_TRUE(engine.isKeyPressed(0x10041));
    EXPECT_FALSE(engine.isKeyPressed(0x42));
}
