/*
 * Checks the arithmetic of widget frames: how a design rectangle with fixed margins stretches to a
 * frame, how positions and sizes pass through parents and scales, and who is told when a size
 * changes. Tests set a frame, a parent size or the viewport and compare the results with numbers
 * worked out by hand. Widgets from layWidget have no margins, so their whole box stretches, while
 * ninePatch gives margins of 10.
 */
#include "widget_fixture.h"

#include <gtest/gtest.h>

using namespace quoral;

namespace {

// Bind (0, 0, 100, 50) with the stretchable middle (10, 10, 80, 30).
Widget* ninePatch(RecordingEngine& engine)
{
    // The shape has the same size as the design rectangle bound below, so the margins left around
    // the middle are 10 on every side.
    Node* n = engine.addNode(nullptr, u"panel", new BoxShape(&engine, {0, 0}, {100, 50}));
    Widget* w = engine.createWidget(n, u"panel");
    w->bind({0, 0}, {100, 50}, {10, 10}, {80, 30}, Matrix{});
    return w;
}

} // namespace

// A widget that was never bound must not move its content, whether the point is negative, inside
// the unit square or far away.
TEST(WidgetGeometry, DefaultDesignMapsEveryPointToItself)
{
    RecordingEngine engine;
    Widget* w = engine.createWidget(engine.addNode(nullptr, u"n"), u"w");
    for (Vector2f p : {Vector2f(-5, 3), Vector2f(0.5f, 0.5f), Vector2f(1e6f, -2)}) {
        EXPECT_EQ(w->deformPoint(p, w->node), p);
        EXPECT_EQ(w->undeformPoint(p, w->node), p);
    }
}

// At a width of 200 the middle grows from 80 to 200 - 20 = 180, a factor of 2.25. Design x 50
// becomes 10 + 40 × 2.25 = 100, while 95 keeps its distance of 5 from the right edge and becomes
// 195. The same pairs read backwards test undeformPoint.
TEST(WidgetGeometry, StretchKeepsMarginsAndScalesTheMiddle)
{
    RecordingEngine engine;
    Widget* w = ninePatch(engine);
    w->frameSize = Vector2f(200, 50);
    EXPECT_EQ(w->getInnerFrameSize(), Vector2f(180, 30));
    const struct {
        float design, stretched;
    } cases[] = {{5, 5}, {50, 100}, {95, 195}, {10, 10}, {90, 190}};
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(w->deformPoint({c.design, 20}, w->node).x, c.stretched) << c.design;
        EXPECT_FLOAT_EQ(w->undeformPoint({c.stretched, 20}, w->node).x, c.design) << c.design;
    }
    EXPECT_FLOAT_EQ(w->deformPoint({50, 20}, w->node).y, 20) << "the height is the design's";
}

// The point is taken to the widget's coordinates, stretched there and brought back: 10 + 40 = 50
// becomes 100, and 100 - 40 = 60.
TEST(WidgetGeometry, StretchReachesNodesBelowTheWidgetsNode)
{
    RecordingEngine engine;
    Widget* w = ninePatch(engine);
    Node* inner = engine.addNode(w->node, u"inner");
    moveTo(inner, 40, 0);
    w->frameSize = Vector2f(200, 50);
    // Design x = 50 is x = 10 in the inner node's coordinates.
    EXPECT_FLOAT_EQ(w->deformPoint({10, 0}, inner).x, 60);
    EXPECT_FLOAT_EQ(w->undeformPoint({60, 0}, inner).x, 10);
}

TEST(WidgetGeometry, FrameBelowTheMarginsKeepsTheMarginsWhole)
{
    RecordingEngine engine;
    Widget* w = ninePatch(engine);
    w->frameSize = Vector2f(10, 50);
    // The raw value may go negative, 10 - 20 = -10; the other getters use it held at zero, so the
    // widget is never narrower than its two margins, 20.
    EXPECT_EQ(w->getRawInnerFrameSize(), Vector2f(-10, 30));
    EXPECT_EQ(w->getInnerFrameSize(), Vector2f(0, 30));
    EXPECT_EQ(w->getLocalSize(), Vector2f(20, 50));
    EXPECT_EQ(w->getSize(), Vector2f(20, 50));
    // A zero middle never divides: points go with one edge or the other.
    EXPECT_FLOAT_EQ(w->undeformPoint({10, 20}, w->node).x, 90);
    // At x 10 the left margin ends and the point belongs to the right one, shifted by the lost 80
    // to 90; at 9 it is still in the left margin and stays.
    EXPECT_FLOAT_EQ(w->undeformPoint({9, 20}, w->node).x, 9);
}

