/*
 * Covers the geometry of nodes: bounding boxes of subtrees, composed world matrices and the search
 * for the node under a point. Scenes are built from BoxShape nodes whose translation is set with
 * moveTo, so expected values can be added up by hand. Bounds and picking obey the same node state,
 * such as hiding and clipping, but apply it differently: clipping cuts the box down to the node's
 * own shape, and admits a pick only where that shape is hit.
 */
#include "../recording_engine.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quoral;

TEST(NodeBounds, EmptyNodeIsItsTranslation)
{
    RecordingEngine engine;
    Node* n = engine.addNode(nullptr, u"n");
    moveTo(n, 7, -3);
    EXPECT_EQ(n->getBoundsMin(0), Vector2f(7, -3));
    EXPECT_EQ(n->getBoundsMax(0), Vector2f(7, -3));
}

TEST(NodeBounds, ChildrenWidenTheBoxUnlessClippedOrHidden)
{
    RecordingEngine engine;
    Node* top = engine.addNode(nullptr, u"top", new BoxShape(&engine, {0, 0}, {10, 10}));
    moveTo(top, 100, 0);
    Node* far = engine.addNode(top, u"far", new BoxShape(&engine, {0, 0}, {5, 5}));
    moveTo(far, 20, 30);
    // If it were counted, this box would pull the lower corner to (100 − 50, 0 − 50) = (50, −50).
    Node* hidden = engine.addNode(top, u"hidden", new BoxShape(&engine, {-50, -50}, {0, 0}));
    hidden->flags = nodeFlagHidden;
    Node* empty = engine.addNode(top, u"empty");
    // Lies at x = 100 − 40 = 60, left of the other boxes, so counting its point would move the
    // lower corner.
    moveTo(empty, -40, 0);
    // The widget is what makes "far" drop out under option 1; its shape and place stay the same.
    engine.createWidget(far, u"w");

    EXPECT_EQ(top->getBoundsMin(0), Vector2f(100, 0));
    // The far corner adds the parent's place, the child's place and the child's size: 100 + 20 + 5
    // = 125 and 0 + 30 + 5 = 35.
    EXPECT_EQ(top->getBoundsMax(0), Vector2f(125, 35)) << "an empty child (a point) adds nothing";
    EXPECT_EQ(top->getBoundsMax(1), Vector2f(110, 10)) << "option 1 leaves widget children out";

    Vector2f lower, upper;
    ASSERT_TRUE(top->getBounds(lower, upper));
    EXPECT_EQ(lower, Vector2f(100, 0));
    EXPECT_EQ(upper, Vector2f(125, 35));

    // Children of a clipping node cannot show outside its shape, so the box falls back to the
    // node's own 10 × 10.
    top->display->clipping.currentValue() = 1;
    EXPECT_EQ(top->getBoundsMax(0), Vector2f(110, 10));
    ASSERT_TRUE(top->getBounds(lower, upper));
    EXPECT_EQ(upper, Vector2f(110, 10));
}

TEST(NodeBounds, BlurGrowsTheBox)
{
    RecordingEngine engine;
    Node* n = engine.addNode(nullptr, u"n", new BoxShape(&engine, {0, 0}, {10, 10}));
    n->display->blurRadius.currentValue() = 2;
    EXPECT_EQ(n->getBoundsMax(0), Vector2f(10, 10)) << "blur needs its flag";
    n->display->flags = 1;
    // Under the identity the margin is 0.5 × (1 + 1) × 2 = 2 on each side.
    EXPECT_EQ(n->getBoundsMin(0), Vector2f(-2, -2));
    EXPECT_EQ(n->getBoundsMax(0), Vector2f(12, 12));

    engine.currentMatrix.scaleXY(2, 2);
    Vector2f lower, upper;
    ASSERT_TRUE(n->getScreenBounds(lower, upper));
    // The margin is measured on screen (2 × 0.5 × (2 + 2)) and added in the
    // node's own units before the box is mapped.
    EXPECT_EQ(lower, Vector2f(-8, -8));
    // The margin of 4 makes the box (−4, −4) to (14, 14), which the scale of 2 maps to (−8, −8)
    // and (28, 28).
    EXPECT_EQ(upper, Vector2f(28, 28));
}

TEST(NodeBounds, NothingWithExtentHasNoBounds)
{
    RecordingEngine engine;
    Node* top = engine.addNode(nullptr, u"top");
    engine.addNode(top, u"child");
    Vector2f lower(9, 9), upper(9, 9);
    // An empty node still answers getBoundsMin with its translation; getBounds instead returns
    // false when nothing in the subtree has an extent.
    EXPECT_FALSE(top->getBounds(lower, upper));
    EXPECT_FALSE(top->getBoundsUnder(lower, upper, Matrix{}));
}

