/*
 * Checks how BaseWidget draws, measures and lays out text by looking at the glyph quads that a
 * recording engine collects. The fixture gives each test a widget with a font on its own node, and
 * its helpers turn quads into counts, widths and pen positions. Quads pile up from one drawing to
 * the next, so a test clears them before a drawing it wants to examine alone.
 */
#include "interface/widgets/base_widget.h"

#include "quoral/keyables/transformation.h"
#include "tests/quoral/fonts/glyph_recording.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>

namespace {

using quoral::Vector2f;
using quoral::Vector4f;
using zarn::BaseWidget;

// drawParagraphs accepts these local types, so it depends only on the member names: words in a
// page, word and color in a word.
struct Word {
    std::u16string word;
    Vector4f color;
};
struct Page {
    std::vector<Word> words;
};

// The fill colour expected in the outline pass, which draws the glyph bodies fully transparent.
const Vector4f clearColour(0, 0, 0, 0);

// A widget on a node of its own, drawing with DejaVu Sans under the
// engine's matrix (the identity unless a test scales it).
class BaseWidgetText : public ::testing::Test {
public:
    void SetUp() override
    {
        node = engine.addNode(nullptr, u"screen");
        widget = new BaseWidget(&engine, node, u"");
        widget->font = engine.sans();
        ASSERT_NE(widget->font, nullptr);
    }

    size_t count(const Vector4f& colour) const
    {
        size_t n = 0;
        // The comparison is exact, and each match adds 1 as a converted bool.
        for (const GlyphQuad& q : engine.quads)
            n += q.colour == colour;
        return n;
    }

    float width(const std::u16string& word)
    {
        Vector2f min, max;
        widget->measureText(word, min, max);
        // Cut to whole units, because the paragraph tests compare pens exactly with sums of these
        // widths.
        return std::trunc(max.x - min.x);
    }

    // Where each word's pen stood in a paragraph layout: its first glyph
    // quad less the place that glyph takes when the word is drawn alone at
    // (0, 0). Every word is drawn in a colour of its own.
    std::vector<Vector2f> layout(const std::vector<std::u16string>& words, float maxWidth, Vector2f* end = nullptr)
    {
        Page page;
        std::vector<Vector2f> alone;
        for (size_t i = 0; i < words.size(); ++i) {
            // Red identifies the word: 1/64 for the first, 2/64 for the second. Multiples of 1/64
            // are exact in a float, so the equality test below can rely on them.
            const Vector4f colour(float(i + 1) / 64.0f, 0.5f, 0.25f, 1);
            page.words.push_back({words[i], colour});
            engine.quads.clear();
            widget->textColor = colour;
            widget->drawText(words[i], 0, 0);
            alone.push_back(engine.quads.at(0).position);
        }
        // Without this the search below would find the quads of the words drawn alone, which have
        // the same colours.
        engine.quads.clear();
        const Vector2f result = widget->drawParagraphs(std::vector<Page>{page}, 0, 0, maxWidth);
        if (end)
            *end = result;
        std::vector<Vector2f> pens;
        for (size_t i = 0; i < words.size(); ++i) {
            for (const GlyphQuad& q : engine.quads) {
                if (q.colour == page.words[i].color) {
                    pens.push_back(Vector2f(q.position.x - alone[i].x, q.position.y - alone[i].y));
                    // Only the first glyph of a word marks its pen. A word that produced no quads
                    // adds no entry, and the result is then shorter than the word list.
                    break;
                }
            }
        }
        return pens;
    }

