/*
 * Tests the text edit widget: number filters, keys, typing, mouse selection, scrolling, cloning
 * and caret drawing. A subclass with fixed character widths replaces font measuring, so every
 * expected position can be worked out by hand. Input enters through the engine, which passes it to
 * the focused edit; the edit changes the text shape and moves the text node sideways to keep the
 * caret in view. A selection is stored as a signed distance from the caret to its fixed end, so a
 * negative one lies to the left.
 */
#include "widget_fixture.h"

#include "quoral/widgets/edit.h"

#include <gtest/gtest.h>

using namespace quoral;

namespace {

// Every unit 10 wide and 12 high, laid out from x = 0 in the node's units.
class MonospaceEdit : public Edit {
public:
    MonospaceEdit(Engine* engine, Node* node) : Edit(engine, node, u"edit") {}
    void textChanged() { ++changes; }
    int changes = 0;

protected:
    bool characterPosition(const std::u16string& s, int32_t index, Vector2f& position,
                           Vector2f& size) override
    {
        // An index past the end gives the place just after the last unit, where the caret stands
        // at the end of the text.
        index = std::clamp(index, 0, static_cast<int32_t>(s.size()));
        position = Vector2f(10.0f * static_cast<float>(index), 0);
        size = Vector2f(10, 12);
        return true;
    }
};

// Writes caret and selection drawing to the call log, so a render can be checked as text.
struct CaretEngine : RecordingEngine {
    void drawCaret(const Vector2f& p, const Vector2f& s, const Vector4f&) override
    {
        // The x is cut to a whole number, but the height is printed as a float and so ends in six
        // decimals.
        log.push_back("caret " + std::to_string(int(p.x)) + " " + std::to_string(s.y));
    }
    void drawSelection(const Vector2f& p, const Vector2f& s) override
    {
        log.push_back("selection " + std::to_string(int(p.x)) + " " + std::to_string(int(s.x)));
    }
};

// A field 100 wide at (50, 50) holding the edited text node.
struct Field {
    // The engine is declared first because the nodes, the shape and the edit are all built with
    // it.
    CaretEngine engine;
    Node* field = boxNode(engine, nullptr, u"field", 50, 50, 100, 20);
    TextShape* shape = new TextShape(&engine, u"text", u"");
    Node* textNode = engine.addNode(field, u"text", shape);
    MonospaceEdit* edit = new MonospaceEdit(&engine, textNode);

    explicit Field(const std::u16string& text = u"")
    {
        shape->setString(text);
        shape->pixelSize = 12;
        // The edit receives its own event, so its counter shows how often a change was announced
        // and not just whether the text differs.
        edit->connect(eventTextChanged, edit, &MonospaceEdit::textChanged);
        engine.refreshLayout();
        // Keys and characters go to the focus widget, so without this the helpers below would have
        // no effect on the edit.
        engine.setFocusWidget(edit);
    }
    void type(const std::u16string& units)
    {
        for (char16_t u : units)
            engine.charInput(u);
    }
    void key(uint16_t k, bool shift = false)
    {
        // Key 16 is held around the other key, as the edit must see Shift down when that key
        // arrives, and is released so later keys are plain.
        if (shift)
            engine.keyDown(16);
        engine.keyDown(k);
        engine.keyUp(k);
        if (shift)
            engine.keyUp(16);
    }
    std::u16string text() const { return shape->text(); }
    // Zero when the text is at its starting place, negative when it has moved left to show later
    // units.
    float scroll() const { return textNode->transformation->translation.currentValue().x; }
};

} // namespace

