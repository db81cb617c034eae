/*
 * Opens a font through FreeType or as a scene whose children are glyphs, and turns characters into
 * glyphs with a quad, an advance and a texture or node. A FreeType font needs a size selection
 * first: it sets the face and picks the cached fill and outline tables and the atlas key, and
 * lookups then rasterise missing characters into those tables. Scene glyphs are built on opening
 * and only scaled later. Opening and closing take the font's lock; size selection and lookups do
 * not, so their callers have to keep other threads out.
 */
#include "quoral/fonts/scalable_font.h"

#include "core/math/float_to_int.h"
#include "quoral/core/engine.h"
#include "quoral/core/path_names.h"
#include "quoral/core/point_mapping.h"
#include "quoral/files/scene_reader.h"
#include "quoral/keyables/transformation.h"
#include "quoral/nodes/node.h"
#include "quoral/shapes/shape.h"
#include "quoral/textures/texture.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <algorithm>
#include <cmath>
#include <vector>

namespace quoral {

namespace {

// 26.6 fixed point, rounded half up.
FT_F26Dot6 r64(float v) { return zarn::truncateToInt32(double(v) * 64.0 + 0.5); }

// 16.16 transform entries are kept to 1/256: the glyph images differ by less
// than a pixel at the largest glyph size, and a slowly turning or scaling
// text reuses its tables instead of asking for new ones every frame.
int32_t quantisedFixed(double v)
{
    const int32_t fixed = zarn::truncateToInt32(v * 65536.0);
    // INT32_MIN is returned as it is, without rounding. Other values go to the nearest multiple of
    // 256: 0.7071 gives 46340, which is 181.02 steps and becomes 46336.
    if (fixed == INT32_MIN)
        return fixed;
    return int32_t(std::floor(double(fixed) / 256.0 + 0.5) * 256.0);
}

// A null pointer gives an empty string. The cast through unsigned char stops sign extension: byte
// 0xE9 becomes 0x00E9, not 0xFFE9.
std::u16string widenBytes(const char* text)
{
    std::u16string wide;
    for (; text && *text; ++text)
        wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(*text)));
    return wide;
}

float rowLength(const Matrix& m, int row) { return std::hypot(m.m[row], m.m[row + 1]); }

} // namespace

ScalableFont::ScalableFont(Engine* engine) : engine(engine), cache(engine) {}

ScalableFont::~ScalableFont() { close(); }

bool ScalableFont::open(FT_Library library, const std::u16string& newPath)
{
    close();
    path = newPath;
    const std::u16string extension = upperExtensionOf(newPath);
    if (extension == u"TTF" || extension == u"DAT")
        return openFile(library);
    return openScene();
}

bool ScalableFont::openFile(FT_Library library)
{
    std::lock_guard guard(lock);
    FT_Face opened = nullptr;
    if (FT_New_Face(library, openablePath(path).c_str(), 0, &opened) != 0)
        return false;
    face = opened;
    familyName = widenBytes(face->family_name);
    styleName = widenBytes(face->style_name);
    if (const char* postScript = FT_Get_Postscript_Name(face))
        postScriptName = widenBytes(postScript);
    // FreeType may report 0 units per em for a face that is not scalable; 1 then avoids a division
    // by zero. The box is kept in fractions of the em: 1024 of 2048 units is 0.5.
    const float em = face->units_per_EM > 0 ? float(face->units_per_EM) : 1.0f;
    boxMin = Vector2f(float(face->bbox.xMin) / em, float(face->bbox.yMin) / em);
    boxMax = Vector2f(float(face->bbox.xMax) / em, float(face->bbox.yMax) / em);
    // A font without a stroker still opens. Its outline glyphs are then rasterised without a
    // stroke, as the stroking steps test the pointer.
    if (FT_Stroker_New(library, &stroker) != 0)
        stroker = nullptr;
    return true;
}

