/*
 * Keeps glyph tables by key, counts their texture bytes and shares atlases between tables that
 * differ only in outline width. A table is fetched by key, which stamps it as used; insert adds a
 * glyph and its bytes; placeInAtlas copies the bitmap into the shared atlas. evict removes the
 * tables with the oldest stamps, and an atlas goes once its last table is gone.
 */
#include "quoral/fonts/glyph_cache.h"

#include "quoral/core/engine.h"
#include "quoral/textures/texture.h"

namespace quoral {

namespace {

template <class Map>
GlyphTable* tableIn(Map& tables, const typename Map::key_type& key, uint64_t now)
{
    // Indexing adds a null entry for a new key, which is filled at once so that other loops can
    // dereference every table.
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
    // The clock rises before each use, so no two tables share a stamp and the oldest is never a
    // tie.
    return tableIn(pixelTables, key, ++clock);
}

GlyphTable* GlyphCache::transformedTable(const TransformedKey& key)
{
    return tableIn(transformedTables, key, ++clock);
}

Glyph* GlyphCache::insert(GlyphTable* table, char16_t character, std::unique_ptr<Glyph> glyph)
{
    // Measured before the glyph is moved. The table keeps its own sum so that release can subtract
    // it in one step; atlas memory is not counted.
    const size_t bytes = textureBytes(*glyph);
    table->pixelBytes += bytes;
    totalPixelBytes += bytes;
    Glyph* stored = glyph.get();
    table->glyphs[character] = std::move(glyph);
    return stored;
}

// The first element of an atlas key is 0 for pixel tables and 1 for transformed ones, so only one
// of the two loops can find matches.
template <class Operation>
void GlyphCache::forTablesOf(const AtlasKey& key, Operation operation)
{
    for (auto& [tableKey, table] : pixelTables)
        if (atlasKey(tableKey) == key)
            operation(*table);
    for (auto& [tableKey, table] : transformedTables)
        if (atlasKey(tableKey) == key)
            operation(*table);
}

void GlyphCache::placeInAtlas(const AtlasKey& key, Glyph& glyph)
{
    const Texture* t = glyph.texture;
    // The size check keeps place, which trusts width and height, from reading past the end of the
    // pixels.
    if (!t || t->width <= 0 || t->height <= 0 || !engine->drawsQuadRuns() ||
        t->pixels.size() != size_t(t->width) * size_t(t->height) * 4)
        return;
    std::unique_ptr<GlyphAtlas>& atlas = atlases[key];
    if (!atlas) {
        // Room for a few hundred glyphs of the size, outlined ones included.
        const int32_t height = key[0] == 0 ? key[2] / 64 : key[1] / 64;
        atlas = std::make_unique<GlyphAtlas>(engine, height <= 12 ? 256 : height <= 40 ? 512 : 1024);
    }
    int32_t x = 0, y = 0;
    bool placed = atlas->place(t->pixels.data(), t->width, t->height, x, y);
    if (!placed) {
        // atlas refers to the map's slot, so after repack it names the new atlas. If the second
        // attempt fails too, the glyph keeps only its own texture.
        repack(key);
        placed = atlas->place(t->pixels.data(), t->width, t->height, x, y);
    }
    if (placed) {
        glyph.atlas = atlas.get();
        glyph.atlasX = x;
        glyph.atlasY = y;
    }
}

void GlyphCache::repack(const AtlasKey& key)
{
    std::unique_ptr<GlyphAtlas>& atlas = atlases[key];
    size_t live = 0;
    forTablesOf(key, [&](GlyphTable& table) {
        for (auto& [character, glyph] : table.glyphs)
            live += glyph->atlas == atlas.get();
    });
    // Less than a quarter to gain: a new atlas would soon be full again.
    if (live * 4 > atlas->placedCount() * 3)
        return;
    auto fresh = std::make_unique<GlyphAtlas>(engine, atlas->side());
    forTablesOf(key, [&](GlyphTable& table) {
        for (auto& [character, glyph] : table.glyphs) {
            if (glyph->atlas != atlas.get())
                continue;
            const Texture* t = glyph->texture;
            int32_t x = 0, y = 0;
            // The old atlas must outlive this loop, as it supplies the bitmaps and tells which
            // glyphs to move. Packing in another order may leave one without room, and it then
            // falls back to its own texture.
            if (t && fresh->placeFrom(*atlas, glyph->atlasX, glyph->atlasY, t->width, t->height, x, y)) {
                glyph->atlas = fresh.get();
                glyph->atlasX = x;
                glyph->atlasY = y;
            } else {
                glyph->atlas = nullptr;
            }
        }
    });
    // Must come before the old atlas is replaced, because its destructor leaves the texture with
    // the engine.
    atlas->release();
    atlas = std::move(fresh);
}

void GlyphCache::dropUnusedAtlas(const AtlasKey& key)
{
    auto it = atlases.find(key);
    if (it == atlases.end())
        return;
    bool used = false;
    // Even an empty table counts as a user, so callers erase their table before calling this.
    forTablesOf(key, [&](GlyphTable&) { used = true; });
    if (used)
        return;
    it->second->release();
    atlases.erase(it);
}

// Leaves the table in its map with its glyphs' textures destroyed, so the caller must erase it at
// once.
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
        // Both scans share this minimum. A transformed table that beats it resets oldestPixel, so
        // at most one iterator ends up set.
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
            // Copied first, since erasing the table destroys the key it is built from.
            const AtlasKey key = atlasKey(oldestTransformed->first);
            release(*oldestTransformed->second);
            transformedTables.erase(oldestTransformed);
            dropUnusedAtlas(key);
        } else if (oldestPixel != pixelTables.end()) {
            const AtlasKey key = atlasKey(oldestPixel->first);
            release(*oldestPixel->second);
            pixelTables.erase(oldestPixel);
            dropUnusedAtlas(key);
        } else {
            // Only the kept tables are left, so the cache may stay over its limits.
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
    // Needed when the textures are left to the engine, as release has then subtracted nothing.
    totalPixelBytes = 0;
}

} // namespace quoral
