/*
 * Drives a chat box through its public state: messages become rows of coloured segments, keys edit
 * a typed line, and rendering turns both into quads that a recording engine keeps. The fixture
 * builds one box per test and lends it a font, because breaking by width measures text. Rows are
 * broken while a message is added, not when drawn, so the width is set first and the rows can be
 * read straight after adding. Drawing then trims the rows to the height.
 */
#include "interface/widgets/chat_widget.h"

#include "tests/quoral/fonts/glyph_recording.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using zarn::ChatWidget;

// A chat box of a chosen row width limit, drawing with DejaVu Sans (the
// interface font is not among the test's fonts).
class ChatBox : public ::testing::Test {
public:
    void SetUp() override
    {
        node = engine.addNode(nullptr, u"chat");
        chat = new ChatWidget(&engine, node);
        EXPECT_EQ(chat->font, nullptr) << "no interface font here";
        chat->font = engine.sans();
        ASSERT_NE(chat->font, nullptr);
        resize(400, 250);
    }

    void resize(float width, float height) { chat->bind({0, 0}, {width, height}, {0, 0}, {width, height}, {}); }
    // The row width limit becomes `limit`: the box keeps 30 of its width free.
    void limitRowsTo(float limit) { resize(limit + 30, 250); }

    // A token's width as the box breaks rows by it.
    float width(const std::u16string& token)
    {
        quoral::Vector2f min, max;
        chat->font->measureText(token, node->getWorldMatrix(), 12, 3, 0, 0, 0, min, max, 0, true, -1, true);
        // The fraction is dropped, so 12.9 counts as 12; the break cases set limits just one pixel
        // short of sums of these widths.
        return std::trunc(max.x - min.x);
    }

    // Joins the segments of each row, so colours and segment borders are lost; a row without
    // segments gives an empty string.
    std::vector<std::u16string> rowTexts() const
    {
        std::vector<std::u16string> out;
        for (const zarn::ChatRow& row : chat->rows) {
            std::u16string text;
            for (const zarn::ChatSegment& s : row)
                text += s.text;
            out.push_back(text);
        }
        return out;
    }

    GlyphRecordingEngine engine;
    quoral::Node* node = nullptr;
    ChatWidget* chat = nullptr;
};

using Rows = std::vector<std::u16string>;

TEST_F(ChatBox, ALineFeedClosesTheRowAndTheNextMessageContinuesTheOpenOne)
{
    chat->addMessage(u"hello\n", 1, 1, 1);
    EXPECT_EQ(rowTexts(), (Rows{u"hello", u""}));
    chat->addMessage(u"Ann: ", 1, 0.5f, 0);
    chat->addMessage(u"hi", 1, 1, 1);
    EXPECT_EQ(rowTexts(), (Rows{u"hello", u"Ann: hi"}));
    const zarn::ChatSegment& name = chat->rows.back().front();
    // Colours arrive as floats from 0 to 1 and are kept as bytes with the fraction cut: 0.5 × 255
    // = 127.5 becomes 127.
    EXPECT_EQ((std::array{name.red, name.green, name.blue}), (std::array<uint8_t, 3>{255, 127, 0}));
    EXPECT_EQ(chat->rows.back().back().red, 255);
}

