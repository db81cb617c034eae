#include "glyph_recording.h"
#include "quoral/nodes/node.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quoral;

namespace {

Matrix scaled(float s)
{
    Matrix m;
    m.scale(s, s, 1);
    return m;
}

} // namespace

TEST(ScalableFont, PixelSizeSelection)
{
    GlyphRecordingEngine engine;
    ScalableFont* font = engine.sans();
    ASSERT_NE(font, nullptr);
    font->setPixelSize(12, 0, 0);
    EXPECT_EQ(font->sizeX, 12);
    EXPECT_EQ(font->sizeY, 12);
    EXPECT_EQ(font->outlineGlyphs, nullptr);
    GlyphTable* twelve = font->fillGlyphs;
    EXPECT_EQ(twelve, font->glyphCache().pixelTable({768, 768, 0}));

    // Both sides ≤ 0, or a negative outline: the selection stays.
    font->setPixelSize(0, 0, 1);
    font->setPixelSize(10, 10, -1);
    EXPECT_EQ(font->sizeX, 12);
    EXPECT_EQ(font->fillGlyphs, twelve);

    // A drawing matrix scaling by 2 at size 12 asks for 24-pixel glyphs.
    font->setSize(12, 0, 0, 0, scaled(2), true);
    EXPECT_EQ(font->fillGlyphs, font->glyphCache().pixelTable({1536, 1536, 0}));
    EXPECT_EQ(font->sizeY, 24);

    // Limits: at most 1,000 pixels and an outline of at most 500.
    font->setSize(12, 10, 0, 0, scaled(100), true);
    EXPECT_EQ(font->sizeX, 1000);
    EXPECT_EQ(font->outlineWidth, 500);
    ASSERT_NE(font->outlineGlyphs, nullptr);
    EXPECT_EQ(font->outlineGlyphs, font->glyphCache().pixelTable({64000, 64000, 32000}));
}

TEST(ScalableFont, SpaceIsATwoByTwoTransparentTextureWithItsAdvance)
{
    GlyphRecordingEngine engine;
    ScalableFont* font = engine.sans();
    ASSERT_NE(font, nullptr);
    font->setPixelSize(20, 20, 0);
    const Glyph* space = font->findGlyph(u' ');
    ASSERT_NE(space, nullptr);
    ASSERT_NE(space->texture, nullptr);
    EXPECT_EQ(space->texture->width, 2);
    EXPECT_EQ(space->texture->height, 2);
    for (size_t i = 3; i < space->texture->pixels.size(); i += 4)
        EXPECT_EQ(space->texture->pixels[i], 0);
    EXPECT_GT(space->advance, 0);
    EXPECT_EQ(space->texture->id, -1) << "glyph textures are transient";

    // A drawn glyph: white, its coverage as alpha, a transparent border.
    const Glyph* h = font->findGlyph(u'H');
    ASSERT_NE(h, nullptr);
    const Texture& t = *h->texture;
    EXPECT_EQ(float(t.width), h->width);
    int covered = 0;
    for (int32_t y = 0; y < t.height; ++y) {
        for (int32_t x = 0; x < t.width; ++x) {
            const size_t p = (size_t(y) * size_t(t.width) + size_t(x)) * 4;
            EXPECT_EQ(t.pixels[p], 255);
            const bool border = x == 0 || y == 0 || x == t.width - 1 || y == t.height - 1;
            if (border)
                EXPECT_EQ(t.pixels[p + 3], 0);
            covered += t.pixels[p + 3] == 255;
        }
    }
    EXPECT_GT(covered, 20);
    // The quad hangs above the baseline, the border included.
    EXPECT_LT(h->top, -10);
    EXPECT_NEAR(h->top + h->height, 1, 1);
}

TEST(ScalableFont, TransformedGlyphsAreCappedNearFiveHundredPixels)
{
    GlyphRecordingEngine engine;
    ScalableFont* font = engine.sans();
    ASSERT_NE(font, nullptr);
    font->setSize(20, 0, 0, 0, scaled(2), false);
    const Glyph small = *font->findGlyph(u'W');
    EXPECT_EQ(float(small.texture->width), small.width) << "small glyphs render at full size";

    font->setSize(20, 0, 0, 0, scaled(60), false);
    const Glyph* big = font->findGlyph(u'W');
    ASSERT_NE(big, nullptr);
    const float area = float(big->texture->width - 2) * float(big->texture->height - 2);
    EXPECT_LE(area, 260000.0f);
    EXPECT_GT(area, 100000.0f);
    // The quad keeps the full size: about 30 times the small one.
    EXPECT_NEAR(big->width / small.width, 30, 3);
    EXPECT_GT(big->width, float(big->texture->width) * 1.5f);
    // The advance stays in untransformed pixels at the character size.
    EXPECT_EQ(big->advance, small.advance);
}

TEST(ScalableFont, SceneFileGlyphs)
{
    GlyphRecordingEngine engine;
    ScalableFont* font = engine.fontEngine->getFont(wide(DRAVENMOOR_TEST_SCENES "/glyphs.qrx"));
    ASSERT_NE(font, nullptr);
    // a, b and c: the second "a" and the two-unit name give none.
    ASSERT_EQ(font->sceneGlyphs.size(), 3u);
    const Glyph& a = *font->sceneGlyphs.at(u'a');
    EXPECT_EQ(a.width, 10) << "the first child named a wins";
    EXPECT_EQ(a.advance, 10);
    EXPECT_EQ(a.left, 0);
    EXPECT_EQ(a.top, 0);
    EXPECT_EQ(font->sceneGlyphs.at(u'b')->width, 6);
    // Flag 2: measured with its shape, then drawn by its children only.
    const Glyph& c = *font->sceneGlyphs.at(u'c');
    EXPECT_EQ(c.width, 10);
    EXPECT_EQ(c.node->shape, nullptr);
    EXPECT_EQ(c.node->children.size(), 1u);
    // The last glyph read sets the box: scale 2 at size 20.
    font->setSize(20, 0, 0, 0, Matrix(), true);
    EXPECT_FALSE(font->pixelMode);
    EXPECT_EQ(font->scale(), 2);
}

TEST(ScalableFont, CloseLeavesGlyphTexturesWithTheEngine)
{
    GlyphRecordingEngine engine;
    ScalableFont* font = engine.sans();
    ASSERT_NE(font, nullptr);
    font->setPixelSize(16, 16, 0);
    const Glyph* a = font->findGlyph(u'a');
    ASSERT_NE(a, nullptr);
    Texture* texture = a->texture;
    const size_t before = engine.textures.size();
    font->close();
    EXPECT_EQ(engine.textures.size(), before);
    EXPECT_EQ(engine.textures.back(), texture);
    EXPECT_FALSE(font->isOpen());
}
