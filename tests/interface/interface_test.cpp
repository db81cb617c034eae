/*
 * Checks parts of the interface that work without a game and without building the scenes: its
 * initial state, text nodes, the collecting of text shapes, screen points and the spin of items.
 * Nodes are made by hand on a RecordingEngine, and createTextNode works through the parent node it
 * is given, so the interface itself is not tied to an engine here. The tests share no state.
 */
#include "interface/interface.h"

#include "quoral/keyables/transformation.h"
#include "quoral/shapes/text_shape.h"
#include "tests/quoral/recording_engine.h"

#include <gtest/gtest.h>

namespace {

using quoral::Node;
using quoral::TextShape;
using quoral::Vector2f;
using zarn::Interface;

TEST(Interface, ConstructsWithItsDefaultsAndEmptyContainers)
{
    Interface face(nullptr);
    EXPECT_EQ(face.guiScale, 1.0f);
    EXPECT_EQ(face.selectedCharacter, -1);
    EXPECT_FALSE(face.selectedLand.has_value());
    EXPECT_TRUE(face.worldRowIndices.empty());
    EXPECT_TRUE(face.worldRowNodes.empty());
    EXPECT_TRUE(face.worldRows.empty());
    EXPECT_TRUE(face.screenPoints.empty());
    EXPECT_TRUE(face.characterRows.empty());
    EXPECT_TRUE(face.effectIcons.empty());
    EXPECT_TRUE(face.speechBubbles.empty());
    EXPECT_EQ(face.characterListVelocity, 0.0f);
    EXPECT_EQ(face.worldListVelocity, 0.0f);
    EXPECT_EQ(face.smoothedMouseY, 0.0f);
    EXPECT_FALSE(face.showOnlineWorlds);
    EXPECT_FALSE(face.menuBarOpen);
    EXPECT_FALSE(face.worldMapOpen);
    EXPECT_FALSE(face.mapOpenedByObject);
    EXPECT_EQ(face.lastWindow, 0);
    EXPECT_EQ(face.hudRoot, nullptr) << "nodes wait for init";
    EXPECT_EQ(face.chatWidget, nullptr);
    EXPECT_EQ(face.markerIcons[45], nullptr);
}

// Two layers of the same text: the outlined one returned, the plain fill
// hung under it, both in the interface font.
TEST(Interface, CreateTextNodeMakesAnOutlineLayerWithAFillLayerOverIt)
{
    RecordingEngine engine;
    Node* parent = engine.addNode(nullptr, u"panel");
    Interface face(nullptr);
    // The last argument, 3, comes back twice: as the line spacing of both layers, which keeps
    // their lines on top of each other, and as the stroke radius of the outline alone.
    Node* text = face.createTextNode(u"Gold: 12", u"gold", parent, 0x2, 12, 3);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(parent->children, std::vector<Node*>{text});
    ASSERT_EQ(text->children.size(), 1u);
    Node* fillNode = text->children[0];
    EXPECT_EQ(text->name, u"gold");
    EXPECT_EQ(fillNode->name, u"gold");

    // The cast gives null for a missing shape or one of another kind, so both are asserted before
    // use.
    auto* outline = dynamic_cast<TextShape*>(text->shape);
    auto* fill = dynamic_cast<TextShape*>(fillNode->shape);
    ASSERT_TRUE(outline && fill);
    for (TextShape* layer : {outline, fill}) {
        EXPECT_EQ(layer->text(), u"Gold: 12");
        EXPECT_EQ(layer->fontName, u"resource1.dat");
        EXPECT_EQ(layer->pixelSize, 12.0f);
        EXPECT_EQ(layer->lineSpacing, 3.0f);
        EXPECT_EQ(layer->flags, 0x2);
        EXPECT_EQ(layer->colour(), quoral::Vector4f(1, 1, 1, 1));
    }
    EXPECT_EQ(outline->strokeRadius, 3.0f);
    EXPECT_EQ(outline->strokeColors.currentValue(), quoral::Vector4f(0, 0, 0, 1));
    EXPECT_EQ(fill->strokeRadius, 0.0f);
    EXPECT_NE(outline, fill) << "each layer has its own shape";

    // Called on the outer node, the change must reach the fill below it too, or the old text would
    // stay drawn over the new outline.
    text->setAllTexts(u"Gold: 13");
    EXPECT_EQ(outline->text(), u"Gold: 13");
    EXPECT_EQ(fill->text(), u"Gold: 13");
    EXPECT_EQ(face.createTextNode(u"x", u"x", nullptr, 0, 12, 3), nullptr) << "no parent, no engine";
}

TEST(Interface, CollectTextShapesWalksDepthFirstIncludingHiddenNodes)
{
    RecordingEngine engine;
    Interface face(nullptr);
    Node* root = engine.addNode(nullptr, u"root");
    Node* plain = engine.addNode(root, u"plain");
    std::vector<TextShape*> found;
    zarn::collectTextShapes(plain, found);
    EXPECT_TRUE(found.empty());

    Node* first = face.createTextNode(u"a", u"a", root, 0, 12, 3);
    Node* hiddenBranch = engine.addNode(root, u"hidden");
    // Hidden in both ways, by flag and by visibility, to show that the walk looks at neither.
    hiddenBranch->flags |= quoral::nodeFlagHidden;
    hiddenBranch->setVisible(false);
    Node* second = face.createTextNode(u"b", u"b", hiddenBranch, 0, 12, 3);
    auto* own = engine.createTextShape(u"own", u"c");
    root->setShape(own);

    zarn::collectTextShapes(root, found);
    const auto shapeOf = [](Node* n) { return dynamic_cast<TextShape*>(n->shape); };
    // The root's own shape was set last but comes first: the order follows the tree, a node before
    // its children, and not creation. The plain node adds nothing.
    EXPECT_EQ(found, (std::vector<TextShape*>{own, shapeOf(first), shapeOf(first->children[0]), shapeOf(second),
                                               shapeOf(second->children[0])}));
}

// The point is taken from the pivot (which only a rotation turns about),
// mapped to the window and truncated toward zero.
TEST(Interface, AddScreenPointMapsFromThePivotAndTruncatesTowardZero)
{
    RecordingEngine engine;
    Interface face(nullptr);
    const auto place = [](Node* n, Vector2f translation, Vector2f pivot) {
        n->transformation->pivot.currentValue() = pivot;
        moveTo(n, translation.x, translation.y);
    };

    // A parentless node: its own transformation alone.
    Node* loose = engine.createNode(nullptr, nullptr, nullptr, nullptr, u"loose");
    place(loose, {-1.3f, -11.9f}, {4, 6});
    quoral::Widget* looseWidget = engine.createWidget(loose, u"w");
    // Pivot (4, 6) plus translation (-1.3, -11.9) plus offset (10, 2) is (12.7, -3.9), which
    // truncates to (12, -3); rounding down would give -4.
    face.addScreenPoint(looseWidget, 10, 2);

    // Under a parent that doubles everything.
    Node* scaled = engine.addNode(nullptr, u"scaled");
    quoral::Matrix doubled;
    doubled.m[0] = 2;
    doubled.m[5] = 2;
    scaled->transformation->deformation.currentValue() = doubled;
    scaled->transformation->update(true);
    Node* inner = engine.addNode(scaled, u"inner");
    place(inner, {5, 7}, {1, 1});
    quoral::Widget* innerWidget = engine.createWidget(inner, u"w");
    // The offset is added before the parent's doubling: x is (1 + 5 + 3) · 2 = 18 and y is (1 + 7
    // - 4) · 2 = 8. Added afterwards, it would give (15, 12).
    face.addScreenPoint(innerWidget, 3, -4);
    // A null widget adds no point, so the list below has two entries.
    face.addScreenPoint(nullptr, 1, 1);

    EXPECT_EQ(face.screenPoints, (std::vector<zarn::IntPoint>{{12, -3}, {18, 8}}));
}

// The clock counts milliseconds, so a tick is 0.036 degrees: 9999 gives 359.964, and 10000 wraps
// to 0 instead of reaching 360. 12500 leaves 2500 after the wrap, a quarter turn.
TEST(ItemSpin, OneTurnEveryTenSecondsOfTheLibraryClock)
{
    const struct {
        int32_t clock;
        float degrees;
    } cases[] = {{0, 0}, {2500, 90}, {12500, 90}, {9999, 359.964f}, {10000, 0}};
    for (const auto& c : cases)
        EXPECT_NEAR(zarn::itemSpinAngle(c.clock), c.degrees, 1e-3f) << c.clock;
}

} // namespace
