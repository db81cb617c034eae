/*
 * Builds small trees through the engine and checks the links between nodes, the sharing of
 * keyables and the copying of whole branches. A node holds a transformation, a display and perhaps
 * a shape; several nodes may point to one keyable, whose users decide how long it lives. Tests
 * therefore compare pointers to tell sharing from copying, and counts in the engine to see a
 * release. Hidden nodes need care, as some walks enter them and others pass them by.
 */
#include "../recording_engine.h"

#include <gtest/gtest.h>

using namespace quoral;

// Adding a child a second time moves it to the end, so adding b, already last, changes nothing,
// while adding a turns {a, b} into {b, a}. Adding it to another node also unlinks it from the old
// parent.
TEST(NodeTree, AddChildAppendsOrMovesToTheEnd)
{
    RecordingEngine engine;
    Node* p = engine.addNode(nullptr, u"p");
    Node* a = engine.addNode(p, u"a");
    Node* b = engine.addNode(p, u"b");
    p->addChild(b);
    EXPECT_EQ(p->children, (std::vector<Node*>{a, b}));
    p->addChild(a);
    EXPECT_EQ(p->children, (std::vector<Node*>{b, a}));

    Node* q = engine.addNode(nullptr, u"q");
    q->addChild(a);
    EXPECT_EQ(p->children, (std::vector<Node*>{b}));
    EXPECT_EQ(a->parent, q);
    p->removeChild(a);
    EXPECT_EQ(a->parent, q) << "a child the node does not have is ignored";
}

// A link that makes a node its own ancestor is refused; the tree is left
// as it was, so destroying it later ends.
TEST(NodeTree, LinksThatWouldMakeACycleAreRefused)
{
    RecordingEngine engine;
    Node* top = engine.addNode(nullptr, u"top");
    Node* middle = engine.addNode(top, u"middle");
    Node* bottom = engine.addNode(middle, u"bottom");

    EXPECT_EQ(bottom->addChild(top), nullptr);
    EXPECT_EQ(top->addChild(top), nullptr);
    EXPECT_EQ(top->parent, engine.root);
    top->setParent(bottom);
    EXPECT_EQ(top->parent, engine.root);
    EXPECT_EQ(bottom->children.size(), 0u);

    // A direct child may become the parent: the two swap places.
    middle->setParent(bottom);
    EXPECT_EQ(middle->parent, bottom);
    // The swap does not hand bottom its former grandparent: bottom ends without a parent, outside
    // the root's tree, and top loses middle. That is why top can go below middle next without
    // closing a loop.
    EXPECT_EQ(bottom->parent, nullptr);
    EXPECT_TRUE(top->children.empty());
    top->setParent(middle);
    EXPECT_EQ(top->parent, middle);

    engine.destroyNode(bottom);
    EXPECT_EQ(engine.nodes.size(), 3u);
}

TEST(NodeTree, SetParentSwapsWithAChild)
{
    RecordingEngine engine;
    Node* a = engine.addNode(nullptr, u"a");
    Node* b = engine.addNode(a, u"b");
    a->setParent(b);
    EXPECT_EQ(a->parent, b);
    EXPECT_EQ(b->parent, nullptr);
    EXPECT_EQ(b->children, (std::vector<Node*>{a}));
    EXPECT_TRUE(a->isWithin(b));
    EXPECT_TRUE(a->isWithin(a));
    EXPECT_FALSE(b->isWithin(a));
}

TEST(NodeTree, FindSearchesHiddenNodesAndItselfFirst)
{
    RecordingEngine engine;
    Node* top = engine.addNode(nullptr, u"x");
    Node* hidden = engine.addNode(top, u"hidden");
    hidden->flags |= nodeFlagHidden;
    Node* inner = engine.addNode(hidden, u"x");
    Node* last = engine.addNode(top, u"x");

    EXPECT_EQ(top->find(u"x"), top);
    EXPECT_EQ(top->find(u"hidden"), hidden);
    EXPECT_EQ(hidden->find(u"x"), inner);
    EXPECT_EQ(top->find(u"X"), nullptr);
    std::vector<Node*> all;
    // The walk goes depth first, a node before its children: inner lies below the first child and
    // so comes before last, though it is one level deeper.
    top->findAll(all, u"x");
    EXPECT_EQ(all, (std::vector<Node*>{top, inner, last}));
}

