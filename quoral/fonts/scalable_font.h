#pragma once
#include "core/math/matrix.h"
#include "core/math/vector.h"
#include "quoral/fonts/glyph.h"
#include "quoral/fonts/glyph_cache.h"
#include "quoral/fonts/text_flags.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

typedef struct FT_LibraryRec_* FT_Library;
typedef struct FT_FaceRec_* FT_Face;
typedef struct FT_StrokerRec_* FT_Stroker;

namespace quoral {

class Engine;
class Node;

// One font file: a TrueType-family file ("TTF", "DAT") rasterised through
// FreeType, or any other file read as a scene whose one-unit child nodes are
// the glyphs. Made, opened and owned by the font engine.
//
// Pixel mode works in device pixels under the caller's drawing matrix: sizes
// are snapped to 1/64 pixel and glyph quads land on whole pixels. Transformed
// mode renders the glyphs through the matrix's 2 × 2 part.
//
// Text layout, for every text operation below: y grows downward; the pen
// starts on the first line's baseline and each line feed (10) moves it one
// line height (size + line spacing) lower; a carriage return (13) ends a line
// only for wrapping; a unit 0 ends the text for measuring and locating. A
// character without a glyph draws nothing and does not advance.
//
// The three public text operations hold the font's lock and begin with a
// size selection of their own; sizes and spacings are in the caller's units.
// A glyph of a text waiting to be drawn with the rest of its run.
struct PendingGlyph {
    const Glyph* glyph;
    Vector2f pen;
    Vector4f colour;
};

class ScalableFont {
public:
    explicit ScalableFont(Engine* engine);
    virtual ~ScalableFont();
    ScalableFont(const ScalableFont&) = delete;
    ScalableFont& operator=(const ScalableFont&) = delete;

    // Closes, then opens the file by its extension (in any case).
    bool open(FT_Library library, const std::u16string& path);
    void close();

    // Draws with the engine's current drawing matrix, the text placed with
    // its first baseline at (x, y) as the flags align it; returns the pen
    // after the last character.
    Vector2f drawText(const std::u16string& text, float x, float y, float size, float outline,
                      float letterSpacing, float lineSpacing, float wrapWidth,
                      const Vector4f& fillColour, const Vector4f& outlineColour,
                      const Vector4f& extrusionColour, int32_t flags, bool pixelMode);
    // The box of the text as drawn under the matrix: by advance (from the
    // line tops to the last baseline, as wide as the widest line) or by ink.
    // startIndex −1 measures the whole text, an index ≥ 0 the line starting there.
    void measureText(const std::u16string& text, const Matrix& matrix, float size, float outline,
                     float letterSpacing, float lineSpacing, float wrapWidth, Vector2f& outMin,
                     Vector2f& outMax, int32_t flags, bool pixelMode, int32_t startIndex,
                     bool byAdvance);
    // The top-left corner and size of the cell of the character at index
    // (a caret's place): its advance wide and one size high. An index past
    // the end gives the place after the last character, with width 0.
    void getCharacterPosition(const std::u16string& text, int32_t index, const Matrix& matrix,
                              float size, float outline, float letterSpacing, float lineSpacing,
                              float wrapWidth, Vector2f& outPosition, Vector2f& outSize,
                              int32_t flags, bool pixelMode);
    // Replaces, in place, the spaces, carriage returns and line feeds at
    // which the text must break to stay within the width by line feeds; a
    // word wider than the width stays whole on its own line. Uses the
    // current size selection.
    void wrapText(std::u16string& text, float width);

    // Size selection; every text operation makes its own.
    void setSize(float size, float outline, float letterSpacing, float lineSpacing,
                 const Matrix& matrix, bool pixelMode);
    // Pixel mode at an explicit size; both sides ≤ 0 or a negative outline
    // keep the previous selection.
    void setPixelSize(float width, float height, float outline);
    void setCharacterSize(float size, float outline) { setPixelSize(size, size, outline); }
    void setTransformedSize(float size, float outline, const Matrix& matrix);
    // The plain glyph of a character at the current selection.
    const Glyph* findGlyph(char16_t character);

    // Internal steps of the text operations (no lock).
    void measureLines(const std::u16string& text, Vector2f& outMin, Vector2f& outMax,
                      int32_t flags, int32_t startIndex, bool byAdvance);
    void locateCharacter(const std::u16string& text, int32_t index, Vector2f& outPosition,
                         Vector2f& outSize, int32_t flags);
    Vector2f layoutText(const std::u16string& text, float x, float y, const Vector4f& fill,
                        const Vector4f& outline, const Vector4f& extrusion, int32_t flags);

    bool isFreeType() const { return face != nullptr; }
    bool isOpen() const { return face != nullptr || sceneRoot != nullptr; }
    // Geometry is multiplied by it: 1 for FreeType, size over the glyph box
    // height for a scene-file font.
    float scale() const;
    GlyphCache& glyphCache() { return cache; }

    Engine* const engine;
    std::u16string path;
    std::u16string styleName;
    std::u16string familyName;
    std::u16string postScriptName;
    // 16.16 fixed point, xx, xy, yx, yy.
    std::array<int32_t, 4> faceMatrix{65536, 0, 0, 65536};
    // Maps a pen position to device pixels when quads are placed.
    Matrix glyphMatrix;
    GlyphTable* fillGlyphs = nullptr;
    GlyphTable* outlineGlyphs = nullptr;
    // The atlas new glyphs of the current selection join.
    GlyphCache::AtlasKey atlasKey{};
    std::map<char16_t, std::unique_ptr<Glyph>> sceneGlyphs;
    FT_Face face = nullptr;
    FT_Stroker stroker = nullptr;
    float sizeX = 0;
    float sizeY = 0;
    float outlineWidth = 0;
    float letterSpacing = 0;
    float lineSpacing = 0;
    Node* sceneRoot = nullptr;
    Vector2f boxMin;
    Vector2f boxMax;
    bool pixelMode = true;
    // Re-entrant: a scene-file font loads a scene while holding it.
    std::recursive_mutex lock;

private:
    bool openFile(FT_Library library);
    bool openScene();
    const Glyph* plainGlyph(char16_t character);
    const Glyph* outlineGlyph(char16_t character);
    const Glyph* tableGlyph(GlyphTable* table, char16_t character, bool stroked);
    std::unique_ptr<Glyph> rasterisePixel(char16_t character, bool stroked);
    std::unique_ptr<Glyph> rasteriseTransformed(char16_t character, bool stroked);
    std::unique_ptr<Glyph> glyphFromBitmap(void* bitmapGlyph, float shrink, char16_t character);
    float kerning(char16_t a, char16_t b);
    void drawGlyph(const Glyph& glyph, const Vector2f& pen, const Vector4f& colour);
    // Where a pixel-mode glyph's quad goes for the pen.
    Vector2f quadPlace(const Glyph& glyph, const Vector2f& pen) const;
    // Draws the pending glyphs of a text as one run from their atlas, or one
    // by one where the engine cannot; empties the list.
    void flushRun(std::vector<PendingGlyph>& run);
    // Adds a glyph to the pending run, or draws the run and the glyph when
    // it cannot join it.
    void queueGlyph(std::vector<PendingGlyph>& run, const Glyph& glyph, const Vector2f& pen,
                    const Vector4f& colour);
    // How far a line starting at start moves left so that it, not the
    // whole block, is centred on or ends at the aligned x.
    float lineCorrection(const std::u16string& text, int32_t start, int32_t flags,
                         float blockWidth, bool byAdvance);

    GlyphCache cache;
};

} // namespace quoral