bool ScalableFont::openScene()
{
    std::lock_guard guard(lock);
    if (!fileOpens(path))
        return false;
    const std::u16string name = fileNameOf(path);
    sceneRoot = engine->createNode(nullptr, nullptr, nullptr, nullptr, name);
    familyName = name;
    styleName.clear();
    engine->load(path, sceneRoot, 3);
    sceneRoot->flags |= nodeFlagSource;
    boxMin = boxMax = Vector2f(0, 0);
    for (Node* child : sceneRoot->children) {
        // A glyph is a child with a shape whose name is exactly one UTF-16 unit. The first child
        // with a name wins; later duplicates are skipped.
        if (child->name.size() != 1 || !child->shape || sceneGlyphs.count(child->name[0]))
            continue;
        const Matrix& m = child->transformation->matrix;
        const Vector2f lo = mapPoint(m, child->shape->getBoundsMin());
        const Vector2f hi = mapPoint(m, child->shape->getBoundsMax());
        auto glyph = std::make_unique<Glyph>();
        // These bounds and the shape's corners above must be read before the child may lose its
        // shape below. Measuring by ink uses them.
        glyph->nodeMin = child->getBoundsMin(0);
        glyph->nodeMax = child->getBoundsMax(0);
        // Only the children of such a glyph draw; its own shape only measures.
        if (child->flags & nodeFlagNoInput)
            child->setShape(nullptr);
        // The offsets put the left edge of the shape's box at the pen and its larger y, the lower
        // edge, on the baseline. Corners (2, 1) and (5, 9) give left -2, top -9, width 3 and
        // height 8, so the unscaled glyph covers x 0 to 3 and y -8 to 0 around the pen.
        glyph->left = -lo.x;
        glyph->top = -hi.y;
        glyph->width = glyph->advance = hi.x - lo.x;
        glyph->height = hi.y - lo.y;
        glyph->node = child;
        boxMin = Vector2f(glyph->left, glyph->top);
        boxMax = Vector2f(glyph->left + glyph->width, glyph->top + glyph->height);
        sceneGlyphs[child->name[0]] = std::move(glyph);
    }
    return true;
}

// Handles are nulled after their release, so a second call finds nothing to free; open and the
// destructor both rely on this. The table pointers lead into the cache and are dropped with it,
// and the scene glyphs go before the nodes they point to.
void ScalableFont::close()
{
    std::lock_guard guard(lock);
    if (face)
        FT_Done_Face(face);
    if (stroker)
        FT_Stroker_Done(stroker);
    face = nullptr;
    stroker = nullptr;
    // Glyph textures stay with the engine, which deletes them when it ends.
    cache.clear(false);
    fillGlyphs = outlineGlyphs = nullptr;
    sceneGlyphs.clear();
    if (sceneRoot) {
        engine->destroyNode(sceneRoot);
        sceneRoot = nullptr;
    }
}

float ScalableFont::scale() const
{
    if (face)
        return 1;
    const float height = boxMax.y - boxMin.y;
    // A scene with no glyph of any height has nothing to scale.
    return height > 0 ? sizeY / height : 1;
}

void ScalableFont::setSize(float size, float outline, float letter, float line, const Matrix& m,
                           bool wantPixels)
{
    if (!face) {
        sizeX = sizeY = size;
        outlineWidth = outline;
        letterSpacing = letter;
        lineSpacing = line;
        pixelMode = false;
        return;
    }
    if (!wantPixels) {
        setTransformedSize(size, outline, m);
        lineSpacing = line;
        letterSpacing = letter;
        return;
    }
    float width = std::trunc(rowLength(m, 0) * size * 64 + 0.5f) / 64;
    float height = std::trunc(rowLength(m, 4) * size * 64 + 0.5f) / 64;
    width = std::min(width, 1000.0f);
    height = std::min(height, 1000.0f);
    // The outline scales by the mean of both axes, the spacings by one axis each. With size 10,
    // width 20 and height 40, an outline of 2 becomes 6, a letter spacing of 1 becomes 2 and a
    // line spacing of 1 becomes 4. This comes before the sides are raised to 1 pixel, so tiny text
    // keeps its proportions.
    float pixelOutline = ((width + height) / size / 2) * outline;
    const float pixelLetter = width / size * letter;
    const float pixelLine = height / size * line;
    width = std::max(width, 1.0f);
    height = std::max(height, 1.0f);
    pixelOutline = std::min(pixelOutline, 500.0f);
    setPixelSize(width, height, pixelOutline);
    letterSpacing = pixelLetter;
    lineSpacing = pixelLine;
}