TEST(NodeTree, KeyableSettersShareAndReleaseThroughUsers)
{
    RecordingEngine engine;
    Node* a = engine.addNode(nullptr, u"a");
    Node* b = engine.addNode(nullptr, u"b");
    // Dangles after setDisplay, which destroys b's display along with its last user, so it must
    // not be followed from there on.
    Display* own = b->display;
    const size_t displays = engine.displays.size();

    b->setDisplay(a->display);
    EXPECT_EQ(engine.displays.size(), displays - 1) << "b was the only user of its display";
    EXPECT_EQ(a->display->users, (NodeSet{a, b}));
    (void)own;

    b->makeDisplayUnique();
    EXPECT_NE(b->display, a->display);
    EXPECT_EQ(a->display->users, NodeSet{a});
    EXPECT_EQ(b->display->users, NodeSet{b});

    b->setShape(new BoxShape(&engine, {0, 0}, {1, 1}));
    a->setShape(b->shape);
    // a still uses the shape, so it survives this release; dropping it from a as well leaves no
    // user and removes it from the engine.
    b->setShape(nullptr);
    EXPECT_EQ(engine.shapes.size(), 1u);
    a->setShape(nullptr);
    EXPECT_TRUE(engine.shapes.empty());
}

TEST(NodeTree, MakeUniqueSkipsHiddenAndSourceChildren)
{
    RecordingEngine engine;
    Display* shared = engine.createDisplay(u"shared");
    Node* top = engine.createNode(nullptr, nullptr, shared, engine.root, u"top");
    Node* plain = engine.createNode(nullptr, nullptr, shared, top, u"plain");
    Node* hidden = engine.createNode(nullptr, nullptr, shared, top, u"hidden");
    Node* source = engine.createNode(nullptr, nullptr, shared, top, u"source");
    hidden->flags = nodeFlagHidden;
    source->flags = nodeFlagSource;

    top->makeUnique();
    EXPECT_NE(top->display, shared);
    EXPECT_NE(plain->display, shared);
    EXPECT_EQ(hidden->display, shared);
    EXPECT_EQ(source->display, shared);
}

TEST(NodeTree, CloneSharesKeyablesAndLeavesHiddenChildrenOut)
{
    RecordingEngine engine;
    Node* source = engine.addNode(nullptr, u"source");
    Node* shown = engine.addNode(source, u"shown");
    Node* hidden = engine.addNode(source, u"hidden");
    hidden->flags = nodeFlagHidden;
    source->flags = nodeFlagRenderCache;
    source->setVariable("k", "v");
    engine.createWidget(source, u"w");

    Node* copy = source->clone(engine.root);
    ASSERT_EQ(copy->children.size(), 1u);
    EXPECT_EQ(copy->children[0]->name, u"shown");
    EXPECT_EQ(copy->children[0]->display, shown->display);
    EXPECT_EQ(copy->flags, nodeFlagRenderCache);
    EXPECT_EQ(copy->variables.at("k"), "v");
    ASSERT_NE(copy->widget, nullptr);
    EXPECT_NE(copy->widget, source->widget);

    // Visibility is kept in the display, which the clone shares, so hiding the copy hides its
    // source too. makeDisplayUnique has to come before a change meant for the copy alone.
    copy->setVisible(false);
    EXPECT_FALSE(source->isVisible()) << "the display is shared";
    copy->makeDisplayUnique();
    copy->setVisible(true);
    EXPECT_FALSE(source->isVisible());
    EXPECT_TRUE(copy->isVisible());
}

// A copy placed inside its own source is made once, not again and again.
TEST(NodeTree, CloneIntoItsOwnSubtreeEnds)
{
    RecordingEngine engine;
    Node* source = engine.addNode(nullptr, u"source");
    engine.addNode(source, u"child");
    // The copy covers the children source had before the copy was linked in, child alone, so copy
    // has 1 and source then has 2. deepCopy afterwards finds both child and copy and takes both.
    Node* copy = source->clone(source);
    EXPECT_EQ(source->children.size(), 2u);
    EXPECT_EQ(copy->children.size(), 1u);
    Node* deep = source->deepCopy(source);
    EXPECT_EQ(deep->children.size(), 2u) << "the first copy was already a child";
}

TEST(NodeTree, DeepCopyCopiesKeyablesAndFollowsTheParentWidget)
{
    RecordingEngine engine;
    Node* panel = engine.addNode(nullptr, u"panel");
    Widget* w = engine.createWidget(panel, u"w");
    panel->refreshWidgets();
    Node* source = engine.addNode(nullptr, u"source", new BoxShape(&engine, {0, 0}, {1, 1}));
    source->transformation->translation.currentValue() = Vector2f(3, 4);
    source->transformation->update(true);

    Node* copy = source->deepCopy(panel);
    EXPECT_NE(copy->transformation, source->transformation);
    EXPECT_NE(copy->display, source->display);
    ASSERT_NE(copy->shape, nullptr);
    EXPECT_NE(copy->shape, source->shape);
    EXPECT_EQ(copy->transformation->matrix.m[12], 3.0f);
    EXPECT_EQ(copy->inputWidget, w);
    // BoxShape::clone makes a fresh shape whose counter starts at 0, so the 1 is a rebuild done in
    // the course of deepCopy.
    EXPECT_EQ(static_cast<BoxShape*>(copy->shape)->rebuilds, 1) << "rebuilt to follow the widget";
    EXPECT_EQ(static_cast<BoxShape*>(source->shape)->rebuilds, 0);
}

