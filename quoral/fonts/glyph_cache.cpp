#include "quoral/fonts/glyph_cache.h"

#include "quoral/core/engine.h"
#include "quoral/textures/texture.h"

namespace quoral {

namespace {

template <class Map>
GlyphTable* tableIn(Map& tables, const typename Map::key_type& key, uint64_t now)
{
    std::unique_ptr<GlyphTable>& table = tables[key];
    if (!table)
        table = std::make_unique<GlyphTable>();
    table->lastUse = now;
    return table.get();
}

size_t textureBytes(const Glyph& glyph)
{
    return glyph.texture ? glyph.texture->pixels.size() : 0;
}

} // namespace

GlyphTable* GlyphCache::pixelTable(const PixelKey& key)
{
    return tableIn(pixelTables, key, ++clock);
}

GlyphTable* GlyphCache::transformedTable(const TransformedKey& key)
{
    return tableIn(transformedTables, key, ++clock);
}

Glyph* GlyphCache::insert(GlyphTable* table, char16_t character, std::unique_ptr<Glyph> glyph)
{
    const size_t bytes = textureBytes(*glyph);
    table->pixelBytes += bytes;
    totalPixelBytes += bytes;
    Glyph* stored = glyph.get();
    table->glyphs[character] = std::move(glyph);
    return stored;
}

GlyphAtlas* GlyphCache::atlas(const std::array<int32_t, 2>& size)
{
    auto it = atlases.find(size);
    if (it != atlases.end())
        return it->second.get();
    if (atlases.size() >= limits.atlases || !engine->drawsQuadRuns())
        return nullptr;
    return (atlases[size] = std::make_unique<GlyphAtlas>(engine)).get();
}

void GlyphCache::placeInAtlas(GlyphAtlas* atlas, Glyph& glyph)
{
    const Texture* t = glyph.texture;
    if (!atlas || !t || t->width <= 0 || t->height <= 0 ||
        t->pixels.size() != size_t(t->width) * size_t(t->height) * 4)
        return;
    int32_t x = 0, y = 0;
    if (atlas->place(t->pixels.data(), t->width, t->height, x, y)) {
        glyph.atlas = atlas;
        glyph.atlasX = x;
        glyph.atlasY = y;
    }
}

void GlyphCache::release(GlyphTable& table)
{
    for (auto& [character, glyph] : table.glyphs)
        engine->destroyTexture(glyph->texture);
    totalPixelBytes -= table.pixelBytes;
}

void GlyphCache::evict(const GlyphTable* keepA, const GlyphTable* keepB)
{
    while (tableCount() > limits.tables || totalPixelBytes > limits.pixelBytes) {
        // The oldest table of either map that may go.
        std::map<PixelKey, std::unique_ptr<GlyphTable>>::iterator oldestPixel = pixelTables.end();
        std::map<TransformedKey, std::unique_ptr<GlyphTable>>::iterator oldestTransformed =
            transformedTables.end();
        uint64_t oldest = UINT64_MAX;
        for (auto it = pixelTables.begin(); it != pixelTables.end(); ++it) {
            const GlyphTable* t = it->second.get();
            if (t != keepA && t != keepB && t->lastUse < oldest) {
                oldest = t->lastUse;
                oldestPixel = it;
            }
        }
        for (auto it = transformedTables.begin(); it != transformedTables.end(); ++it) {
            const GlyphTable* t = it->second.get();
            if (t != keepA && t != keepB && t->lastUse < oldest) {
                oldest = t->lastUse;
                oldestTransformed = it;
                oldestPixel = pixelTables.end();
            }
        }
        if (oldestTransformed != transformedTables.end()) {
            release(*oldestTransformed->second);
            transformedTables.erase(oldestTransformed);
        } else if (oldestPixel != pixelTables.end()) {
            release(*oldestPixel->second);
            pixelTables.erase(oldestPixel);
        } else {
            return;
        }
    }
}

void GlyphCache::clear(bool releaseTextures)
{
    if (releaseTextures) {
        for (auto& [key, table] : pixelTables)
            release(*table);
        for (auto& [key, table] : transformedTables)
            release(*table);
        for (auto& [key, atlas] : atlases)
            atlas->release();
    }
    atlases.clear();
    pixelTables.clear();
    transformedTables.clear();
    totalPixelBytes = 0;
}

} // namespace quoral