TEST(WidgetGeometry, PositionsAndSizesFollowTheParentWidgetsFrame)
{
    RecordingEngine engine;
    Widget* outer = layWidget(engine, nullptr, u"outer", 100, 50, 400, 300);
    Widget* inner = layWidget(engine, outer->node, u"inner", 30, 20, 60, 40);
    EXPECT_EQ(outer->getPosition(), Vector2f(100, 50));
    EXPECT_EQ(outer->getAbsolutePosition(), Vector2f(100, 50));
    EXPECT_EQ(inner->getPosition(), Vector2f(30, 20));
    // The parent's corner is added, (100, 50) + (30, 20), while getPosition stays relative to the
    // parent.
    EXPECT_EQ(inner->getAbsolutePosition(), Vector2f(130, 70));
    EXPECT_EQ(inner->getFramePositionInParent(), Vector2f(30, 20));

    inner->setPosition({5, 7}, true);
    EXPECT_EQ(inner->getPosition(), Vector2f(5, 7));
    EXPECT_EQ(inner->node->transformation->translation.currentValue(), Vector2f(5, 7));
    inner->setGeometry(1, 2, 80, 10, false);
    EXPECT_EQ(inner->getPosition(), Vector2f(1, 2));
    EXPECT_EQ(inner->getSize(), Vector2f(80, 10));
    EXPECT_EQ(inner->getAbsoluteSize(), Vector2f(80, 10));
}

TEST(WidgetGeometry, ScaledAncestorsScalePositionsAndSizes)
{
    RecordingEngine engine;
    Node* scaled = engine.addNode(nullptr, u"scaled");
    // The value is edited in place, so update must run before the widgets below can see the scale.
    scaled->transformation->deformation.currentValue().scaleXY(2, 2);
    scaled->transformation->update(true);
    Widget* outer = layWidget(engine, scaled, u"outer", 0, 0, 500, 500);
    Widget* w = layWidget(engine, outer->node, u"w", 10, 10, 50, 20);
    EXPECT_EQ(w->getPosition(), Vector2f(20, 20));
    EXPECT_EQ(w->getSize(), Vector2f(100, 40));
    // Positions are given in scaled units and stored unscaled: (40, 60) / 2 = (20, 30).
    w->setPosition({40, 60}, false);
    EXPECT_EQ(w->node->transformation->translation.currentValue(), Vector2f(20, 30));
    // The size goes in unscaled here: the frame keeps (30, 10) and getSize reports it doubled.
    w->setScaledSize(30, 10, false);
    EXPECT_EQ(w->getSize(), Vector2f(60, 20)) << "the size times the parent's x scale";
    EXPECT_EQ(w->frameSize, Vector2f(30, 10));
}

TEST(WidgetGeometry, SetPositionWithoutNotifyHidesTheChangeAndANoOpTouchesNothing)
{
    RecordingEngine engine;
    Widget* w = layWidget(engine, nullptr, u"w", 10, 10, 50, 20);
    Transformation* t = w->node->transformation;
    // Cleared by hand because laying the widget out may have set it; the checks below need to see
    // who sets it next.
    t->changed = false;
    w->setPosition({30, 10}, false);
    EXPECT_EQ(w->getPosition(), Vector2f(30, 10));
    EXPECT_FALSE(t->changed);

    // Asks for notification, but the position is already (30, 10), so the flag set by a real move
    // must stay clear.
    w->setPosition({30, 10}, true);
    EXPECT_FALSE(t->changed) << "already there: not even an update";
    w->setPosition({31, 10}, true);
    EXPECT_TRUE(t->changed);
}