TEST(EditFilters, AcceptWhatTheirNumbersCanBeginWith)
{
    const struct {
        std::u16string text;
        bool integer, unsignedInteger, real, unsignedReal;
    } cases[] = {
        {u"", true, true, true, true},        {u"-", true, false, true, false},
        {u"-12", true, false, true, false},   {u"1-2", false, false, false, false},
        {u"1.5", false, false, true, true},   {u"1,5", false, false, true, true},
        {u"1.5,", false, false, false, false}, {u"1..", false, false, false, false},
        {u".", false, false, true, true},     {u"-.", false, false, true, false},
        {u"+1", false, false, false, false},  {u"1e5", false, false, false, false},
        {u"007", true, true, true, true},
    };
    // The filters judge text that is still being typed, so a lone minus or separator passes
    // although it is not yet a number. A second separator, a plus sign or an exponent fails, as no
    // further typing could mend it.
    for (const auto& c : cases) {
        const std::string shown = narrow(c.text);
        EXPECT_EQ(integerFilter().accept(c.text), c.integer) << shown;
        EXPECT_EQ(unsignedIntegerFilter().accept(c.text), c.unsignedInteger) << shown;
        EXPECT_EQ(floatFilter().accept(c.text), c.real) << shown;
        EXPECT_EQ(unsignedFloatFilter().accept(c.text), c.unsignedReal) << shown;
    }
}

TEST(Edit, KeysMoveTheCaretAndEditTheText)
{
    struct Step {
        uint16_t key;
        bool shift;
        std::u16string text;
        // The state expected after the key; changes is the running total since the field was made,
        // not the count for this step.
        int caret, selection, changes;
    };
    // Shift keeps the fixed end in place. Shift with End from caret 2 in ten units gives caret 10
    // and selection 2 - 10 = -8; with Home, caret 4 and selection 2 have their fixed end at 6, so
    // caret 0 gets selection 6. A plain arrow that moves the caret drops the selection and steps
    // from the caret, not from the selection's edge.
    const struct {
        const char* what;
        std::u16string start;
        int caret, selection;
        std::vector<Step> steps;
    } cases[] = {
        {"empty", u"", 0, 0,
         {{8, false, u"", 0, 0, 0}, {46, false, u"", 0, 0, 1}, {37, false, u"", 0, 0, 1},
          {36, false, u"", 0, 0, 1}}},
        {"left", u"abcdef", 3, -2,
         {{37, false, u"abcdef", 2, 0, 0}, {37, true, u"abcdef", 1, 1, 0},
          {39, true, u"abcdef", 2, 0, 0}, {39, false, u"abcdef", 3, 0, 0}}},
        {"left at the start keeps the selection", u"abc", 0, 2, {{37, false, u"abc", 0, 2, 0}}},
        {"shift end", u"0123456789", 2, 0, {{35, true, u"0123456789", 10, -8, 0}}},
        {"shift home", u"0123456789", 4, 2, {{36, true, u"0123456789", 0, 6, 0}}},
        {"backspace", u"abc", 2, 0,
         {{8, false, u"ac", 1, 0, 1}, {8, false, u"c", 0, 0, 2}, {8, false, u"c", 0, 0, 2}}},
        {"delete", u"abcd", 1, 2, {{46, false, u"ad", 1, 0, 1}, {46, false, u"a", 1, 0, 2}}},
        {"backspace a selection to the left", u"abcd", 3, -2, {{8, false, u"ad", 1, 0, 1}}},
        {"other keys", u"ab", 1, 0, {{65, false, u"ab", 1, 0, 0}, {9, true, u"ab", 1, 0, 0}}},
    };
    for (const auto& c : cases) {
        // A new field for each case, while the steps within a case build on one another.
        Field f(c.start);
        f.edit->caret = c.caret;
        f.edit->selection = c.selection;
        for (const Step& s : c.steps) {
            f.key(s.key, s.shift);
            EXPECT_EQ(f.text(), s.text) << c.what << " key " << s.key;
            EXPECT_EQ(f.edit->caret, s.caret) << c.what << " key " << s.key;
            EXPECT_EQ(f.edit->selection, s.selection) << c.what << " key " << s.key;
            EXPECT_EQ(f.edit->changes, s.changes) << c.what << " key " << s.key;
        }
    }
}