void ScalableFont::setPixelSize(float w, float h, float outline)
{
    if (h <= 0)
        h = w;
    if (w <= 0) {
        if (h <= 0)
            return;
        w = h;
    }
    if (outline < 0 || !face)
        return;
    sizeX = w;
    sizeY = h;
    outlineWidth = outline;
    FT_Set_Char_Size(face, r64(w), r64(h), 0, 0);
    // The face keeps its transform between calls, so one left by transformed mode is removed. The
    // glyph matrix becomes the identity because pen positions are already in pixels.
    FT_Set_Transform(face, nullptr, nullptr);
    glyphMatrix.setIdentity();
    pixelMode = true;
    // The key has outline 0 even when an outline is selected, so fill and outline glyphs ask for
    // the same atlas and can be drawn in one run.
    atlasKey = GlyphCache::atlasKey(GlyphCache::PixelKey{int32_t(r64(w)), int32_t(r64(h)), 0});
    fillGlyphs = cache.pixelTable({int32_t(r64(w)), int32_t(r64(h)), 0});
    outlineGlyphs = nullptr;
    if (outline > 0) {
        outlineGlyphs = cache.pixelTable({int32_t(r64(w)), int32_t(r64(h)), int32_t(r64(outline))});
        if (stroker)
            FT_Stroker_Set(stroker, r64(outline), FT_STROKER_LINECAP_ROUND,
                           FT_STROKER_LINEJOIN_ROUND, 0);
    }
    cache.evict(fillGlyphs, outlineGlyphs);
}

void ScalableFont::setTransformedSize(float size, float outline, const Matrix& m)
{
    for (int i : {0, 1, 4, 5})
        glyphMatrix.m[i] = m.m[i];
    // FreeType's y axis points up, the system's down.
    faceMatrix = {quantisedFixed(m.m[0]), -quantisedFixed(m.m[4]), -quantisedFixed(m.m[1]),
                  quantisedFixed(m.m[5])};
    if (!(size > 0) || !face)
        return;
    pixelMode = false;
    sizeX = sizeY = size;
    // The face's transform has already been applied when a glyph is stroked, so the radius must be
    // in device pixels. The smaller axis scale is used: scales 2 and 3 turn an outline of 1 into
    // 2.
    outlineWidth = outline * std::min(rowLength(m, 0), rowLength(m, 4));
    const FT_F26Dot6 s = r64(size);
    FT_Set_Char_Size(face, s, s, 0, 0);
    FT_Matrix transform{faceMatrix[0], faceMatrix[1], faceMatrix[2], faceMatrix[3]};
    FT_Set_Transform(face, &transform, nullptr);
    const GlyphCache::TransformedKey fillKey{int32_t(s), 0, faceMatrix[0], faceMatrix[1],
                                             faceMatrix[2], faceMatrix[3]};
    atlasKey = GlyphCache::atlasKey(fillKey);
    fillGlyphs = cache.transformedTable(fillKey);
    outlineGlyphs = nullptr;
    if (outline > 0) {
        outlineGlyphs = cache.transformedTable({int32_t(s), int32_t(r64(outline)), faceMatrix[0],
                                                faceMatrix[1], faceMatrix[2], faceMatrix[3]});
        if (stroker)
            FT_Stroker_Set(stroker, r64(outlineWidth), FT_STROKER_LINECAP_ROUND,
                           FT_STROKER_LINEJOIN_ROUND, 0);
    }
    cache.evict(fillGlyphs, outlineGlyphs);
}

const Glyph* ScalableFont::findGlyph(char16_t character) { return plainGlyph(character); }

const Glyph* ScalableFont::plainGlyph(char16_t character)
{
    if (!face) {
        auto it = sceneGlyphs.find(character);
        return it == sceneGlyphs.end() ? nullptr : it->second.get();
    }
    return tableGlyph(fillGlyphs, character, false);
}

const Glyph* ScalableFont::outlineGlyph(char16_t character)
{
    return face ? tableGlyph(outlineGlyphs, character, true) : nullptr;
}