    GlyphRecordingEngine engine;
    quoral::Node* node = nullptr;
    BaseWidget* widget = nullptr;
};

TEST(BaseWidget, TakesItsOwnTransformationAndDisplay)
{
    RecordingEngine engine;
    quoral::Node* original = engine.addNode(nullptr, u"template");
    quoral::Node* copy = original->clone(engine.root);
    // A fresh clone shares its display with the original; the widget's constructor has to replace
    // it, or hiding the copy would hide the template too.
    ASSERT_EQ(copy->display, original->display);
    new BaseWidget(&engine, copy, u"");
    EXPECT_NE(copy->display, original->display);
    EXPECT_NE(copy->transformation, original->transformation);
    copy->setVisible(false);
    EXPECT_TRUE(original->isVisible());
}

TEST_F(BaseWidgetText, WithoutAFontNothingIsDrawnAndResultsAreZero)
{
    widget->font = nullptr;
    widget->outlineWidth = 3;
    EXPECT_EQ(widget->drawText(u"Hello", 10, 20), Vector2f(0, 0));
    EXPECT_EQ(widget->drawWavyText(u"Hello", 10, 20), Vector2f(0, 0));
    // Starts from values other than zero, so the check proves that measureText writes both results
    // even without a font.
    Vector2f min(5, 5), max(7, 7);
    widget->measureText(u"Hello", min, max);
    EXPECT_EQ(min, Vector2f(0, 0));
    EXPECT_EQ(max, Vector2f(0, 0));
    // The layout still advances: one paragraph of size 12 + spacing 2.
    Page page{{{u"Hello", Vector4f(1, 0, 0, 1)}, {u"there", Vector4f(0, 1, 0, 1)}}};
    // The paragraph takes 1.5 lines of 14, which is 21, so y goes from 10 to 31 while x returns to
    // the left edge at 4.
    EXPECT_EQ(widget->drawParagraphs(std::vector<Page>{page}, 4, 10, 100), Vector2f(4, 31));
    EXPECT_TRUE(engine.quads.empty());
    EXPECT_EQ(engine.prepared, 0);
}

// No outline: one pass in the fill colour. An outline: an unfilled outline
// pass first, then the same fill pass over it; the pen is the same.
TEST_F(BaseWidgetText, APositiveOutlineDrawsAnOutlinePassThenTheFill)
{
    const Vector4f fill(1, 0.5f, 0, 1), outline(0, 0, 1, 1);
    widget->textColor = fill;
    widget->outlineColor = outline;
    const Vector2f plainEnd = widget->drawText(u"Wave", 0, 0);
    EXPECT_EQ(engine.prepared, 1) << "the drawing state is prepared for the node";
    const size_t plainQuads = engine.quads.size();
    EXPECT_EQ(count(fill), plainQuads);

    engine.quads.clear();
    widget->outlineWidth = 3;
    EXPECT_EQ(widget->drawText(u"Wave", 0, 0), plainEnd);
    EXPECT_EQ(count(fill), plainQuads);
    EXPECT_GT(count(outline), 0u);
    EXPECT_GT(count(clearColour), 0u) << "the outline pass fills nothing";
    // firstFill starts beyond the last index and lastOther at 0. After the loop, lastOther below
    // firstFill means that no outline quad follows a fill quad.
    size_t firstFill = engine.quads.size(), lastOther = 0;
    for (size_t i = 0; i < engine.quads.size(); ++i) {
        if (engine.quads[i].colour == fill)
            firstFill = std::min(firstFill, i);
        else
            lastOther = i;
    }
    EXPECT_LT(lastOther, firstFill) << "the fill is drawn over the outline";
}

// Positions are local units from the node's pivot; the font works in the
// pixels of the engine's matrix, and the pen comes back in local units.
TEST_F(BaseWidgetText, PenStartsAtThePivotAndReturnsInLocalUnits)
{
    node->transformation->pivot.currentValue() = Vector2f(5, 7);
    // Elements 0 and 5 are the x and y scale of the matrix, so one local unit becomes two pixels.
    engine.currentMatrix.m[0] = 2;
    engine.currentMatrix.m[5] = 2;
    const Vector2f end = widget->drawText(u"Hi", 10, 20);
    EXPECT_NEAR(end.x, 10 + width(u"Hi"), 1.0f);
    EXPECT_EQ(end.y, 20.0f);
    // (5 + 10) × 2 = 30. The upper bound leaves a few pixels for the space in front of the first
    // glyph.
    EXPECT_GE(engine.quads.at(0).position.x, 30.0f) << "(pivot + x) × scale";
    EXPECT_LT(engine.quads.at(0).position.x, 34.0f);
}

TEST_F(BaseWidgetText, MeasureIgnoresFlagsWrapAndOutline)
{
    const std::u16string text = u"ab cd\nefg";
    Vector2f plainMin, plainMax, min, max;
    widget->measureText(text, plainMin, plainMax);
    // A wrap width of 5 is narrower than the words, so the measured box would change if any of
    // these settings were used.
    widget->textFlags = 0x11;
    widget->wrapWidth = 5;
    widget->outlineWidth = 3;
    widget->measureText(text, min, max);
    EXPECT_EQ(min, plainMin);
    EXPECT_EQ(max, plainMax);
    EXPECT_LT(plainMin.y, -11.0f) << "two lines measured as drawn, from the first line's top";
    EXPECT_GT(plainMax.y, 6.0f) << "down to the second line's baseline";
}

// The wave follows the engine's clock only: the same clock draws the same
// glyphs, a later one lifts them differently, never by more than a tenth
// of the size.
TEST_F(BaseWidgetText, WavyTextMovesWithTheEngineClockOnly)
{
    const std::u16string text = u"Shaking words";
    widget->drawText(text, 0, 0);
    // The same text drawn without a wave serves as the reference for the lift of each glyph.
    const std::vector<GlyphQuad> still = engine.quads;
    engine.quads.clear();
    engine.clock = 1234;
    const Vector2f end = widget->drawWavyText(text, 0, 0);
    const std::vector<GlyphQuad> first = engine.quads;
    engine.quads.clear();
    widget->drawWavyText(text, 0, 0);
    ASSERT_EQ(engine.quads.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(engine.quads[i].position, first[i].position);
    EXPECT_EQ(end.y, 0.0f) << "the pen comes back without the lift";

    ASSERT_EQ(first.size(), still.size());
    bool lifted = false;
    for (size_t i = 0; i < first.size(); ++i) {
        // A tenth of size 12 is 1.2; the bound of 2 leaves a little room above that.
        EXPECT_LE(std::abs(first[i].position.y - still[i].position.y), 2.0f);
        lifted = lifted || first[i].position.y != still[i].position.y;
    }
    EXPECT_TRUE(lifted);

    engine.quads.clear();
    engine.clock += 150;
    widget->drawWavyText(text, 0, 0);
    bool moved = false;
    // One changed glyph is enough, since a single glyph may happen to have the same lift at both
    // times.
    for (size_t i = 0; i < first.size(); ++i)
        moved = moved || engine.quads[i].position.y != first[i].position.y;
    EXPECT_TRUE(moved);
}

TEST_F(BaseWidgetText, ParagraphSpacingAroundPunctuationDashesAndBrackets)
{
    constexpr float line = 14; // size 12 + the layout's spacing of 2
    // A gap between ordinary words is 12. Punctuation, a slash and an opening bracket take 9 off,
    // leaving 3, and a lone dash leaves nothing after it.
    const struct {
        const char* name;
        std::vector<std::u16string> words;
        // Positive values are used as they stand. -1 and 0 stand for widths that the loop below
        // works out from the fixture's font.
        float maxWidth;
        // Each word's pen from the widths of the words.
        std::function<std::vector<Vector2f>(BaseWidgetText&)> expected;
    } cases[] = {
        {"a full stop 3 after its word", {u"Hello", u"."}, 500,
         [](BaseWidgetText& t) { return std::vector<Vector2f>{{0, 0}, {t.width(u"Hello") + 3, 0}}; }},
        {"no gap after a lone dash", {u"well", u"-", u"known"}, 500,
         [](BaseWidgetText& t) {
             const float w = t.width(u"well") + 3;
             return std::vector<Vector2f>{{0, 0}, {w, 0}, {w + t.width(u"-"), 0}};
         }},
        {"3 after an opening bracket", {u"(", u"aside"}, 500,
         [](BaseWidgetText& t) { return std::vector<Vector2f>{{0, 0}, {t.width(u"(") + 12 - 9, 0}}; }},
        {"a slash pulls the next word back", {u"and", u"/", u"or"}, 500,
         [](BaseWidgetText& t) {
             const float slash = t.width(u"and") + 3;
             return std::vector<Vector2f>{{0, 0}, {slash, 0}, {slash + t.width(u"/") - 9 + 12, 0}};
         }},
        {"punctuation never wraps", {u"Hello", u"."}, 0,
         [](BaseWidgetText& t) { return std::vector<Vector2f>{{0, line}, {t.width(u"Hello") + 3, line}}; }},
        {"a first word wider than the line still moves down", {u"Extraordinary"}, 5,
         [](BaseWidgetText&) { return std::vector<Vector2f>{{0, line}}; }},
        {"a word past the edge starts the next line", {u"aa", u"bb"}, -1,
         [](BaseWidgetText&) { return std::vector<Vector2f>{{0, 0}, {0, line}}; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        float maxWidth = c.maxWidth;
        // -1 becomes one unit less than both words and their gap need, so the second must wrap; 0
        // becomes one less than "Hello", so that word moves down and the full stop stays beside
        // it.
        if (maxWidth < 0)
            maxWidth = width(u"aa") + 12 + width(u"bb") - 1;
        else if (maxWidth == 0)
            maxWidth = width(u"Hello") - 1;
        EXPECT_EQ(layout(c.words, maxWidth), c.expected(*this));
    }
}

TEST_F(BaseWidgetText, ParagraphsLeaveTheirStyleAndEndBelowTheLastPage)
{
    widget->textFlags = 0x11;
    // Set to values unlike the defaults, because the layout leaves its own style behind and does
    // not restore the caller's.
    widget->wrapWidth = 40;
    widget->lineSpacing = 7;
    const Vector4f last(0, 1, 0, 1);
    const std::vector<Page> pages{{{{u"One", Vector4f(1, 0, 0, 1)}}},
                                  {{{u"Two", Vector4f(0, 0, 1, 1)}, {u"more", last}}}};
    const Vector2f end = widget->drawParagraphs(pages, 3.5f, 10.25f, 1000);
    // Two pages of 1.5 × 14 = 21 give 10.25 + 42 = 52.25, cut to 52; x is cut from 3.5 to 3.
    EXPECT_EQ(end, Vector2f(3, std::trunc(10.25f + 2 * 21)));
    EXPECT_EQ(widget->textFlags, 0);
    EXPECT_EQ(widget->lineSpacing, 2.0f);
    EXPECT_EQ(widget->wrapWidth, 0.0f);
    EXPECT_EQ(widget->textColor, last);
    // The second page starts at the left edge, 1.5 lines lower, without a gap.
    std::map<float, float> firstX;
    for (const GlyphQuad& q : engine.quads)
        if (q.colour == Vector4f(0, 0, 1, 1) && !firstX.count(q.colour.z))
            firstX[q.colour.z] = q.position.x;
    engine.quads.clear();
    widget->textColor = Vector4f(0, 0, 1, 1);
    // Drawn alone at the left edge as a reference. Only x is compared, so a gap carried over from
    // the first page would show.
    widget->drawText(u"Two", 3.5f, 10.25f + 21);
    EXPECT_EQ(firstX[1.0f], engine.quads.at(0).position.x);
}

} // namespace