TEST(Edit, ReturnEndsTheEntry)
{
    Field f(u"name");
    f.key(13);
    EXPECT_EQ(f.engine.getFocusWidget(), nullptr);
}

TEST(Edit, TypedUnitsPassTheFilter)
{
    // Unfiltered typing over a selection announces two changes, one for the removal and one for
    // the insertion. A minus typed over the 2 of 123 removes the digit but is then refused, since
    // 1-3 is no integer, so 13 remains after one change. A letter is refused before anything is
    // removed. Of the control units only 0x7f is inserted.
    const struct {
        const char* what;
        std::u16string start;
        int caret, selection;
        const EditFilter* filter;
        std::u16string typed, result;
        int changes;
    } cases[] = {
        {"minus first", u"12", 0, 0, &integerFilter(), u"-", u"-12", 1},
        {"minus inside", u"12", 1, 0, &integerFilter(), u"-", u"12", 0},
        {"minus over a digit", u"123", 1, 1, &integerFilter(), u"-", u"13", 1},
        {"letter over a digit", u"123", 1, 1, &integerFilter(), u"x", u"123", 0},
        {"second separator", u"1.5", 3, 0, &floatFilter(), u",", u"1.5", 0},
        {"separator at the start", u"1.5", 0, 0, &floatFilter(), u".", u"1.5", 0},
        {"comma", u"1", 1, 0, &floatFilter(), u",", u"1,", 1},
        {"full stop", u"1", 1, 0, &floatFilter(), u".", u"1.", 1},
        {"over a selection", u"abc", 3, -2, nullptr, u"Z", u"aZ", 2},
        {"delete and controls", u"ab", 2, 0, nullptr, u"\x7f\t\r\x1f", u"ab\x7f", 1},
    };
    for (const auto& c : cases) {
        Field f(c.start);
        f.edit->filter = c.filter;
        f.edit->caret = c.caret;
        f.edit->selection = c.selection;
        f.type(c.typed);
        EXPECT_EQ(f.text(), c.result) << c.what;
        EXPECT_EQ(f.edit->changes, c.changes) << c.what;
    }
}

TEST(Edit, PressesFocusSelectPlaceAndDrag)
{
    Field f(u"abcdef");
    // The field starts focused, so focus is dropped here to test the first press, which selects
    // the whole text instead of placing the caret and starts no drag.
    f.engine.setFocusWidget(nullptr);
    f.engine.mouseMove(72, 55);
    f.engine.leftButtonDown();
    EXPECT_EQ(f.engine.getFocusWidget(), f.edit);
    EXPECT_EQ(f.edit->caret, 6);
    EXPECT_EQ(f.edit->selection, -6);
    EXPECT_FALSE(f.edit->dragging);
    f.engine.leftButtonUp();

    const struct {
        // The text starts at x 50 with units 10 wide, and the caret moves past the first unit just
        // beyond 57, not at its middle. At 72 the press is 22 in: past 17 but short of 27, so the
        // caret is 2. At 148 it is beyond the text and held at 6.
        float x;
        int caret;
    } clicks[] = {{57, 0}, {57.01f, 1}, {72, 2}, {148, 6}, {51, 0}};
    for (const auto& c : clicks) {
        f.engine.mouseMove(c.x, 55);
        f.engine.leftButtonDown();
        EXPECT_EQ(f.edit->caret, c.caret) << c.x;
        EXPECT_EQ(f.edit->selection, 0) << c.x;
        EXPECT_TRUE(f.edit->dragging);
        f.engine.leftButtonUp();
    }

    // 12 into the text gives caret 1, which becomes the anchor; 42 gives caret 4, so the selection
    // is 1 - 4 = -3.
    f.engine.mouseMove(62, 55);
    f.engine.leftButtonDown();
    EXPECT_EQ(f.engine.captureNode, f.textNode);
    f.engine.mouseMove(92, 55);
    EXPECT_EQ(f.edit->caret, 4);
    EXPECT_EQ(f.edit->selection, -3) << "the anchor stays after the first unit";
    f.engine.leftButtonUp();
    f.engine.mouseMove(120, 55);
    EXPECT_EQ(f.edit->caret, 4) << "no drag without the button";

    // Shift stays down for the press. It lands 32 in, which gives caret 3, and the anchor is still
    // 1, so the selection is -2.
    f.engine.keyDown(16);
    f.engine.mouseMove(82, 55);
    f.engine.leftButtonDown();
    EXPECT_EQ(f.edit->caret, 3);
    EXPECT_EQ(f.edit->selection, -2) << "shift-click keeps the anchor";
}

