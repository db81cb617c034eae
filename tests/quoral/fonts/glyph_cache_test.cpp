#include "glyph_recording.h"

#include <gtest/gtest.h>

using namespace quoral;

// Animated text asks for a new table at every size or turn; the cache keeps
// within its limits, dropping the tables used longest ago with their
// textures, and never the ones the current text uses.
TEST(GlyphCache, BoundedByTablesAndTextureBytes)
{
    GlyphRecordingEngine engine;
    ScalableFont* font = engine.sans();
    ASSERT_NE(font, nullptr);
    GlyphCache& cache = font->glyphCache();
    cache.limits.tables = 4;
    const size_t texturesBefore = engine.textures.size();

    for (int step = 0; step < 40; ++step) {
        Matrix grow;
        grow.scale(1 + float(step) * 0.25f, 1 + float(step) * 0.25f, 1);
        engine.currentMatrix = grow;
        font->drawText(u"Hi", 0, 0, 12, 1, 0, 0, 0, black, red, black, 0, step % 2 == 0);
        EXPECT_LE(cache.tableCount(), 4u);
        // The selection just used survives.
        ASSERT_NE(font->fillGlyphs, nullptr);
        EXPECT_EQ(font->fillGlyphs->glyphs.size(), 2u);
    }
    // Two glyphs in each of at most four tables (plain and outline).
    EXPECT_LE(engine.textures.size() - texturesBefore, 8u);

    size_t bytes = 0;
    for (Texture* t : engine.textures)
        bytes += t->pixels.size();
    EXPECT_EQ(cache.pixelBytes(), bytes);
    cache.limits.pixelBytes = 1;
    font->setPixelSize(30, 30, 0);
    EXPECT_EQ(cache.tableCount(), 1u) << "only the selected table is left";
}

TEST(GlyphCache, NearlyEqualTransformsShareATable)
{
    GlyphRecordingEngine engine;
    ScalableFont* font = engine.sans();
    ASSERT_NE(font, nullptr);
    Matrix turn;
    turn.rotateZ(30);
    font->setSize(16, 0, 0, 0, turn, false);
    GlyphTable* first = font->fillGlyphs;
    Matrix nearly;
    nearly.rotateZ(30.0005f);
    font->setSize(16, 0, 0, 0, nearly, false);
    EXPECT_EQ(font->fillGlyphs, first);
    Matrix other;
    other.rotateZ(31);
    font->setSize(16, 0, 0, 0, other, false);
    EXPECT_NE(font->fillGlyphs, first);
}

// Outlines of ever new widths at one size: their tables come and go while
// the plain one stays, and the size's atlas gets back the slots of the
// glyphs that went, so the text in use always draws from it.
TEST(GlyphCache, AtlasTakesBackTheSlotsOfDroppedTables)
{
    struct RunEngine : GlyphRecordingEngine {
        bool drawsQuadRuns() const override { return true; }
    } engine;
    ScalableFont* font = engine.sans();
    ASSERT_NE(font, nullptr);
    font->glyphCache().limits.tables = 3;
    for (int step = 0; step < 30; ++step) {
        font->drawText(u"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 0, 0, 40, 1 + float(step) * 0.25f, 0, 0, 0, black, red,
                       black, 0, true);
        for (GlyphTable* table : {font->fillGlyphs, font->outlineGlyphs}) {
            ASSERT_NE(table, nullptr);
            for (const auto& [character, glyph] : table->glyphs)
                ASSERT_NE(glyph->atlas, nullptr) << "step " << step << " '" << char(character) << "'";
        }
    }
}