TEST_F(ChatBox, BreaksMessagesIntoRowsByWidth)
{
    // The limit is a function because it depends on font widths known only once the fixture is set
    // up. A space counts as 5 wide. In the fourth case the row ends in a word, so defgh stays
    // although it passes the limit by 1; the space after it is dropped and ij starts the next row.
    // In the fifth the row ends in a space, so defgh wraps instead.
    const struct {
        const char* name;
        std::vector<std::u16string> messages;
        std::function<float(ChatBox&)> limit;
        Rows rows;
    } cases[] = {
        {"carriage return and line feed are two breaks", {u"a\r\nb"}, [](ChatBox&) { return 300.0f; },
         {u"a", u"", u"b"}},
        {"a space reaching the limit starts a row and is left out", {u"aaa b"},
         [](ChatBox& t) { return t.width(u"aaa") + 5; }, {u"aaa", u"b"}},
        {"a word wider than the limit overflows alone on the next row", {u"Extraordinary"},
         [](ChatBox& t) { return t.width(u"Extraordinary") - 1; }, {u"", u"Extraordinary"}},
        {"a row ending in a word keeps the first token to reach the limit", {u"abc", u"defgh ij"},
         [](ChatBox& t) { return t.width(u"abc") + t.width(u"defgh") - 1; }, {u"abcdefgh", u"ij"}},
        {"without carry-over the word that reaches the limit wraps", {u"abc ", u"defgh ij"},
         [](ChatBox& t) { return t.width(u"abc") + 5 + t.width(u"defgh") - 1; }, {u"abc ", u"defgh ij"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        chat->rows.clear();
        limitRowsTo(c.limit(*this));
        for (const std::u16string& m : c.messages)
            chat->addMessage(m, 1, 1, 1);
        EXPECT_EQ(rowTexts(), c.rows);
    }
}

// The excess is dropped, oldest first, when the box is drawn: a height of
// 200 shows 11 rows of 18.
TEST_F(ChatBox, DrawingKeepsTheRowsThatFitTheHeight)
{
    resize(400, 200);
    for (int i = 0; i < 15; ++i)
        chat->addMessage(u"line " + std::u16string(1, char16_t(u'a' + i)) + u"\n", 1, 1, 1);
    // Fifteen closed lines and the empty open row. Drawing drops the oldest five, a to e, so f
    // comes first.
    EXPECT_EQ(chat->rows.size(), 16u);
    chat->render();
    ASSERT_EQ(chat->rows.size(), 11u);
    EXPECT_EQ(rowTexts().front(), u"line f");
    EXPECT_FALSE(engine.quads.empty());
}

// Peers can send without end: the rows, the typed line and each incoming
// message are bounded as they arrive.
TEST_F(ChatBox, RowsTypedTextAndIncomingMessagesAreBounded)
{
    for (int i = 0; i < 1000; ++i)
        chat->addMessage(u"spam\n", 1, 1, 1);
    // Without the bound there would be 1001 rows, the open one included.
    EXPECT_EQ(chat->rows.size(), ChatWidget::maxRows);

    chat->rows.clear();
    std::u16string flood;
    for (int i = 0; i < 2000; ++i)
        flood += u"x ";
    chat->addMessage(flood, 1, 1, 1);
    // The flood holds 4000 units. Spaces that fall on a row break are left out, so the count may
    // end below the bound; the check against half shows that the message is cut, not thrown away
    // whole.
    size_t units = 0;
    for (const zarn::ChatRow& row : chat->rows)
        for (const zarn::ChatSegment& s : row)
            units += s.text.size();
    EXPECT_LE(units, ChatWidget::maxMessageLength);
    EXPECT_GT(units, ChatWidget::maxMessageLength / 2);

    chat->typing = true;
    for (int i = 0; i < 300; ++i)
        chat->typeChar(u'a');
    EXPECT_EQ(chat->typedText.size(), ChatWidget::maxTypedLength);
    EXPECT_EQ(chat->caret, int32_t(ChatWidget::maxTypedLength));
    chat->handleEditKey(8);
    chat->typeChar(u'b');
    EXPECT_EQ(chat->typedText.back(), u'b') << "room made is room to type";
}

struct EditStep {
    int32_t key;     // a virtual key, or 0 to type `unit`
    char16_t unit;
    bool shift;
};

TEST_F(ChatBox, EditingKeysAndShiftSelection)
{
    constexpr int32_t backspace = 8, del = 46, end = 35, home = 36, left = 37, right = 39;
    // The selection is the anchor's offset from the caret. Shift+home from caret 3 in hello gives
    // caret 0 with the anchor at 3, so X replaces hel and leaves Xlo with the caret at 1.
    const struct {
        const char* name;
        std::u16string text;
        int32_t caret, selection;
        std::vector<EditStep> steps;
        std::u16string wantText;
        int32_t wantCaret, wantSelection;
    } cases[] = {
        {"a control character is ignored", u"abc", 3, 0, {{0, 7, false}, {0, 13, false}}, u"abc", 3, 0},
        {"backspace at the start", u"abc", 0, 0, {{backspace, 0, false}}, u"abc", 0, 0},
        {"delete at the end", u"abc", 3, 0, {{del, 0, false}}, u"abc", 3, 0},
        {"backspace before the caret", u"abcd", 2, 0, {{backspace, 0, false}}, u"acd", 1, 0},
        {"delete after the caret", u"abcd", 1, 0, {{del, 0, false}}, u"acd", 1, 0},
        {"shift+home then a character replaces what was before the caret", u"hello", 3, 0,
         {{home, 0, true}, {0, u'X', false}}, u"Xlo", 1, 0},
        {"shift+left twice then a character", u"abcd", 4, 0, {{left, 0, true}, {left, 0, true}, {0, u'Z', false}},
         u"abZ", 3, 0},
        {"shift+end then delete takes the rest", u"abcd", 1, 0, {{end, 0, true}, {del, 0, false}}, u"a", 1, 0},
        {"shift+right twice then backspace", u"abcd", 0, 0,
         {{right, 0, true}, {right, 0, true}, {backspace, 0, false}}, u"cd", 0, 0},
        {"a move without shift drops the selection", u"abcd", 4, 0, {{left, 0, true}, {left, 0, false}}, u"abcd",
         2, 0},
        {"home and end move to the ends", u"abcd", 2, 0, {{home, 0, false}, {0, u'<', false}, {end, 0, false},
                                                          {0, u'>', false}}, u"<abcd>", 6, 0},
        {"a sent line leaves a stale selection that the next clamp drops", u"", 3, -3, {{0, u'a', false}}, u"a",
         1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        chat->typedText = c.text;
        chat->caret = c.caret;
        chat->selection = c.selection;
        for (const EditStep& step : c.steps) {
            // The widget learns of shift from the engine's set of held keys, which lasts between
            // steps and cases, so a step without shift must take key 16 out again.
            if (step.shift)
                engine.pressedKeys.insert(16);
            else
                engine.pressedKeys.erase(16);
            if (step.key)
                chat->handleEditKey(step.key);
            else
                chat->typeChar(step.unit);
        }
        EXPECT_EQ(chat->typedText, c.wantText);
        EXPECT_EQ(chat->caret, c.wantCaret);
        EXPECT_EQ(chat->selection, c.wantSelection);
    }
}

// Caret and anchor are both held within 0 to 3, the length of abc, and the selection becomes their
// difference. Caret 1 with selection 5 puts the anchor at 6, which becomes 3, so the selection is
// 2; caret 2 with -5 puts it at -3, which becomes 0, giving -2.
TEST_F(ChatBox, ClampKeepsCaretAndAnchorInsideTheText)
{
    const struct {
        int32_t caret, selection, wantCaret, wantSelection;
    } cases[] = {{10, 5, 3, 0}, {-2, -1, 0, 0}, {1, 5, 1, 2}, {2, -5, 2, -2}, {1, 1, 1, 1}};
    for (const auto& c : cases) {
        chat->typedText = u"abc";
        chat->caret = c.caret;
        chat->selection = c.selection;
        chat->clampCaret();
        EXPECT_EQ(chat->caret, c.wantCaret) << c.caret << "," << c.selection;
        EXPECT_EQ(chat->selection, c.wantSelection) << c.caret << "," << c.selection;
    }
}

TEST_F(ChatBox, EditingMarksTheBoxChangedAndMessagesToo)
{
    // The flag is reset by hand before each call, so a check can't pass on a change left by the
    // setup or the call before.
    chat->changed = false;
    chat->handleEditKey(13);
    EXPECT_TRUE(chat->changed);
    chat->changed = false;
    chat->addMessage(u"x", 1, 1, 1);
    EXPECT_TRUE(chat->changed);
}

// With nothing typed and no rows, only the caret draws: in every second
// 500-ms period of the engine's clock while the line is open.
TEST_F(ChatBox, CaretBlinksWithTheEngineClockWhileTyping)
{
    // The period is the clock divided by 500, and odd ones show the caret: 1700 falls in period 3,
    // 1000 in period 2. A clock of -300 must show it too, though a division rounding toward zero
    // would give period 0 and hide it.
    const struct {
        bool typing;
        int32_t clock;
        bool caret;
    } cases[] = {{true, 0, false}, {true, 499, false}, {true, 500, true}, {true, 999, true},
                 {true, 1000, false}, {true, 1700, true}, {false, 500, false}, {true, -300, true}};
    for (const auto& c : cases) {
        engine.quads.clear();
        chat->typing = c.typing;
        engine.clock = c.clock;
        chat->render();
        EXPECT_EQ(!engine.quads.empty(), c.caret) << c.clock << (c.typing ? " typing" : "");
    }
}

TEST_F(ChatBox, WithoutAFontNothingIsDrawn)
{
    chat->font = nullptr;
    chat->addMessage(u"hello there\n", 1, 1, 1);
    chat->typedText = u"typed";
    chat->typing = true;
    // At 500 the caret would be in a visible period, so the empty quads show that it needs a font
    // as well.
    engine.clock = 500;
    chat->render();
    EXPECT_TRUE(engine.quads.empty());
    EXPECT_EQ(rowTexts(), (Rows{u"hello there", u""}));
}

} // namespace
