#include "glyph_recording.h"
#include "quoral/fonts/font.h"

#include <gtest/gtest.h>

using namespace quoral;
namespace fs = std::filesystem;

namespace {

std::u16string pathOf(const fs::path& p)
{
    const std::u8string text = p.u8string();
    // Test folders are ASCII except where a test names its own.
    return std::u16string(text.begin(), text.end());
}

} // namespace

TEST(FontLookup, OneFontPerFileNameWhateverFolderOrCase)
{
    const fs::path one = scratchFolder("one"), two = scratchFolder("two");
    fs::copy_file(dejaVuSans, one / "a.ttf");
    fs::copy_file(dejaVuSansBold, two / "a.ttf");
    fs::copy_file(dejaVuSans, two / "Font.Ttf");
    fs::copy_file(dejaVuSans, two / "font.ttf");
    GlyphRecordingEngine engine;
    FontEngine& fonts = *engine.fontEngine;

    ScalableFont* first = fonts.getFont(pathOf(one / "a.ttf"));
    ASSERT_NE(first, nullptr);
    // Another folder, same name: the font opened from the first path.
    EXPECT_EQ(fonts.getFont(pathOf(two / "a.ttf")), first);
    EXPECT_EQ(first->path, pathOf(one / "a.ttf"));
    EXPECT_EQ(first->styleName, u"Book");

    // Names differing in case are two fonts; a mixed-case extension opens
    // with FreeType.
    ScalableFont* mixed = fonts.getFont(pathOf(two / "Font.Ttf"));
    ScalableFont* lower = fonts.getFont(pathOf(two / "font.ttf"));
    ASSERT_NE(mixed, nullptr);
    ASSERT_NE(lower, nullptr);
    EXPECT_NE(mixed, lower);
    EXPECT_TRUE(mixed->isFreeType());
    EXPECT_EQ(fonts.scalableFonts.size(), 3u);
}

TEST(FontLookup, FolderFallbackAndRememberedFailures)
{
    const fs::path system = scratchFolder("system");
    GlyphRecordingEngine engine;
    FontEngine& fonts = *engine.fontEngine;
    fonts.addFontFolder(pathOf(system));
    fs::copy_file(dejaVuSans, system / "only-here.ttf");

    // The path itself fails, the folder holds it.
    ScalableFont* found = fonts.getFont(u"nowhere/only-here.ttf");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->path, pathOf(system) + u"/only-here.ttf");

    // Missing everywhere: null and no entry.
    EXPECT_EQ(fonts.getFont(u"missing.ttf"), nullptr);
    EXPECT_EQ(fonts.scalableFonts.count(u"missing.ttf"), 0u);
    // The failure is remembered: a file appearing later is not probed for...
    fs::copy_file(dejaVuSans, system / "missing.ttf");
    EXPECT_EQ(fonts.getFont(u"missing.ttf"), nullptr);
    // ...until a folder is added, which may hold it.
    fonts.addFontFolder(pathOf(scratchFolder("more")));
    EXPECT_NE(fonts.getFont(u"missing.ttf"), nullptr);
}

TEST(FontLookup, PathsReachFreeTypeAsUtf8)
{
    const fs::path folder = scratchFolder("u8");
    const fs::path named = folder / fs::path(u8"schrift-\u00fc\u4e2d");
    fs::create_directories(named);
    fs::copy_file(dejaVuSans, named / fs::path(u8"\u00e9t\u00e9.ttf"));
    GlyphRecordingEngine engine;
    const std::u8string text = (named / fs::path(u8"\u00e9t\u00e9.ttf")).u8string();
    // The UTF-16 form of the path, as the library's texts hold it.
    std::u16string path;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : 3;
        char32_t point = n == 1 ? c : n == 2 ? c & 0x1F : c & 0x0F;
        for (int k = 1; k < n; ++k)
            point = point << 6 | (static_cast<unsigned char>(text[i + size_t(k)]) & 0x3F);
        path.push_back(static_cast<char16_t>(point));
        i += size_t(n);
    }
    ScalableFont* font = engine.fontEngine->getFont(path);
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(font->isFreeType());
}

TEST(FontLookup, OtherExtensionsAreReadAsSceneFiles)
{
    GlyphRecordingEngine engine;
    ScalableFont* scene = engine.fontEngine->getFont(wide(DRAVENMOOR_TEST_SCENES "/glyphs.qrx"));
    ASSERT_NE(scene, nullptr);
    EXPECT_FALSE(scene->isFreeType());
    EXPECT_EQ(scene->familyName, u"glyphs.qrx");
    EXPECT_EQ(engine.fontEngine->getFont(u"absent.qrx"), nullptr);
}

TEST(FontLookup, DrawTextWithoutTheFontReturnsItsPosition)
{
    GlyphRecordingEngine engine;
    const Vector2f pen = engine.fontEngine->drawText(u"missing.ttf", u"text", 0, 3, 12, 30, 10, 0,
                                                     black, black, black, 1, -1, true);
    EXPECT_EQ(pen, Vector2f(12, 30));
    EXPECT_TRUE(engine.quads.empty());
    EXPECT_EQ(engine.prepared, 0);
}
