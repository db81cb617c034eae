#pragma once

// The game's two marks in the interface font: the rarity star and the coin.

#include "truetype_glyphs.h"

#include <vector>

namespace font_pack {

// A five-pointed star standing on the baseline, a point upwards, about as
// tall as a capital.
GlyphOutline starMark(const FontMetrics& metrics);

// A coin: a disc with a ring set into it, centred on the capitals' middle.
GlyphOutline coinMark(const FontMetrics& metrics);

// The characters the game's texts write for the marks, with the marks.
std::vector<Replacement> gameMarks(const FontMetrics& metrics);

} // namespace font_pack
