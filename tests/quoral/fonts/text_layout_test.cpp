/*
 * Pins down how ScalableFont places, measures, locates and wraps text, by drawing into a
 * GlyphRecordingEngine that collects the quads and by reading boxes back from measureText and
 * getCharacterPosition. Small helpers fix the arguments that many cases share, such as size 20,
 * the identity matrix and pixel mode, so that a case varies little else. Quads accumulate over
 * drawText calls, so a case that draws again clears them before looking at the new ones.
 */
#include "glyph_recording.h"
#include "quoral/nodes/node.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quoral;

namespace {

constexpr float size = 20;

struct Box {
    Vector2f lo, hi;
};

// Measured in pixel mode under the identity, no outline or spacing.
Box measure(ScalableFont* font, const std::u16string& text, bool byAdvance, int32_t flags = 0,
            int32_t start = -1, float wrap = 0, float lineSpacing = 0)
{
    Box b;
    font->measureText(text, Matrix(), size, 0, 0, lineSpacing, wrap, b.lo, b.hi, flags, true,
                      start, byAdvance);
    return b;
}

// Here lo receives the character's position and hi the size of its cell, not a far corner: the
// second line's cell has lo.y 0 and hi.y 20.
Box locate(ScalableFont* font, const std::u16string& text, int32_t index, int32_t flags)
{
    Box b;
    font->getCharacterPosition(text, index, Matrix(), size, 0, 0, 0, 0, b.lo, b.hi, flags, true);
    return b;
}

// The text is taken by value because wrapText changes its argument in place. wrapText is given no
// size of its own, so the pixel size has to be selected first.
std::u16string wrapped(ScalableFont* font, std::u16string text, float width)
{
    font->setPixelSize(size, size, 0);
    font->wrapText(text, width);
    return text;
}

// Width by advance rather than by ink, which is what drawing uses to align a line.
float width(ScalableFont* font, const std::u16string& text)
{
    const Box b = measure(font, text, true);
    return b.hi.x - b.lo.x;
}

} // namespace

TEST(TextLayout, BaselineAtYWithTheTextAboveIt)
{
    GlyphRecordingEngine engine;
    ScalableFont* font = engine.sans();
    ASSERT_NE(font, nullptr);
    const Box advance = measure(font, u"Hxy", true);
    EXPECT_EQ(advance.lo, Vector2f(0, -size));
    EXPECT_EQ(advance.hi.y, 0);
    EXPECT_GT(advance.hi.x, size);

    font->drawText(u"H", 0, 50, size, 0, 0, 0, 0, black, black, black, 0, true);
    ASSERT_EQ(engine.quads.size(), 1u);
    const GlyphQuad& h = engine.quads[0];
    // The quad's lower edge (its border pixel below) sits on the baseline.
    EXPECT_NEAR(h.position.y + h.size.y, 51, 1);
    // The top edge must lie above y = 40, so the letter rises more than half a size over its
    // baseline.
    EXPECT_LT(h.position.y, 50 - size / 2);

    // Empty: the line's box and no quad.
    const Box empty = measure(font, u"", true);
    EXPECT_EQ(empty.lo, Vector2f(0, -size));
    EXPECT_EQ(empty.hi, Vector2f(0, 0));
}

TEST(TextLayout, TrailingLineFeedAddsALineByAdvanceOnly)
{
    GlyphRecordingEngine engine;
    ScalableFont* font = engine.sans();
    ASSERT_NE(font, nullptr);
    const float line = 4;
    EXPECT_EQ(measure(font, u"ab\n", true, 0, -1, 0, line).hi.y -
                  measure(font, u"ab", true, 0, -1, 0, line).hi.y,
              size + line);
    const Box inkFed = measure(font, u"ab\n", false), ink = measure(font, u"ab", false);
    EXPECT_EQ(inkFed.lo, ink.lo);
    EXPECT_EQ(inkFed.hi, ink.hi);
}