TEST(NodeTree, SequencesReachEveryKeyableAndReportTheirLength)
{
    RecordingEngine engine;
    Node* top = engine.addNode(nullptr, u"top");
    Node* child = engine.addNode(top, u"child");
    Node* hidden = engine.addNode(top, u"hidden");
    hidden->flags = nodeFlagHidden;
    auto key = [](Node* n, int32_t time) {
        // insertKey takes the index of a value, and 2 means the black pushed here only as long as
        // the attribute starts with two values. Both keys use it, so the nodes differ just in the
        // length of their sequences.
        n->display->fill.values.push_back(Vector4f(0, 0, 0, 1));
        KeySequence* s = n->display->fill.addSequence(u"fade");
        s->insertKey(2, 0, 0);
        s->insertKey(2, time, 0);
    };
    key(child, 300);
    key(hidden, 900);
    key(top, 200);

    // The longer of top's 200 and child's 300 counts; hidden's 900 is passed over.
    EXPECT_EQ(top->getSequenceLength(u"fade"), 300) << "hidden nodes count nothing";
    EXPECT_EQ(top->getSequenceLength(u"none"), 0);
    top->setSequence(u"fade", 0);
    EXPECT_TRUE(hidden->display->playing) << "setSequence reaches hidden nodes";
    EXPECT_TRUE(top->isPlaying());
    top->setFrame(top->getSequenceLength(u"fade"));
    EXPECT_EQ(child->display->fill.currentValue(), Vector4f(0, 0, 0, 1));
    top->resetSequences();
    EXPECT_FALSE(top->isPlaying());
    EXPECT_TRUE(hidden->display->playing) << "reset leaves hidden nodes";
}

TEST(NodeTree, SetFrameStepsASharedKeyableOnceAndStopsAtInvisibleNodes)
{
    RecordingEngine engine;
    Node* top = engine.addNode(nullptr, u"top");
    Node* a = engine.addNode(top, u"a");
    Node* b = engine.createNode(a->transformation, nullptr, nullptr, top, u"b");
    Node* off = engine.addNode(top, u"off");
    Node* below = engine.addNode(off, u"below");
    off->setVisible(false);
    Widget* w = engine.createWidget(top, u"w");

    Transformation* t = a->transformation;
    t->translation.values.push_back(Vector2f(1, 0));
    KeySequence* s = t->translation.addSequence(u"s");
    s->insertKey(2, 0, 0);
    s->insertKey(1, 100, 0);
    t->setSequence(u"s", 0);
    // a and b share t, and the advanced mark on it records that this pass has stepped it. The same
    // walk hands inputWidget down from top, which shows how far it got.
    top->setFrame(50);
    EXPECT_TRUE(t->advanced);
    EXPECT_EQ(b->inputWidget, w);
    EXPECT_EQ(below->inputWidget, nullptr) << "the pass stops at the invisible node";
    // The flag works from above the invisible node: set on top, it lets the walk go through off to
    // below.
    top->flags |= nodeFlagAnimateHiddenChildren;
    top->setFrame(50);
    EXPECT_EQ(below->inputWidget, w);
}

TEST(NodeTree, VariablesKeepTheOrderTheyWereFirstSet)
{
    RecordingEngine engine;
    Node* n = engine.addNode(nullptr, u"n");
    n->setVariable("b", "1");
    n->setVariable("a", "2");
    // Names and values are kept apart: setting b again replaces its value in variables and adds no
    // second entry to variableNames.
    n->setVariable("b", "3");
    EXPECT_EQ(n->variableNames, (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(n->variables.at("b"), "3");
}

TEST(NodeTree, InputAndPickFlags)
{
    RecordingEngine engine;
    Node* top = engine.addNode(nullptr, u"top");
    Node* child = engine.addNode(top, u"child");
    top->setInputEnabledRecursive(false);
    EXPECT_TRUE(child->flags & nodeFlagNoInput);
    top->setInputEnabledRecursive(true);
    // Comparing the whole field with 0 also shows that no other bit was left behind.
    // setUnpickable, in contrast, stays on the node it is called on.
    EXPECT_EQ(child->flags, 0u);
    top->setUnpickable(true);
    EXPECT_EQ(top->flags, nodeFlagUnpickable);
    EXPECT_EQ(child->flags, 0u);
    top->setUnpickable(false);
    EXPECT_EQ(top->flags, 0u);
}
