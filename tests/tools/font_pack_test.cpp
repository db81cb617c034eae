// The interface font the build makes: the game's star and coin at the two
// characters its texts write for them, every other glyph as the font it is
// made from draws it.
#include "tools/font_pack/marks.h"
#include "tools/font_pack/truetype_glyphs.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace font_pack_test {

std::vector<uint8_t> fontFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One character drawn by FreeType at a pixel size, as the interface draws
// its glyphs (outlines, hinted), coverage 0 to 255.
struct Bitmap {
    int32_t width = 0, rows = 0, advance = 0;
    std::vector<uint8_t> coverage;
    bool operator==(const Bitmap&) const = default;
    uint8_t at(double fx, double fy) const // fractions of the box, y downwards
    {
        const int32_t x = std::min(width - 1, int32_t(fx * width)), y = std::min(rows - 1, int32_t(fy * rows));
        return coverage[size_t(y) * size_t(width) + size_t(x)];
    }
};

class Face {
public:
    explicit Face(const std::vector<uint8_t>& bytes) : bytes(bytes)
    {
        FT_Init_FreeType(&library);
        opened = FT_New_Memory_Face(library, this->bytes.data(), FT_Long(this->bytes.size()), 0, &face) == 0;
    }
    ~Face()
    {
        if (opened)
            FT_Done_Face(face);
        FT_Done_FreeType(library);
    }
    Bitmap draw(char32_t character, int32_t pixels) const
    {
        Bitmap out;
        FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixels));
        if (FT_Load_Char(face, character, FT_LOAD_NO_BITMAP | FT_LOAD_RENDER) != 0)
            return out;
        const FT_Bitmap& b = face->glyph->bitmap;
        out.width = int32_t(b.width), out.rows = int32_t(b.rows), out.advance = int32_t(face->glyph->advance.x >> 6);
        for (int32_t y = 0; y < out.rows; ++y)
            for (int32_t x = 0; x < out.width; ++x)
                out.coverage.push_back(b.buffer[y * b.pitch + x]);
        return out;
    }
    bool opened = false;

private:
    std::vector<uint8_t> bytes;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
};

const std::vector<uint8_t>& sourceFont()
{
    static const std::vector<uint8_t> bytes = fontFileBytes(DRAVENMOOR_INTERFACE_FONT_SOURCE);
    return bytes;
}

const std::vector<uint8_t>& shippedFont()
{
    static const std::vector<uint8_t> bytes = fontFileBytes(DRAVENMOOR_INTERFACE_FONT_BUILT);
    return bytes;
}

TEST(FontPack, TheStarAndTheCoinAreDrawnForTheirCharacters)
{
    ASSERT_FALSE(shippedFont().empty()) << DRAVENMOOR_INTERFACE_FONT_BUILT;
    const Face font(shippedFont());
    ASSERT_TRUE(font.opened);
    for (int32_t pixels : {18, 48}) {
        SCOPED_TRACE(pixels);
        // A star: its top point and middle inked, between its two feet bare
        // (a plus-minus sign has its bar there), and wider than tall.
        const Bitmap star = font.draw(U'\u00B1', pixels);
        ASSERT_GT(star.rows, pixels / 3);
        EXPECT_GT(star.at(0.5, 0.15), 60);
        EXPECT_GT(star.at(0.5, 0.5), 200);
        EXPECT_LT(star.at(0.5, 0.95), 60);
        EXPECT_GT(star.at(0.1, 0.4), 60); // the arms reach out sideways
        EXPECT_GE(star.width, star.rows);
        // A coin: round (as wide as tall), inked in its middle and at its
        // rim, bare in its corners.
        const Bitmap coin = font.draw(U'\u00AE', pixels);
        ASSERT_GT(coin.rows, pixels / 3);
        EXPECT_NEAR(coin.width, coin.rows, 2);
        EXPECT_GT(coin.at(0.5, 0.5), 200);
        EXPECT_GT(coin.at(0.5, 0.04), 60);
        for (auto [x, y] : {std::pair{0.02, 0.02}, {0.98, 0.02}, {0.02, 0.98}, {0.98, 0.98}})
            EXPECT_LT(coin.at(x, y), 60);
    }
    // At the texts' sizes the ring shows round the coin's middle.
    const Bitmap large = font.draw(U'\u00AE', 64);
    EXPECT_LT(large.at(0.5, 0.15), large.at(0.5, 0.5) / 2);
}

TEST(FontPack, EveryOtherCharacterDrawsAsInTheSourceFont)
{
    ASSERT_FALSE(sourceFont().empty()) << DRAVENMOOR_INTERFACE_FONT_SOURCE;
    const Face source(sourceFont()), shipped(shippedFont());
    ASSERT_TRUE(source.opened);
    ASSERT_TRUE(shipped.opened);
    for (char32_t c : std::u32string(U"AgiW0+-!%\u00A9\u00C4\u00E9\u00B0\u20AC"))
        for (int32_t pixels : {12, 18}) {
            SCOPED_TRACE(uint32_t(c));
            const Bitmap drawn = shipped.draw(c, pixels);
            EXPECT_GT(drawn.rows, 0);
            EXPECT_EQ(drawn, source.draw(c, pixels));
        }
    EXPECT_NE(shipped.draw(U'\u00B1', 18), source.draw(U'\u00B1', 18));
}

TEST(FontPack, AFileThatIsNoUsableFontIsRefused)
{
    const std::vector<uint8_t>& font = sourceFont();
    ASSERT_FALSE(font.empty());
    std::vector<uint8_t> unmapped = font;
    const struct {
        std::vector<uint8_t> bytes;
        std::vector<font_pack::Replacement> marks;
    } cases[] = {
        {{}, {}},
        {std::vector<uint8_t>(font.begin(), font.begin() + 12), {}},
        {std::vector<uint8_t>(font.begin(), font.begin() + font.size() / 2), {}},
        {std::vector<uint8_t>(200, 0x5a), {}},
        // A character the font has no glyph for.
        {font, {{0x10FFF0, font_pack::starMark({2000, 1400})}}},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_TRUE(font_pack::replaceGlyphs(c.bytes, c.marks.empty() ? font_pack::gameMarks({2000, 1400}) : c.marks,
                                             error)
                        .empty());
        EXPECT_FALSE(error.empty());
    }
}

} // namespace font_pack_test