TEST(NodeMatrices, WorldMatricesComposeAndInvert)
{
    RecordingEngine engine;
    Node* parent = engine.addNode(nullptr, u"p");
    Node* child = engine.addNode(parent, u"c");
    moveTo(parent, 10, 0);
    parent->transformation->rotation.currentValue() = Vector3f(0, 0, 90);
    parent->transformation->update(true);
    moveTo(child, 5, 0);

    Matrix world = child->getWorldMatrix();
    // The parent's quarter turn takes the child's (5, 0) to (0, 5), and its translation then adds
    // (10, 0).
    EXPECT_NEAR(world.m[12], 10.0f, 1e-5f);
    EXPECT_NEAR(world.m[13], 5.0f, 1e-5f);
    Matrix product = world;
    product.multiply(child->getInverseWorldMatrix());
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(product.m[i], Matrix{}.m[i], 1e-5f);

    // The position is meant in world space: to land on (10, 8) the child needs a local translation
    // of (8, 0), since the parent turns and shifts it.
    child->setPosition(Vector2f(10, 8), Vector2f(0, 0));
    Matrix moved = child->getWorldMatrix();
    EXPECT_NEAR(moved.m[12], 10.0f, 1e-5f);
    EXPECT_NEAR(moved.m[13], 8.0f, 1e-5f);
}

TEST(NodeMatrices, SetPositionSubtractsThePivotAndSkipsNoChange)
{
    RecordingEngine engine;
    Node* n = engine.addNode(nullptr, u"n");
    n->transformation->pivot.currentValue() = Vector2f(2, 3);
    n->setPositionXY(10, 10, 1, 1);
    // The offset is added and the pivot taken off: 10 + 1 − 2 = 9 and 10 + 1 − 3 = 8.
    EXPECT_EQ(n->transformation->translation.currentValue(), Vector2f(9, 8));
    // Cleared so that the repeated call, which arrives at the same translation, can be seen to
    // leave the node unmarked.
    n->transformation->changed = false;
    n->setPositionXY(10, 10, 1, 1);
    EXPECT_FALSE(n->transformation->changed);
}

namespace {

// Two boxes that overlap from (50, 50) to (100, 100), with front added last and so on top. The
// engine has to be declared first, because the initialisers of the nodes use it.
struct PickScene {
    RecordingEngine engine;
    Node* back = engine.addNode(nullptr, u"back", new BoxShape(&engine, {0, 0}, {100, 100}));
    Node* front = engine.addNode(nullptr, u"front", new BoxShape(&engine, {50, 50}, {100, 100}));
};

} // namespace

TEST(NodePick, TopmostChildUnderThePointWins)
{
    PickScene s;
    EXPECT_EQ(s.engine.root->pick({75, 75}), s.front);
    EXPECT_EQ(s.engine.root->pick({25, 25}), s.back);
    EXPECT_EQ(s.engine.root->pick({150, 25}), nullptr);
    s.front->setVisible(false);
    EXPECT_EQ(s.engine.root->pick({75, 75}), s.back);
    // Made visible again first, so that the flag alone is what hides the node in the next pick.
    s.front->setVisible(true);
    s.front->flags = nodeFlagHidden;
    EXPECT_EQ(s.engine.root->pick({75, 75}), s.back);
}

TEST(NodePick, NoInputNodeYieldsItsHitDescendantButNeverItself)
{
    PickScene s;
    Node* inner = s.engine.addNode(s.front, u"inner", new BoxShape(&s.engine, {60, 60}, {70, 70}));
    // The flag affects only the node itself: its children are still searched, and a miss lets the
    // search go on to what lies behind.
    s.front->flags = nodeFlagNoInput;
    EXPECT_EQ(s.engine.root->pick({65, 65}), inner);
    EXPECT_EQ(s.front->pick({90, 90}), nullptr);
    EXPECT_EQ(s.engine.root->pick({90, 90}), s.back) << "the pick goes on below it";
}

TEST(NodePick, UnpickableNodeHidesItsWholeSubtree)
{
    PickScene s;
    s.engine.addNode(s.front, u"inner", new BoxShape(&s.engine, {60, 60}, {70, 70}));
    s.front->setUnpickable(true);
    // The point lies in "inner" too, but unlike with the no-input flag the children are not
    // searched at all.
    EXPECT_EQ(s.engine.root->pick({65, 65}), s.back);
}

TEST(NodePick, ClippingNodeAdmitsPicksOnlyInsideItsShape)
{
    PickScene s;
    // Larger than its clipping parent, so (25, 25) and (150, 150) lie in this box but outside the
    // parent's shape, and the child cannot be picked there.
    Node* wide = s.engine.addNode(s.front, u"wide", new BoxShape(&s.engine, {0, 0}, {200, 200}));
    s.front->display->clipping.currentValue() = 1;
    EXPECT_EQ(s.engine.root->pick({75, 75}), wide);
    EXPECT_EQ(s.engine.root->pick({150, 150}), nullptr);
    EXPECT_EQ(s.engine.root->pick({25, 25}), s.back);
}

TEST(NodePick, PointsAreMappedIntoTheNodeSpace)
{
    PickScene s;
    moveTo(s.front, 200, 0);
    // Taking off the translation gives (75, 75) in the node's own space, inside its box. The
    // untranslated point (75, 75) becomes (−125, 75) and misses it.
    EXPECT_EQ(s.engine.root->pick({275, 75}), s.front);
    EXPECT_EQ(s.engine.root->pick({75, 75}), s.back);
    // Maps to (60, 60) in front's space, and x = 260 is well outside back.
    s.engine.mouseMove(260, 60);
    EXPECT_TRUE(s.front->isMouseOver());
    EXPECT_FALSE(s.back->isMouseOver());
}