// Null means that no table is selected or rasterising failed. A failure is not stored, so the
// character is tried again on its next lookup. Table and mode must come from the same selection,
// because the mode decides how a missing glyph is made.
const Glyph* ScalableFont::tableGlyph(GlyphTable* table, char16_t character, bool stroked)
{
    if (!table)
        return nullptr;
    auto it = table->glyphs.find(character);
    if (it != table->glyphs.end())
        return it->second.get();
    std::unique_ptr<Glyph> made =
        pixelMode ? rasterisePixel(character, stroked) : rasteriseTransformed(character, stroked);
    if (!made)
        return nullptr;
    cache.placeInAtlas(atlasKey, *made);
    const Glyph* stored = cache.insert(table, character, std::move(made));
    cache.evict(fillGlyphs, outlineGlyphs);
    return stored;
}

std::unique_ptr<Glyph> ScalableFont::rasterisePixel(char16_t character, bool stroked)
{
    if (FT_Set_Char_Size(face, r64(sizeX), r64(sizeY), 0, 0) != 0)
        return nullptr;
    // Embedded bitmaps are skipped because only an outline can be stroked. A character the face
    // does not map loads glyph index 0 rather than failing.
    if (FT_Load_Char(face, character, FT_LOAD_NO_BITMAP) != 0)
        return nullptr;
    FT_Glyph glyph = nullptr;
    if (FT_Get_Glyph(face->glyph, &glyph) != 0)
        return nullptr;
    if (stroked && stroker)
        FT_Glyph_Stroke(&glyph, stroker, 1);
    // On failure the glyph is not replaced and still has to be released here.
    if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) != 0) {
        FT_Done_Glyph(glyph);
        return nullptr;
    }
    std::unique_ptr<Glyph> made = glyphFromBitmap(glyph, 1, character);
    // Advances of an FT_Glyph are 16.16, unlike the 26.6 slot metrics: 786432 is 12 pixels.
    made->advance = float(glyph->advance.x) / 65536.0f;
    FT_Done_Glyph(glyph);
    return made;
}

std::unique_ptr<Glyph> ScalableFont::rasteriseTransformed(char16_t character, bool stroked)
{
    if (FT_Set_Char_Size(face, r64(sizeX), r64(sizeY), 0, 0) != 0)
        return nullptr;
    FT_Matrix transform{faceMatrix[0], faceMatrix[1], faceMatrix[2], faceMatrix[3]};
    FT_Set_Transform(face, &transform, nullptr);
    const FT_Int32 loadFlags = FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING;
    if (FT_Load_Char(face, character, loadFlags) != 0)
        return nullptr;

    // Large transforms render smaller (about 500 × 500 pixels at most) and
    // their quads stretch back to full size.
    const double w = double(face->glyph->metrics.width) / 64.0;
    const double h = double(face->glyph->metrics.height) / 64.0;
    const double m0 = faceMatrix[0] / 65536.0, m1 = -faceMatrix[2] / 65536.0;
    const double m4 = -faceMatrix[1] / 65536.0, m5 = faceMatrix[3] / 65536.0;
    double loX = 0, hiX = 0, loY = 0, hiY = 0;
    for (auto [x, y] : {std::pair{0.0, 0.0}, {w, 0.0}, {0.0, h}, {w, h}}) {
        const double tx = x * m0 + y * m4, ty = x * m1 + y * m5;
        loX = std::min(loX, tx), hiX = std::max(hiX, tx);
        loY = std::min(loY, ty), hiY = std::max(hiY, ty);
    }
    const double area = (hiX - loX) * (hiY - loY);
    // The limit is on the area, not on each side: a box of 1000 × 4000 has a root of 2000, so f is
    // 0.25 and the image becomes about 250 × 1000. An empty glyph such as a space keeps 1.
    double f = area > 0 ? 500.0 / std::sqrt(area) : 1.0;
    if (f >= 1) {
        f = 1;
    } else {
        FT_Matrix reduced{zarn::truncateToInt32(m0 * f * 65536), -zarn::truncateToInt32(m4 * f * 65536),
                          -zarn::truncateToInt32(m1 * f * 65536), zarn::truncateToInt32(m5 * f * 65536)};
        FT_Set_Transform(face, &reduced, nullptr);
        const bool failed = FT_Load_Char(face, character, loadFlags) != 0;
        // The full transform goes back before the result is tested, so on both paths the face is
        // left as the selection set it.
        FT_Set_Transform(face, &transform, nullptr);
        if (failed)
            return nullptr;
    }
    // Slot metrics are not touched by the transform, so the advance is in the caller's units and
    // needs no division by the shrink.
    const float advance = float(face->glyph->metrics.horiAdvance) / 64.0f;
    FT_Glyph glyph = nullptr;
    if (FT_Get_Glyph(face->glyph, &glyph) != 0)
        return nullptr;
    if (stroked && stroker) {
        // The radius shrinks with the image: a width of 4 at f 0.25 is stroked as 1, and the
        // quad's stretch brings it back to 4. It is set per glyph because f depends on the glyph's
        // box.
        FT_Stroker_Set(stroker, r64(outlineWidth * float(f)), FT_STROKER_LINECAP_ROUND,
                       FT_STROKER_LINEJOIN_ROUND, 0);
        FT_Glyph_Stroke(&glyph, stroker, 1);
    }
    if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) != 0) {
        FT_Done_Glyph(glyph);
        return nullptr;
    }
    std::unique_ptr<Glyph> made = glyphFromBitmap(glyph, float(f), character);
    made->advance = advance;
    FT_Done_Glyph(glyph);
    return made;
}

