/*
 * Packs glyph bitmaps into one square RGBA buffer and mirrors it in an engine texture. Placing a
 * glyph changes only the buffer and sets a flag; current() then creates or uploads the texture, so
 * many placements cost one upload.
 */
#include "quoral/fonts/glyph_atlas.h"

#include "quoral/core/engine.h"
#include "quoral/textures/texture.h"

#include <algorithm>
#include <cstring>

namespace quoral {

GlyphAtlas::GlyphAtlas(Engine* engine, int32_t side)
    : engine(engine), sideTexels(side), pixels(size_t(side) * size_t(side) * 4, 255)
{
    // The fill made every byte 255; clearing each fourth byte leaves white with zero alpha.
    for (size_t p = 3; p < pixels.size(); p += 4)
        pixels[p] = 0;
}

void GlyphAtlas::release()
{
    if (texture)
        engine->destroyTexture(texture);
    texture = nullptr;
    changed = true;
}

bool GlyphAtlas::place(const uint8_t* rgba, int32_t width, int32_t height, int32_t& x, int32_t& y)
{
    return rgba && width > 0 && placeRows(rgba, size_t(width) * 4, width, height, x, y);
}

bool GlyphAtlas::placeFrom(const GlyphAtlas& other, int32_t fromX, int32_t fromY, int32_t width,
                           int32_t height, int32_t& x, int32_t& y)
{
    if (fromX < 0 || fromY < 0 || width <= 0 || height <= 0 || fromX + width > other.sideTexels ||
        fromY + height > other.sideTexels)
        return false;
    // Rows are read with the other atlas's stride, as its side may differ from this one's.
    const size_t stride = size_t(other.sideTexels) * 4;
    return placeRows(&other.pixels[size_t(fromY) * stride + size_t(fromX) * 4], stride, width, height,
                     x, y);
}

bool GlyphAtlas::placeRows(const uint8_t* first, size_t stride, int32_t width, int32_t height,
                           int32_t& x, int32_t& y)
{
    const int32_t side = sideTexels;
    if (width <= 0 || height <= 0 || width > side || height > side)
        return false;
    // Starts a new shelf below the tallest glyph of the current one. With side 256 and shelfX 250,
    // a glyph 10 wide would end at 260, so it goes to x 0.
    if (shelfX + width > side) {
        shelfY += shelfHeight;
        shelfX = 0;
        shelfHeight = 0;
    }
    // The new shelf stays open after a refusal, so a lower glyph may still fit later.
    if (shelfY + height > side)
        return false;
    x = shelfX;
    y = shelfY;
    for (int32_t row = 0; row < height; ++row)
        std::memcpy(&pixels[(size_t(y + row) * size_t(side) + size_t(x)) * 4],
                    first + size_t(row) * stride, size_t(width) * 4);
    shelfX += width;
    shelfHeight = std::max(shelfHeight, height);
    changed = true;
    ++placed;
    return true;
}

Texture* GlyphAtlas::current()
{
    if (!texture) {
        TextureFormat format;
        format.pixelFormat = 1;
        format.horizontalWrap = format.verticalWrap = 0;
        texture = engine->createTexture(sideTexels, sideTexels, pixels.data(), format, u"glyph atlas",
                                        false);
        // The texture was created from the current pixels, so no upload is due.
        changed = false;
    } else if (changed) {
        texture->upload(pixels.data());
        changed = false;
    }
    return texture;
}

} // namespace quoral