TEST(TextLayout, DrawingCentresEachLineByItsAdvance)
{
    GlyphRecordingEngine engine;
    ScalableFont* font = engine.sans();
    ASSERT_NE(font, nullptr);
    const std::u16string lines[] = {u"ii", u"WWWW", u"mid"};
    font->drawText(u"ii\nWWWW\nmid", 100, 40, size, 0, 0, 0, 0, black, black, black,
                   textCentreX, true);
    const std::vector<GlyphQuad> centred = engine.quads;
    // 2 + 4 + 3 letters; the two line feeds produce no quads.
    ASSERT_EQ(centred.size(), 9u);

    // Each line drawn alone, left-aligned at 100 − its advance / 2, gives
    // the same quads.
    size_t next = 0;
    for (int k = 0; k < 3; ++k) {
        engine.quads.clear();
        // Line k has its baseline at 40, 60 or 80, one size apart as no line spacing is given.
        font->drawText(lines[k], 100 - width(font, lines[k]) / 2, 40 + float(k) * size, size, 0,
                       0, 0, 0, black, black, black, 0, true);
        for (const GlyphQuad& q : engine.quads) {
            // The horizontal place may differ by up to one pixel, while the vertical one must
            // agree exactly.
            EXPECT_NEAR(centred[next].position.x, q.position.x, 1) << "line " << k;
            EXPECT_EQ(centred[next].position.y, q.position.y) << "line " << k;
            ++next;
        }
    }

    // Right alignment ends every line at x.
    engine.quads.clear();
    font->drawText(u"ii\nWWWW", 100, 40, size, 0, 0, 0, 0, black, black, black, textRightX, true);
    engine.quads.clear();
    const Vector2f pen = font->drawText(u"WWWW", 100, 40, size, 0, 0, 0, 0, black, black, black,
                                        textRightX, true);
    // The returned pen is where the line ends, so with right alignment it comes back to the x that
    // was passed in.
    EXPECT_NEAR(pen.x, 100, 1);
}

TEST(TextLayout, LocatingCentresEachLineByItsInk)
{
    GlyphRecordingEngine engine;
    ScalableFont* font = engine.sans();
    ASSERT_NE(font, nullptr);
    const std::u16string text = u"ii\nWWWW";
    const Box whole = measure(font, text, false);
    const float wholeWidth = whole.hi.x - whole.lo.x;
    const float wholeCentre = (whole.lo.x + whole.hi.x) / 2;
    // The line feed is at index 2, so 0 and 3 are the first characters of the two lines.
    for (int32_t start : {0, 3}) {
        const Box line = measure(font, text, false, 0, start);
        // Zero for the widest line and negative for a narrower one. If the whole ink ran from 0 to
        // 60 and a line were 10 wide, the excess would be −50 and the cell would start at 25 − 30
        // = −5, which centres that line on x = 0.
        const float excess = (line.hi.x - line.lo.x) - wholeWidth;
        const Box cell = locate(font, text, start, textCentreX);
        EXPECT_FLOAT_EQ(cell.lo.x, -excess / 2 - wholeCentre) << "line at " << start;
    }
    // The second line's cell is one line lower, one size high, its glyph's
    // advance wide.
    const Box second = locate(font, text, 3, 0);
    EXPECT_EQ(second.lo, Vector2f(0, 0));
    EXPECT_EQ(second.hi.y, size);
    EXPECT_EQ(second.hi.x, font->findGlyph(u'W')->advance);

    // Past the end: after the last character, no width; negative: the start.
    const Box after = locate(font, u"ab", 9, 0);
    // Index 9 is clamped to the end of the two characters, so the cell starts where their advances
    // end.
    EXPECT_EQ(after.lo.x, width(font, u"ab"));
    EXPECT_EQ(after.hi.x, 0);
    EXPECT_EQ(locate(font, u"ab", -3, 0).lo, Vector2f(0, -size));
}

TEST(TextLayout, PixelModeQuadsLandOnWholePixels)
{
    GlyphRecordingEngine engine;
    ScalableFont* font = engine.sans();
    ASSERT_NE(font, nullptr);
    engine.currentMatrix.translate(10.3f, 20.7f, 0);
    // A scale whose pixel size needs no snapping to 1/64.
    engine.currentMatrix.scale(1.5f, 1.5f, 1);
    // Kept to compare with after drawing, since the text is drawn under a matrix of its own.
    const Matrix before = engine.currentMatrix;
    font->drawText(u"Quoral text, 12.5%", 3.3f, 7.1f, 12, 0, 0.4f, 0, 0, black, black, black, 0,
                   true);
    ASSERT_FALSE(engine.quads.empty());
    for (const GlyphQuad& q : engine.quads) {
        // Diagonal and translation elements are enough to map a point here, because the drawing
        // matrix only scales and translates. Size 12 at scale 1.5 gives glyphs of 18 device
        // pixels, so the scale goes into the glyphs and the quad's own matrix keeps a scale of 1.
        const float x = q.matrix.m[0] * q.position.x + q.matrix.m[12];
        const float y = q.matrix.m[5] * q.position.y + q.matrix.m[13];
        EXPECT_NEAR(x, std::round(x), 2e-3f);
        EXPECT_NEAR(y, std::round(y), 2e-3f);
        EXPECT_NEAR(q.matrix.m[0], 1, 1e-3f) << "one pen unit is one device pixel";
    }
    EXPECT_EQ(engine.currentMatrix, before) << "the drawing matrix is restored";
}