// The bitmap with a one-pixel transparent border on every side, white with
// the coverage as alpha; the quad is the bitmap's size over the shrink.
std::unique_ptr<Glyph> ScalableFont::glyphFromBitmap(void* rendered, float shrink,
                                                     char16_t character)
{
    const FT_BitmapGlyph bitmapGlyph = static_cast<FT_BitmapGlyph>(rendered);
    const FT_Bitmap& bitmap = bitmapGlyph->bitmap;
    const int32_t columns = int32_t(bitmap.width), rows = int32_t(bitmap.rows);
    const int32_t W = columns + 2, H = rows + 2;
    std::vector<uint8_t> pixels(size_t(W) * size_t(H) * 4, 0);
    for (size_t p = 0; p < pixels.size(); p += 4)
        pixels[p] = pixels[p + 1] = pixels[p + 2] = 255;
    if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
        for (int32_t y = 0; y < rows; ++y) {
            const uint8_t* row = bitmap.buffer + std::ptrdiff_t(y) * bitmap.pitch;
            for (int32_t x = 0; x < columns; ++x)
                pixels[(size_t(y + 1) * size_t(W) + size_t(x + 1)) * 4 + 3] = row[x];
        }
    }
    TextureFormat format;
    format.pixelFormat = 1;
    format.minFilter = format.maxFilter = W >= 100 ? 1 : 0;
    format.horizontalWrap = format.verticalWrap = 0;
    auto glyph = std::make_unique<Glyph>();
    glyph->texture =
        engine->createTexture(W, H, pixels.data(), format, std::u16string(1, character), true);
    // The 1 accounts for the border, and top changes sign because FreeType measures it upward from
    // the baseline. Left 3 and top 10 at shrink 0.25 give 8 and -44.
    glyph->left = float(bitmapGlyph->left - 1) / shrink;
    glyph->top = float(-bitmapGlyph->top - 1) / shrink;
    glyph->width = float(W) / shrink;
    glyph->height = float(H) / shrink;
    return glyph;
}

// The result is in the pen's units: whole pixels in pixel mode, the caller's units otherwise.
// Scene fonts and faces without kerning give 0.
float ScalableFont::kerning(char16_t a, char16_t b)
{
    if (!face || !FT_HAS_KERNING(face))
        return 0;
    FT_Vector delta{0, 0};
    const FT_UInt left = FT_Get_Char_Index(face, a), right = FT_Get_Char_Index(face, b);
    if (pixelMode) {
        if (FT_Get_Kerning(face, left, right, FT_KERNING_DEFAULT, &delta) != 0)
            return 0;
        return float(delta.x >> 6);
    }
    if (FT_Get_Kerning(face, left, right, FT_KERNING_UNSCALED, &delta) != 0)
        return 0;
    return float(delta.x) * sizeX / float(face->units_per_EM);
}

} // namespace quoral
