#pragma once
#include "quoral/fonts/glyph.h"
#include "quoral/fonts/glyph_atlas.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>

namespace quoral {

class Engine;

// The glyphs of one size, outline width and (in transformed mode) transform.
struct GlyphTable {
    std::map<char16_t, std::unique_ptr<Glyph>> glyphs;
    // Texture bytes its glyphs hold.
    size_t pixelBytes = 0;
    uint64_t lastUse = 0;
};

// A scalable font's glyph tables. Every size, outline width and transform in
// use gets a table of its own; animated or remote text would ask for new
// ones without end, so the cache is bounded: past the limits the tables used
// longest ago go, with their textures. The tables selected for the text being
// laid out are never among them, so glyphs found during one text operation
// stay valid until it ends.
class GlyphCache {
public:
    // Pixel mode: width, height and outline in 26.6 fixed point.
    using PixelKey = std::array<int32_t, 3>;
    // Transformed mode: size and outline in 26.6, the transform's xx, xy, yx,
    // yy in 16.16.
    using TransformedKey = std::array<int32_t, 6>;

    struct Limits {
        size_t tables = 48;
        size_t pixelBytes = size_t(32) << 20;
    };

    explicit GlyphCache(Engine* engine) : engine(engine) {}
    ~GlyphCache() { clear(false); }
    GlyphCache(const GlyphCache&) = delete;
    GlyphCache& operator=(const GlyphCache&) = delete;

    // The table under the key, made empty when missing, marked as used now.
    GlyphTable* pixelTable(const PixelKey& key);
    GlyphTable* transformedTable(const TransformedKey& key);

    // Stores a new glyph of the table (which must not hold the character yet).
    Glyph* insert(GlyphTable* table, char16_t character, std::unique_ptr<Glyph> glyph);
    // Which atlas a table's glyphs share: its key without the outline width.
    using AtlasKey = std::array<int32_t, 6>;
    static AtlasKey atlasKey(const PixelKey& key) { return {0, key[0], key[1], 0, 0, 0}; }
    static AtlasKey atlasKey(const TransformedKey& key)
    {
        return {1, key[0], key[2], key[3], key[4], key[5]};
    }

    // Copies a new glyph's bitmap into the atlas of its size (and transform),
    // shared by the plain and outlined tables and made on first need, when
    // it has room. An atlas goes with the last table of its key.
    void placeInAtlas(const AtlasKey& key, Glyph& glyph);

    // Drops the tables used longest ago, never the two given, until the
    // cache is within its limits or only those two are left.
    void evict(const GlyphTable* keepA, const GlyphTable* keepB);

    // Deletes every table; with releaseTextures their textures go too.
    void clear(bool releaseTextures);

    size_t tableCount() const { return pixelTables.size() + transformedTables.size(); }
    size_t pixelBytes() const { return totalPixelBytes; }

    Limits limits;

private:
    void release(GlyphTable& table);
    // Drops the atlas of the key when no table of the key is left.
    void dropUnusedAtlas(const AtlasKey& key);
    // A new atlas of the key holding only the glyphs still in its tables:
    // tables dropped and made again leave slots nobody uses.
    void repack(const AtlasKey& key);
    // Calls the operation with every table of the atlas key.
    template <class Operation>
    void forTablesOf(const AtlasKey& key, Operation operation);

    Engine* engine;
    std::map<PixelKey, std::unique_ptr<GlyphTable>> pixelTables;
    std::map<TransformedKey, std::unique_ptr<GlyphTable>> transformedTables;
    std::map<AtlasKey, std::unique_ptr<GlyphAtlas>> atlases;
    size_t totalPixelBytes = 0;
    uint64_t clock = 0;
};

} // namespace quoral