TEST(TextLayout, OutlineGlyphsDrawAfterThePlainOnes)
{
    GlyphRecordingEngine engine;
    ScalableFont* font = engine.sans();
    ASSERT_NE(font, nullptr);
    font->drawText(u"AB", 0, 0, size, 2, 0, 0, 0, black, red, black, 0, true);
    // Two letters give two quads each, and the order alternates: a plain quad in the text colour,
    // then directly its outline quad, before the next letter begins.
    ASSERT_EQ(engine.quads.size(), 4u);
    for (size_t i = 0; i < 4; i += 2) {
        EXPECT_EQ(engine.quads[i].colour, black);
        EXPECT_EQ(engine.quads[i + 1].colour, red);
        // The stroked glyph is wider by the outline on both sides.
        EXPECT_NEAR(engine.quads[i + 1].size.x - engine.quads[i].size.x, 4, 1.5);
    }
}

TEST(TextLayout, WrapBreaksAtTheLastFittingCandidate)
{
    GlyphRecordingEngine engine;
    ScalableFont* font = engine.sans();
    ASSERT_NE(font, nullptr);
    font->setPixelSize(size, size, 0);
    // Widths taken from the text carry one extra unit, so that the words meant to fit do so
    // without resting on an exact comparison.
    struct Case {
        const char16_t* text;
        float width;
        const char16_t* expected;
    } cases[] = {
        // The first two words fit, the third goes to a line of its own.
        {u"aaa bbb ccc", width(font, u"aaa bbb") + 1, u"aaa bbb\nccc"},
        // A word wider than the line is never split.
        {u"a verylongword b", width(font, u"a ") + 1, u"a\nverylongword\nb"},
        // A carriage return is a candidate and becomes the line feed.
        {u"aa\rbbbbbb c", width(font, u"aa") + 1, u"aa\nbbbbbb\nc"},
        // Nothing is wider than a generous line.
        {u"aaa bbb ccc", 1000, u"aaa bbb ccc"},
        // w ≤ 0: every candidate after the first breaks.
        {u"a b c", 0, u"a\nb\nc"},
        {u"a b c", -5, u"a\nb\nc"},
    };
    // The message narrows the text unit by unit, which is enough for the plain ASCII used in the
    // cases.
    for (const Case& c : cases)
        EXPECT_EQ(wrapped(font, c.text, c.width), std::u16string(c.expected))
            << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));

    // Drawing with flag 0x10 draws the two lines.
    engine.quads.clear();
    font->drawText(u"aaa bbb ccc", 0, 0, size, 0, 0, 0, width(font, u"aaa bbb") + 1, black,
                   black, black, textWrapFirst, true);
    // The first quad belongs to line one and the last to line two, so their distance is one size
    // of 20.
    float lastY = engine.quads.back().position.y;
    EXPECT_NEAR(lastY - engine.quads.front().position.y, size, 1);
}

TEST(TextLayout, SceneFileFontsIgnoreOutlinesAndDrawWithTheTextColours)
{
    GlyphRecordingEngine engine;
    ScalableFont* font = engine.fontEngine->getFont(wide(DRAVENMOOR_TEST_SCENES "/glyphs.qrx"));
    ASSERT_NE(font, nullptr);
    Box plain, outlined;
    // The two calls differ only in the outline, 0 against 5, so equal boxes show that it has no
    // effect on this kind of font.
    font->measureText(u"ab", Matrix(), 20, 0, 0, 0, 0, plain.lo, plain.hi, 0, true, -1, false);
    font->measureText(u"ab", Matrix(), 20, 5, 0, 0, 0, outlined.lo, outlined.hi, 0, true, -1,
                      false);
    EXPECT_EQ(plain.lo, outlined.lo);
    EXPECT_EQ(plain.hi, outlined.hi);
    // Scale 2: "a" is 20 wide and 20 high, "b" 12 × 16 after it.
    EXPECT_EQ(plain.lo, Vector2f(0, -20));
    EXPECT_EQ(plain.hi, Vector2f(32, 0));

    // Grey differs from the red and black passed to drawText, so a colour left behind by the
    // drawing would show up.
    engine.fillColour = Vector4f(0.5f, 0.5f, 0.5f, 1);
    const Vector2f pen =
        font->drawText(u"ab", 0, 0, 20, 5, 0, 0, 0, red, black, black, 0, true);
    // The advances add up to 20 + 12 = 32, without the outline of 5.
    EXPECT_EQ(pen, Vector2f(32, 0));
    EXPECT_TRUE(engine.quads.empty()) << "glyph nodes draw themselves";
    EXPECT_EQ(engine.fillColour, Vector4f(0.5f, 0.5f, 0.5f, 1)) << "colours restored";
    EXPECT_TRUE(engine.fillColourStack.empty());
}
