#include "widget_fixture.h"

#include <gtest/gtest.h>

using namespace quoral;

namespace {

// Two panels of one name, the first hidden: both count, the widget ends
// under the second and takes that panel's widget's size at its corner.
TEST(InsertWidget, EveryMatchCountsAndTheLastKeepsTheWidgetFitted)
{
    RecordingEngine engine;
    Widget* first = layWidget(engine, nullptr, u"panel", 10, 10, 100, 50);
    Widget* second = layWidget(engine, nullptr, u"panel", 200, 40, 300, 120);
    first->node->flags |= nodeFlagHidden;
    Widget* screen = layWidget(engine, nullptr, u"screen", 7, 9, 20, 20);

    EXPECT_EQ(engine.root->insertWidget(u"panel", screen, true), 2);
    EXPECT_EQ(screen->node->parent, second->node);
    EXPECT_EQ(second->node->children.back(), screen->node);
    EXPECT_TRUE(first->node->children.empty()) << "moved on from the first match";
    EXPECT_EQ(screen->getPosition(), Vector2f(0, 0));
    EXPECT_EQ(screen->getSize(), second->getSize());
}

// Without fit the frame stays; a name nobody has moves nothing.
TEST(InsertWidget, WithoutFitOrMatchTheFrameAndPlaceStay)
{
    RecordingEngine engine;
    Node* holder = engine.addNode(nullptr, u"holder"); // no widget of its own
    Widget* screen = layWidget(engine, nullptr, u"screen", 7, 9, 20, 30);
    Node* before = screen->node->parent;

    EXPECT_EQ(engine.root->insertWidget(u"nobody", screen, true), 0);
    EXPECT_EQ(screen->node->parent, before);
    EXPECT_EQ(engine.root->insertWidget(u"holder", screen, true), 1);
    EXPECT_EQ(screen->node->parent, holder);
    EXPECT_EQ(screen->getSize(), Vector2f(20, 30)) << "a match without a widget gives no size";
    EXPECT_EQ(engine.root->insertWidget(u"screen", screen, false), 1) << "its own node counts";
    EXPECT_EQ(screen->node->parent, holder) << "but cannot hold itself";
}

// The search looks into the inserted subtree too: a match there counts
// and is refused as a parent, so the tree stays a tree.
TEST(InsertWidget, AMatchInsideTheInsertedWidgetIsCountedButRefused)
{
    RecordingEngine engine;
    Node* panel = engine.addNode(nullptr, u"panel");
    Widget* screen = layWidget(engine, nullptr, u"screen", 0, 0, 20, 20);
    Node* inner = engine.addNode(screen->node, u"panel");

    EXPECT_EQ(engine.root->insertWidget(u"panel", screen, false), 2);
    EXPECT_EQ(screen->node->parent, panel);
    EXPECT_EQ(inner->parent, screen->node);
    EXPECT_TRUE(inner->children.empty());
}

// The inserted widget stands before a subtree that holds a match: moving it
// there shortens the list being searched, and the match after that subtree
// must still be found.
TEST(InsertWidget, TheSiblingAfterTheSubtreeThatTookTheWidgetIsSearched)
{
    RecordingEngine engine;
    Widget* screen = layWidget(engine, nullptr, u"screen", 0, 0, 20, 20);
    Node* box = engine.addNode(nullptr, u"box");
    Node* inner = engine.addNode(box, u"panel");
    Node* after = engine.addNode(nullptr, u"panel");
    ASSERT_EQ(screen->node->parent, engine.root);

    EXPECT_EQ(engine.root->insertWidget(u"panel", screen, false), 2);
    EXPECT_EQ(screen->node->parent, after);
    EXPECT_TRUE(inner->children.empty());
}

} // namespace