// The font clamps the look-ahead to the text and its added space, so typing
// at the end moves the text by one unit each time.
TEST(Edit, TextScrollsToKeepTheCaretInsideAndReturnsHome)
{
    Field f;
    f.type(u"012345678");
    // After nine units the caret stands at 90 and the space of 10 after it just reaches the width
    // of 100.
    EXPECT_EQ(f.scroll(), 0) << "the caret is still inside";
    const float afterTyping[] = {-10, -20, -30};
    for (float expected : afterTyping) {
        f.type(u"x");
        EXPECT_EQ(f.scroll(), expected) << f.edit->caret;
    }

    // Thirty units and the added space make 310, which is 210 more than the field shows.
    Field g(u"abcdefghijklmnopqrstuvwxyz0123");
    g.key(35);
    EXPECT_EQ(g.scroll(), -210) << "the end and its space meet the right edge";
    // At -210 the left edge shows unit 21, so the caret can go back to 21 before the text has to
    // move.
    for (int caret = 29; caret > 20; --caret) {
        g.key(37);
        EXPECT_EQ(g.scroll(), -210) << caret;
    }
    // Caret 20 would stand at 200, left of the visible part, so the text jumps to unit 14 instead
    // of moving by a single unit.
    g.key(37);
    EXPECT_EQ(g.edit->caret, 20);
    EXPECT_EQ(g.scroll(), -140) << "the unit six before the caret meets the left edge";
    g.key(36);
    EXPECT_EQ(g.scroll(), 0) << "back home";
}

TEST(Edit, RefreshTakesTheScrolledPlaceAsHomeAndClonesKeepTheFilter)
{
    Field f(u"0123456789abc");
    f.edit->filter = &unsignedFloatFilter();
    f.key(35);
    const float scrolled = f.scroll();
    // Without this check a field that never scrolled would make the next comparison pass with 0 on
    // both sides.
    ASSERT_LT(scrolled, 0);
    f.engine.refreshLayout();
    EXPECT_EQ(f.edit->homeX, scrolled);
    EXPECT_EQ(f.field->display->clipping.currentValue(), 1) << "the field clips its text";

    Edit* copy = static_cast<Edit*>(f.edit->clone(f.engine.addNode(nullptr, u"copy")));
    EXPECT_EQ(copy->filter, f.edit->filter);
    EXPECT_EQ(copy->caret, 0);
    EXPECT_EQ(copy->selection, 0);
    // The new node holds no text shape, so the copy has nothing to edit. The last two calls check
    // that input in this state returns normally.
    EXPECT_EQ(copy->textShape, nullptr);
    EXPECT_EQ(copy->kind, widgetKindEdit);
    copy->charInput(u'1');
    copy->keyDown(37);
}

TEST(Edit, TheFocusedEditDrawsItsCaretAndSelection)
{
    Field f(u"abcd");
    f.edit->caret = 3;
    f.edit->selection = -2;
    f.engine.log.clear();
    f.engine.render();
    // Caret 3 with selection -2 covers units 1 and 2: it starts at 10, is 20 wide, and the caret
    // stands at 30. The selection is drawn before the caret.
    EXPECT_EQ(f.engine.log, (CallLog{"selection 10 20", "caret 30 15.000000"}));
    f.engine.setFocusWidget(nullptr);
    f.engine.log.clear();
    f.engine.render();
    EXPECT_TRUE(f.engine.log.empty());
}
