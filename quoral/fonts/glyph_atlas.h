#pragma once
#include <cstdint>
#include <vector>

namespace quoral {

class Engine;
class Texture;

// One texture that holds the bitmaps of a font size's glyphs, plain and
// outlined alike, so that a text's quads can be drawn from it in one go and
// in their own order. Every texel no glyph covers is transparent white, as a
// glyph's own border is: a quad sampled into its neighbour's texels reads
// what a glyph texture of its own would clamp to. Slots are filled shelf by
// shelf and never given back; when no shelf has room a glyph keeps its own
// texture alone.
class GlyphAtlas {
public:
    // A square of the side in texels.
    GlyphAtlas(Engine* engine, int32_t side);
    // The texture stays with the engine, which deletes it when it ends.
    ~GlyphAtlas() = default;
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // Copies the RGBA bitmap in and gives its top-left texel; false when it
    // does not fit.
    bool place(const uint8_t* rgba, int32_t width, int32_t height, int32_t& x, int32_t& y);
    // The same from a glyph already in another atlas.
    bool placeFrom(const GlyphAtlas& other, int32_t fromX, int32_t fromY, int32_t width,
                   int32_t height, int32_t& x, int32_t& y);
    // The texture with every glyph placed so far, uploaded when it changed.
    Texture* current();
    // Gives the texture back to the engine.
    void release();
    int32_t side() const { return sideTexels; }
    // How many glyphs were ever placed.
    size_t placedCount() const { return placed; }

private:
    bool placeRows(const uint8_t* first, size_t stride, int32_t width, int32_t height, int32_t& x,
                   int32_t& y);

    Engine* engine;
    int32_t sideTexels;
    Texture* texture = nullptr; // the engine's
    std::vector<uint8_t> pixels;
    bool changed = false;
    size_t placed = 0;
    int32_t shelfX = 0, shelfY = 0, shelfHeight = 0;
};

} // namespace quoral
