/*
 * Checks which nodes a text or colour call on an ancestor reaches, using a tree with two
 * same-named labels nested in each other, a third under a hidden box and a sibling of another
 * name. Writes matched by name stay out of the hidden box, while reads go into it. The text shapes
 * count their rebuilds, so a test can tell a changed string from a rebuilt shape. The last test
 * clones a text shape that stands on its own.
 */
#include "../recording_engine.h"

#include <gtest/gtest.h>

using namespace quoral;

namespace {

// Default member initialisers run in declaration order, so engine must stay first, and each shape
// and parent node must come before the node that takes it.
struct TextTree {
    RecordingEngine engine;
    CountingTextShape* outer = new CountingTextShape(&engine, u"a");
    CountingTextShape* nested = new CountingTextShape(&engine, u"b");
    CountingTextShape* hidden = new CountingTextShape(&engine, u"c");
    CountingTextShape* other = new CountingTextShape(&engine, u"d");
    Node* top = engine.addNode(nullptr, u"top");
    Node* outerNode = engine.addNode(top, u"label", outer);
    Node* nestedNode = engine.addNode(outerNode, u"label", nested);
    Node* hiddenBox = engine.addNode(top, u"box");
    Node* hiddenNode = engine.addNode(hiddenBox, u"label", hidden);
    Node* otherNode = engine.addNode(top, u"other", other);

    TextTree() { hiddenBox->flags = nodeFlagHidden; }
};

} // namespace

TEST(NodeText, SetTextChangesMatchesNotBelowAMatchNorInHiddenSubtrees)
{
    TextTree t;
    t.top->setText(u"label", u"new", false);
    EXPECT_EQ(t.outer->text(), u"new");
    EXPECT_EQ(t.nested->text(), u"b");
    EXPECT_EQ(t.hidden->text(), u"c");
    EXPECT_EQ(t.outer->rebuilds, 1);

    t.top->setText(u"label", u"all", true);
    EXPECT_EQ(t.outer->text(), u"all");
    EXPECT_EQ(t.nested->text(), u"all");
    EXPECT_EQ(t.hidden->text(), u"c");
    EXPECT_EQ(t.nested->rebuilds, 0) << "setting every text rebuilds nothing";
}

TEST(NodeText, RepeatedTextRebuildsOnce)
{
    TextTree t;
    t.top->setText(u"other", u"same", false);
    t.top->setText(u"other", u"same", false);
    EXPECT_EQ(t.other->rebuilds, 1);
}

TEST(NodeText, NarrowTextWidensBytesAsSigned)
{
    TextTree t;
    // As a signed char 0xE9 is -23, and widening that to 16 bits gives 0xFFE9 rather than 0x00E9.
    t.top->setTextNarrow(u"other", "caf\xe9!", false);
    EXPECT_EQ(t.other->text(), std::u16string(u"caf\xffe9!"));
}

TEST(NodeText, GetTextSkipsEmptyMatchesAndLooksEverywhere)
{
    TextTree t;
    // Emptying outer makes the two searches differ: getText passes over it and goes on down to
    // nested, while getFirstText accepts it as the answer for its branch, skips nested and next
    // finds "c".
    t.outer->setString(u"");
    EXPECT_EQ(t.top->getText(u"label", false), u"b");
    EXPECT_EQ(t.top->getText(u"box", true), u"c") << "hidden nodes are read";
    EXPECT_EQ(t.top->getText(u"top", false), u"") << "not a text node";
    EXPECT_EQ(t.top->getText(u"missing", true), u"");
    EXPECT_EQ(t.outerNode->getFirstText(), u"") << "a text node answers even when empty";
    EXPECT_EQ(t.top->getFirstText(), u"c") << "the empty label answers for its subtree";
}

TEST(NodeText, ColoursFollowTheSameMatchingWithoutRebuild)
{
    TextTree t;
    const Vector4f red(1, 0, 0, 1);
    t.top->setTextColor(u"label", red, false);
    EXPECT_EQ(t.outer->colour(), red);
    EXPECT_EQ(t.nested->colour(), Vector4f(0, 0, 0, 1));
    // top has no text shape itself; with the last argument true the colour goes on to the labels
    // below it.
    t.top->setTextColor(u"top", red, true);
    EXPECT_EQ(t.nested->colour(), red);
    EXPECT_EQ(t.other->colour(), red);
    EXPECT_EQ(t.hidden->colour(), Vector4f(0, 0, 0, 1));
    EXPECT_EQ(t.outer->rebuilds, 0);
}

TEST(TextShape, CloneCopiesTextColoursAndSequences)
{
    RecordingEngine engine;
    TextShape* text = engine.createTextShape(u"t", u"first");
    text->setString(u"second");
    text->colors.currentValue() = Vector4f(0, 1, 0, 1);
    text->string.addSequence(u"s");
    text->fontName = u"resource1.dat";
    text->flags = 4;
    auto* copy = static_cast<TextShape*>(text->clone());
    EXPECT_EQ(copy->shapeType, shapeTypeText);
    EXPECT_EQ(copy->text(), u"second");
    EXPECT_EQ(copy->colour(), Vector4f(0, 1, 0, 1));
    EXPECT_EQ(copy->string.sequenceCount(), 1);
    EXPECT_EQ(copy->fontName, u"resource1.dat");
    EXPECT_EQ(copy->flags, 4);
    EXPECT_TRUE(copy->users.empty());
    EXPECT_FALSE(copy->isDeformable());
}