// The notice passes through the plain node to child and stops there, since child itself keeps its
// size and has nothing to tell grandchild. Widgets below a hidden node are not told.
TEST(WidgetGeometry, SizeChangeOfTheMiddleTellsTheNearestWidgetsOnly)
{
    RecordingEngine engine;
    CallLog log;
    LoggingWidget* panel = layLogging(engine, nullptr, log, u"panel", 0, 0, 100, 100);
    Node* plain = engine.addNode(panel->node, u"plain");
    LoggingWidget* child = layLogging(engine, plain, log, u"child", 0, 0, 10, 10);
    layLogging(engine, child->node, log, u"grandchild", 0, 0, 5, 5);
    Node* hidden = engine.addNode(panel->node, u"hidden");
    hidden->flags |= nodeFlagHidden;
    layLogging(engine, hidden, log, u"hiddenChild", 0, 0, 5, 5);

    panel->setSize({140, 90}, true);
    // The first pair is the change of position and the second that of the middle: 140 - 100 = 40
    // and 90 - 100 = -10. Children are told before the panel's own resized.
    EXPECT_EQ(log, (CallLog{"child parentResized 0,0 40,-10", "panel resized"}));
    EXPECT_TRUE(panel->changed);

    // Below the margins' total the middle stays at zero: nothing to tell.
    log.clear();
    panel->bind({0, 0}, {100, 100}, {10, 10}, {80, 80}, Matrix{});
    // Brings the middle down to zero, since 15 is less than the margins' 20. The step to 12 then
    // changes the frame but not the middle, so the child hears nothing.
    panel->setSize({15, 100}, true);
    log.clear();
    panel->changed = false;
    panel->setSize({12, 100}, true);
    EXPECT_EQ(log, (CallLog{"panel resized"}));
    EXPECT_FALSE(panel->changed);
}

// The panel grows by (40, 30). Alignment 1 moves a widget by the full growth, 150 to 190 across or
// 70 to 100 down; alignment 2 by half of it, 90 to 110; the default leaves it in place.
TEST(WidgetGeometry, ParentGrowthMovesAlignedChildren)
{
    RecordingEngine engine;
    Widget* panel = layWidget(engine, nullptr, u"panel", 0, 0, 200, 100);
    Widget* right = layWidget(engine, panel->node, u"right", 150, 10, 20, 20);
    right->horizontalAlignment = 1;
    Widget* centre = layWidget(engine, panel->node, u"centre", 90, 10, 20, 20);
    centre->horizontalAlignment = 2;
    Widget* wide = layWidget(engine, panel->node, u"wide", 10, 40, 100, 20);
    // Takes the growth as width, 100 to 140, and so must not also move by it, though the alignment
    // set next would ask for that.
    wide->flags |= widgetFlagFollowWidth;
    wide->horizontalAlignment = 1;
    Widget* bottom = layWidget(engine, panel->node, u"bottom", 10, 70, 20, 20);
    bottom->verticalAlignment = 1;
    Widget* left = layWidget(engine, panel->node, u"left", 10, 10, 20, 20);

    panel->setSize({240, 130}, true);
    EXPECT_EQ(right->getPosition(), Vector2f(190, 10));
    EXPECT_EQ(centre->getPosition(), Vector2f(110, 10));
    EXPECT_EQ(wide->getPosition(), Vector2f(10, 40)) << "following the width ignores alignment";
    EXPECT_EQ(wide->getSize(), Vector2f(140, 20));
    EXPECT_EQ(bottom->getPosition(), Vector2f(10, 100));
    EXPECT_EQ(left->getPosition(), Vector2f(10, 10));
}

// Content taller than the area may lie between 200 - height and 0: for 300 that is -100 to 0, so
// -150 is pulled to -100, 20 to 0, and -50 stays. Content that fits goes to 0 from either side.
TEST(WidgetGeometry, ClampToParentKeepsContentBetweenTheFarEdges)
{
    RecordingEngine engine;
    Widget* area = layWidget(engine, nullptr, u"area", 0, 0, 100, 200);
    const struct {
        float height, y, clamped;
    } cases[] = {{300, -150, -100}, {300, 20, 0}, {300, -50, -50}, {150, -40, 0}, {150, 30, 0}};
    for (const auto& c : cases) {
        Widget* content = layWidget(engine, area->node, u"content", 0, c.y, 100, c.height);
        content->clampToParent();
        EXPECT_EQ(content->getY(), c.clamped) << c.height << " at " << c.y;
        // Removed so that the next case starts with an empty area again.
        engine.destroyNode(content->node);
    }
}

