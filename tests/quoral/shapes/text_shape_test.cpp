#include "../fonts/glyph_recording.h"
#include "quoral/shapes/text_shape.h"

#include <gtest/gtest.h>

using namespace quoral;

namespace {

// An engine whose font folders hold the system's fallback font.
struct TextRig {
    GlyphRecordingEngine engine;
    TextRig() { engine.fontEngine->addFontFolder(wide(dejaVuFolder)); }
    ScalableFont* font(const std::string& path)
    {
        return engine.fontEngine->getFont(wide(path));
    }
    TextShape* shape(const std::u16string& fontName)
    {
        TextShape* s = engine.createTextShape(u"t", u"Hello");
        s->fontName = fontName;
        s->pixelSize = 16;
        return s;
    }
};

} // namespace

TEST(TextShape, MissingFontsFallBackToTheSystemFont)
{
    TextRig rig;
    ScalableFont* fallback = rig.font(dejaVuSans);
    ASSERT_NE(fallback, nullptr);
    for (const std::u16string& name : {std::u16string(), std::u16string(u"missing.ttf")}) {
        TextShape* s = rig.shape(name);
        EXPECT_EQ(s->font, nullptr) << "no lookup before the first rebuild";
        s->rebuild(true);
        EXPECT_EQ(s->font, fallback);
    }
}

TEST(TextShape, OnlyAForcedRebuildLooksTheFontUpAgain)
{
    TextRig rig;
    ScalableFont* bold = rig.font(dejaVuSansBold);
    TextShape* s = rig.shape(wide(dejaVuSans));
    s->rebuild(true);
    ScalableFont* sans = s->font;
    ASSERT_NE(sans, nullptr);
    s->fontName = wide(dejaVuSansBold);
    s->changed = false;
    s->rebuild(false);
    EXPECT_EQ(s->font, sans);
    EXPECT_TRUE(s->changed);
    s->rebuild(true);
    EXPECT_EQ(s->font, bold);

    // A clone looks its font up by name and copies the fields.
    s->optionFlags = textOptionPixelMode;
    s->colors.currentValue() = red;
    auto* copy = static_cast<TextShape*>(s->clone());
    EXPECT_NE(copy, s);
    EXPECT_EQ(copy->font, bold);
    EXPECT_EQ(copy->text(), u"Hello");
    EXPECT_EQ(copy->colour(), red);
    EXPECT_EQ(copy->optionFlags, textOptionPixelMode);
    EXPECT_TRUE(copy->users.empty());
}

TEST(TextShape, DrawsAndMeasuresThroughItsFont)
{
    TextRig rig;
    TextShape* s = rig.shape(wide(dejaVuSans));
    // Without a font: nothing, not even the draw preparation.
    s->draw(nullptr);
    EXPECT_EQ(rig.engine.prepared, 0);

    s->rebuild(true);
    s->colors.currentValue() = red;
    s->draw(nullptr);
    EXPECT_EQ(rig.engine.prepared, 1);
    ASSERT_EQ(rig.engine.quads.size(), 5u);
    EXPECT_EQ(rig.engine.quads[0].colour, red);

    // Outside pixel mode the box is left alone.
    Matrix twice;
    twice.scale(2, 2, 1);
    s->prepare(twice, 0);
    EXPECT_EQ(s->getBoundsMin(), Vector2f(0, 0));
    EXPECT_EQ(s->getBoundsMax(), Vector2f(0, 0));
    // In pixel mode it is the ink box at the size drawn, in the shape's units.
    s->optionFlags = textOptionPixelMode;
    s->prepare(twice, 0);
    Vector2f lo, hi;
    s->font->measureText(u"Hello", twice, 16, 0, 0, 0, 0, lo, hi, 0, true, -1, false);
    EXPECT_EQ(s->getBoundsMin(), lo);
    EXPECT_EQ(s->getBoundsMax(), hi);
    EXPECT_LT(lo.y, -8);
    EXPECT_GT(hi.x, 30);
}

TEST(TextShape, OutlineHitTest)
{
    GlyphRecordingEngine engine;
    TextShape* s = engine.createTextShape(u"t", u"");
    s->boundsMin = Vector2f(0, -10);
    s->boundsMax = Vector2f(40, 0);
    Matrix toTarget;
    toTarget.translate(100, 100, 0);
    Matrix back;
    back.translate(-100, -100, 0);
    struct Case {
        Vector2f point;
        float radius;
        bool hit;
    } cases[] = {
        {{120, 95}, 0, true},    // inside, whatever the radius
        {{145, 95}, 5, true},    // 5 right of the right edge
        {{145, 95}, 4.9f, false},
        {{97, 103}, 5, true},    // 4.24 from the lower-left corner
        {{96, 104}, 5, false},   // 5.66 from it
        {{120, 80}, 9, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(s->hitTestOutline(c.point, c.radius, toTarget, back), c.hit)
            << c.point.x << "," << c.point.y << " r " << c.radius;
}
