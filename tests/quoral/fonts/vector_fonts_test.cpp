#include "glyph_recording.h"
#include "quoral/fonts/font.h"
#include "quoral/nodes/node.h"

#include <gtest/gtest.h>

using namespace quoral;

TEST(VectorFonts, PixelFontsAreKeptByNameSizeAndParameter)
{
    GlyphRecordingEngine engine;
    Font* twelve = engine.getFont(u"c:\\fonts\\Sans.TTF", 12, 1);
    ASSERT_NE(twelve, nullptr);
    EXPECT_NE(dynamic_cast<PixelFont*>(twelve), nullptr);
    EXPECT_EQ(twelve->fileName, u"Sans.TTF");
    EXPECT_EQ(engine.getFont(u"other/Sans.TTF", 12, 1), twelve);
    Font* fourteen = engine.getFont(u"Sans.TTF", 14, 1);
    EXPECT_NE(fourteen, twelve);
    // Ids count up from 0 in creation order.
    EXPECT_EQ(twelve->id, 0);
    EXPECT_EQ(fourteen->id, 1);
    EXPECT_EQ(engine.fontTable.at(1), fourteen);
}

TEST(VectorFonts, SceneFontsShareOneNodeUnderFonts)
{
    GlyphRecordingEngine engine;
    const std::u16string path = wide(DRAVENMOOR_TEST_SCENES "/glyphs.qrx");
    auto* first = dynamic_cast<QuoralFont*>(engine.getFont(path, 10, 0));
    auto* second = dynamic_cast<QuoralFont*>(engine.getFont(path, 10, 0));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second) << "only pixel fonts are found again";
    ASSERT_EQ(engine.fontsRoot->children.size(), 1u);
    Node* node = engine.fontsRoot->children[0];
    EXPECT_EQ(node->name, u"glyphs.qrx");
    // The node takes the flag of internal nodes, like the file's nodes.
    EXPECT_NE(node->flags & nodeFlagSource, 0u);
    // The later of two glyphs for one unit overwrites the earlier.
    ASSERT_EQ(first->glyphs.count(u'a'), 1u);
    EXPECT_EQ(first->glyphs.at(u'a').advance, 20);
    EXPECT_EQ(first->glyphs.at(u'b').size, Vector2f(6, 8));
    EXPECT_EQ(first->glyphs.count(u'c'), 1u);

    // Missing everywhere: an empty font, no node.
    Font* missing = engine.getFont(u"nowhere.qrx", 10, 0);
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(static_cast<QuoralFont*>(missing)->glyphs.empty());
    EXPECT_EQ(engine.fontsRoot->children.size(), 1u);
}