TEST(WidgetGeometry, OnlyTopLevelWidgetsFollowTheViewport)
{
    RecordingEngine engine;
    CallLog log;
    engine.setViewport(0, 0, 1000, 800, false);
    LoggingWidget* top = layLogging(engine, nullptr, log, u"top", 0, 0, 100, 100);
    layLogging(engine, top->node, log, u"nested", 0, 0, 10, 10);
    engine.refreshLayout();
    log.clear();
    engine.setViewport(0, 0, 1200, 800, true);
    // Only the growth of 200 across is passed on. As top keeps its size, nothing reaches nested
    // through it either.
    EXPECT_EQ(log, (CallLog{"top parentResized 0,0 200,0"}));
    EXPECT_EQ(top->viewportSize, Vector2i(1200, 800));
}

TEST(WidgetGeometry, CaptionReachesCaptionTextNodesUnlessEmpty)
{
    RecordingEngine engine;
    Widget* w = layWidget(engine, nullptr, u"w", 0, 0, 10, 10);
    auto* text = new CountingTextShape(&engine, u"old");
    engine.addNode(engine.addNode(w->node, u"deep"), u"caption", text);
    w->setCaption(u"", true);
    EXPECT_EQ(text->text(), u"old");
    // With false the caption changes without being written to the text nodes, which is why the old
    // text remains until the call with true.
    w->setCaption(u"Play", false);
    EXPECT_EQ(text->text(), u"old");
    w->setCaption(u"Play", true);
    EXPECT_EQ(text->text(), u"Play");
}

// A widget is hit through any shape in its subtree that no other widget owns. At 65 the mouse is
// on part, outside w's own box of 50 but still w's; 85 belongs to other, and 75 falls in the gap
// between 70 and 80.
TEST(WidgetGeometry, HitTestFollowsShapesClippingAndOtherWidgets)
{
    RecordingEngine engine;
    Widget* w = layWidget(engine, nullptr, u"w", 0, 0, 50, 50);
    Node* part = boxNode(engine, w->node, u"part", 60, 0, 10, 10);
    Widget* other = layWidget(engine, w->node, u"other", 80, 0, 10, 10);
    const struct {
        Vector2f mouse;
        bool hit;
    } cases[] = {{{10, 10}, true}, {{65, 5}, true}, {{85, 5}, false}, {{75, 5}, false}};
    for (const auto& c : cases) {
        // Set directly instead of through mouseMove, so the hit test is asked alone, without any
        // events.
        engine.mousePosition = c.mouse;
        EXPECT_EQ(w->isMouseOver(), c.hit) << c.mouse.x;
    }
    engine.mousePosition = Vector2f(65, 5);
    w->node->display->clipping.currentValue() = 1;
    EXPECT_FALSE(w->isMouseOver()) << "a clipping node hides what lies outside it";
    (void)part;
    (void)other;
}

TEST(WidgetGeometry, ReplacingAWidgetKeepsTheOldFrameAsDesign)
{
    RecordingEngine engine;
    Widget* old = ninePatch(engine);
    old->frameSize = Vector2f(200, 50);
    // Fetched before the replacement, as old must not be used once createWidget has put another
    // widget on its node.
    Node* n = old->node;
    Widget* fresh = engine.createWidget(n, u"fresh");
    EXPECT_EQ(n->widget, fresh);
    EXPECT_EQ(engine.widgets.size(), 1u);
    // The stretched frame of 200 becomes the new design, with the margins kept at 10 and the
    // middle at 200 - 20 = 180, so what is on screen starts out unstretched in the new widget.
    EXPECT_EQ(fresh->bindSize, Vector2f(200, 50));
    EXPECT_EQ(fresh->innerBindPos, Vector2f(10, 10));
    EXPECT_EQ(fresh->innerBindSize, Vector2f(180, 30));
}

TEST(WidgetGeometry, SingularBindMatrixKeepsItAsItsOwnInverse)
{
    RecordingEngine engine;
    Widget* w = engine.createWidget(engine.addNode(nullptr, u"n"), u"w");
    Matrix flat;
    // A zero x scale makes the determinant zero, so there is no inverse: bind reports false and
    // stores the matrix itself in its place.
    flat.scaleXY(0, 1);
    EXPECT_FALSE(w->bind({0, 0}, {1, 1}, {0, 0}, {1, 1}, flat));
    EXPECT_EQ(w->inverseBindMatrix, flat);
}
