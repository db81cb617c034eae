#pragma once

// Replacing the outlines of a few characters of a TrueType font file, so the
// interface font can carry marks of the game's own in place of the
// characters its texts use for them.

#include <cstdint>
#include <string>
#include <vector>

namespace font_pack {

// A point of a glyph outline in font units, y upwards. Two off-curve points
// in a row imply an on-curve point halfway between them, as TrueType reads
// them.
struct OutlinePoint {
    int32_t x = 0;
    int32_t y = 0;
    bool onCurve = true;
};

// Filled contours run clockwise, holes anticlockwise (y upwards).
using Contour = std::vector<OutlinePoint>;

struct GlyphOutline {
    std::vector<Contour> contours;
    int32_t advance = 0;
};

// What the marks are sized by: the font's em and its capital height.
struct FontMetrics {
    int32_t unitsPerEm = 0;
    int32_t capHeight = 0;
};

struct Replacement {
    uint32_t character = 0;
    GlyphOutline outline;
};

// The font's em and capital height (from its OS/2 table; 0.7 em when the
// table has none); false when the file is no TrueType font.
bool readMetrics(const std::vector<uint8_t>& font, FontMetrics& metrics, std::string& error);

// The font with each replacement's character drawn by its outline and
// advancing by its advance; every other glyph, table and mapping is kept.
// Empty, with the reason in error, when the file is no TrueType font with
// outlines or a character has no glyph in it.
std::vector<uint8_t> replaceGlyphs(const std::vector<uint8_t>& font,
                                   const std::vector<Replacement>& replacements, std::string& error);

} // namespace font_pack
