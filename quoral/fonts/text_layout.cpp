/*
 * Walks a text with a pen to draw it, measure it, wrap it or find a character's place. The public
 * operations take the lock, select the size, break a copy of the text if asked, and only then walk
 * it; drawing also puts the engine's matrix back at the end. The walks build their steps from the
 * same parts, glyph advance, kerning and letter spacing, cut to whole pixels in pixel mode, so a
 * change to one usually belongs in the others too. Drawn glyphs wait in a run that is sent when a
 * glyph cannot join it or the text ends.
 */
#include "quoral/core/engine.h"
#include "quoral/core/point_mapping.h"
#include "quoral/fonts/scalable_font.h"
#include "quoral/nodes/node.h"
#include "quoral/textures/texture.h"

#include <cmath>

namespace quoral {

namespace {

char16_t unitAt(const std::u16string& text, size_t i) { return i < text.size() ? text[i] : 0; }

// Moves both corners so that the box sits where the flags put the whole
// text's box (m, M).
void alignBox(Vector2f& lo, Vector2f& hi, const Vector2f& m, const Vector2f& M, int32_t flags)
{
    // The shift brings the chosen edge or middle to 0: for a box from 0 to 40, centring subtracts
    // 20 and right alignment 40.
    float dx = 0, dy = 0;
    if (flags & textCentreX)
        dx = (m.x + M.x) / 2;
    else if (flags & textRightX)
        dx = M.x;
    if (flags & textCentreY)
        dy = (m.y + M.y) / 2;
    else if (flags & textBottomY)
        dy = M.y;
    lo.x -= dx, hi.x -= dx;
    lo.y -= dy, hi.y -= dy;
}

// From font units back to the caller's; a font never sized has none to undo.
float sizeRatio(float size, float fontSize) { return fontSize != 0 ? size / fontSize : 1; }

} // namespace

void ScalableFont::measureLines(const std::u16string& text, Vector2f& outMin, Vector2f& outMax,
                                int32_t flags, int32_t startIndex, bool byAdvance)
{
    const int64_t length = int64_t(text.size());
    int64_t begin = 0, end = length;
    if (startIndex > length) {
        begin = 1, end = 0; // a start beyond the text: nothing to walk
    } else if (startIndex >= 0) {
        begin = startIndex;
        const size_t feed = text.find(u'\n', size_t(begin));
        end = feed == std::u16string::npos ? length : int64_t(feed);
    }
    // Measuring by advance also visits the range's end: the line feed or
    // the terminating position, where the pen stands after the last line.
    const int64_t last = byAdvance ? end : end - 1;
    const float k = scale();
    const bool outlined = outlineWidth > 0 && face;
    Vector2f pen(0, 0);
    // Measuring by ink returns this box when nothing has ink: one size high above the baseline,
    // with no width. The first inked glyph replaces it rather than joining it.
    Vector2f lo(0, -sizeY), hi(0, 0);
    bool inked = false;
    for (int64_t i = begin; i <= last; ++i) {
        const char16_t c = unitAt(text, size_t(i));
        // The end of the text has no glyph to ask FreeType for.
        const Glyph* g = c == 0 ? nullptr : outlined ? outlineGlyph(c) : plainGlyph(c);
        if (byAdvance) {
            // The pen is taken before the character's own advance, so the range's end supplies the
            // full width of the last line.
            hi = Vector2f(std::max(hi.x, pen.x), std::max(hi.y, pen.y));
        } else if (g && c != 10 && c != 13) {
            Vector2f inkLo, inkHi;
            if (face) {
                // The 1 on each side takes off the glyph image's transparent border.
                inkLo = Vector2f(pen.x + g->left + 1, pen.y + g->top + 1);
                inkHi = Vector2f(pen.x + g->left + g->width - 1, pen.y + g->top + g->height - 1);
            } else {
                inkLo = Vector2f(pen.x + (g->nodeMin.x + g->left) * k,
                                 pen.y + (g->nodeMin.y + g->top) * k);
                inkHi = Vector2f(pen.x + (g->nodeMax.x + g->left) * k,
                                 pen.y + (g->nodeMax.y + g->top) * k);
            }
            if (!inked) {
                lo = inkLo, hi = inkHi, inked = true;
            } else {
                lo = Vector2f(std::min(lo.x, inkLo.x), std::min(lo.y, inkLo.y));
                hi = Vector2f(std::max(hi.x, inkHi.x), std::max(hi.y, inkHi.y));
            }
        }
        if (c == 10) {
            pen.x = 0;
            pen.y += sizeY + lineSpacing;
            continue;
        }
        if (c == 0)
            break;
        if (g)
            pen.x += k * g->advance;
        if (i != last && unitAt(text, size_t(i + 1)) != 10) {
            pen.x += kerning(c, unitAt(text, size_t(i + 1)));
            pen.x += letterSpacing;
            if (pixelMode)
                pen.x = std::trunc(pen.x);
        }
    }
    if (flags != 0) {
        Vector2f m, M;
        // Flags of 0 end the recursion after one level. The whole text is measured even when only
        // one line was asked for, because the line moves with its block.
        measureLines(text, m, M, 0, -1, byAdvance);
        alignBox(lo, hi, m, M, flags);
    }
    outMin = lo;
    outMax = hi;
}

// A break is decided late: when a break place or the last character is reached with the pen at or
// past the width, the previous break place becomes a line feed. With a width of 50 and advances of
// 10, "aaa bbb ccc" has the pen at 70 on the second space, so the first becomes a feed; at the
// last c the pen is at 70 again and the second space follows. Units are replaced one for one, so
// indices into the text stay valid.
void ScalableFont::wrapText(std::u16string& text, float width)
{
    const size_t length = text.size();
    const float k = scale();
    float pen = 0, lastPen = 0;
    size_t last = SIZE_MAX;
    for (size_t i = 0; i < length; ++i) {
        const char16_t u = text[i];
        if (u == 32 || u == 10 || u == 13 || i == length - 1) {
            // SIZE_MAX means no break place yet, which keeps a first word that is too wide whole.
            if (pen >= width && last != SIZE_MAX) {
                text[last] = 10;
                // What follows the break is already counted, so the pen keeps that part: 70 - 30
                // leaves 40, the space's own advance included.
                pen -= lastPen;
            }
            last = i;
            lastPen = pen;
        }
        if (u == 10 || u == 13) {
            pen = lastPen = 0;
            continue;
        }
        const Glyph* g = findGlyph(u);
        float a = g ? g->advance : 0;
        if (i < length - 1) {
            a += kerning(u, text[i + 1]);
            pen += letterSpacing;
        }
        if (pixelMode)
            pen = std::trunc(pen + a);
        else
            pen += a * k;
    }
}

float ScalableFont::lineCorrection(const std::u16string& text, int32_t start, int32_t flags,
                                   float blockWidth, bool byAdvance)
{
    if (!(flags & (textCentreX | textRightX)))
        return 0;
    // The alignment shift moves both corners alike, so the line's width is
    // the same measured without it.
    Vector2f lo, hi;
    measureLines(text, lo, hi, 0, start, byAdvance);
    // Negative for a line shorter than the block: 60 against 100 gives -40, so subtracting the
    // result moves the line right by 20 when centred and by 40 when right-aligned.
    const float excess = (hi.x - lo.x) - blockWidth;
    return (flags & textCentreX) ? excess / 2 : excess;
}

void ScalableFont::locateCharacter(const std::u16string& text, int32_t index,
                                   Vector2f& position, Vector2f& size, int32_t flags)
{
    const size_t length = text.size();
    // An index past the end stops at the terminating 0, which leaves the width 0.
    const int64_t n = std::min<int64_t>(index, int64_t(length));
    const float k = scale();
    position = Vector2f(0, -sizeY);
    size = Vector2f(0, sizeY);
    // The whole text's ink box matters only for aligned text.
    Vector2f A(0, 0), B(0, 0);
    if (flags != 0)
        measureLines(text, A, B, 0, -1, false);
    const float blockWidth = B.x - A.x;
    position.x -= lineCorrection(text, 0, flags, blockWidth, false);
    // Characters before n move the position; n itself only gives the width. A line feed at n is
    // not followed, so its place is the end of its own line.
    for (int64_t i = 0; i <= n; ++i) {
        const char16_t c = unitAt(text, size_t(i));
        if (c == 10 && i != n) {
            position.x = -lineCorrection(text, int32_t(i + 1), flags, blockWidth, false);
            position.y += sizeY + lineSpacing;
            continue;
        }
        if (c == 0)
            break;
        if (const Glyph* g = findGlyph(c)) {
            if (i == n)
                size.x = k * g->advance;
            else
                position.x += k * g->advance;
        }
        if (i < n - 1) {
            position.x += kerning(c, unitAt(text, size_t(i + 1)));
            position.x += letterSpacing;
            if (pixelMode)
                position.x = std::trunc(position.x);
        }
    }
    if (flags != 0) {
        Vector2f unused(0, 0);
        alignBox(position, unused, A, B, flags);
    }
}

Vector2f ScalableFont::quadPlace(const Glyph& g, const Vector2f& pen) const
{
    // In pixel mode pen and offset are cut separately, so a glyph's offset is the same at every
    // pen position: pen 10.6 and left 2.7 give 12. In transformed mode the sum is cut, giving 13.
    const Vector2f p = mapPoint(glyphMatrix, pen);
    return pixelMode ? Vector2f(std::trunc(p.x) + std::trunc(g.left), std::trunc(p.y) + std::trunc(g.top))
                     : Vector2f(std::trunc(p.x + g.left), std::trunc(p.y + g.top));
}

void ScalableFont::drawGlyph(const Glyph& g, const Vector2f& pen, const Vector4f& colour)
{
    if (g.texture) {
        g.texture->bind(1);
        engine->drawQuad(quadPlace(g, pen), Vector2f(g.width, g.height), Vector2f(0, 0),
                         Vector2f(1, 1), colour);
        return;
    }
    if (!g.node)
        return;
    const float k = scale();
    Matrix M;
    engine->getMatrix(M);
    const Vector2f T(pen.x + g.left * k, pen.y + g.top * k);
    Matrix placed = M;
    // The translation is added along the axes as they are before scaling, because T already
    // contains the scale. With k 2, left -3 and the pen at 10, T.x is 4.
    for (int r = 0; r < 4; ++r)
        placed.m[12 + r] += T.x * M.m[r] + T.y * M.m[4 + r];
    if (k != 1)
        for (int r = 0; r < 8; ++r)
            placed.m[r] *= k;
    engine->setMatrix(placed);
    g.node->render();
    engine->setMatrix(M);
}

void ScalableFont::flushRun(std::vector<PendingGlyph>& run)
{
    if (run.empty())
        return;
    // A glyph made during the text may have moved the others to a new
    // atlas, or out of it.
    GlyphAtlas* from = run.front().glyph->atlas;
    bool shared = from != nullptr && run.size() > 1;
    for (const PendingGlyph& p : run)
        shared = shared && p.glyph->atlas == from;
    Texture* texture = shared ? from->current() : nullptr;
    std::vector<Engine::TexturedQuad> quads;
    if (texture) {
        quads.reserve(run.size());
        // Atlas places are in pixels and become texture coordinates here: 64 in a side of 512 is
        // 0.125.
        const float side = float(from->side());
        for (const PendingGlyph& p : run) {
            const Glyph& g = *p.glyph;
            quads.push_back({quadPlace(g, p.pen), Vector2f(g.width, g.height),
                             Vector2f(float(g.atlasX) / side, float(g.atlasY) / side),
                             // The whole bitmap over the quad, also where a
                             // large glyph's quad stretches it.
                             Vector2f(float(g.texture->width) / side, float(g.texture->height) / side),
                             p.colour});
        }
    }
    // A glyph alone gains nothing from the atlas.
    if (!texture || !engine->drawQuads(texture, quads))
        for (const PendingGlyph& p : run)
            drawGlyph(*p.glyph, p.pen, p.colour);
    run.clear();
}

// The run holds plain pointers, so its glyphs must stay alive until flushRun. A glyph without an
// atlas, or from another one, first sends the run and is then drawn alone, which keeps the drawing
// order.
void ScalableFont::queueGlyph(std::vector<PendingGlyph>& run, const Glyph& g, const Vector2f& pen,
                              const Vector4f& colour)
{
    if (g.atlas && (run.empty() || run.front().glyph->atlas == g.atlas)) {
        run.push_back({&g, pen, colour});
        return;
    }
    flushRun(run);
    drawGlyph(g, pen, colour);
}

Vector2f ScalableFont::layoutText(const std::u16string& text, float x, float y,
                                  const Vector4f& fill, const Vector4f& outline,
                                  const Vector4f& extrusion, int32_t flags)
{
    const size_t length = text.size();
    const float k = scale();
    Vector2f A, B0, C, B;
    measureLines(text, A, B0, 0, -1, true);
    measureLines(text, C, B, flags, -1, true);
    const float blockWidth = B0.x - A.x;
    const float x0 = x + (C.x - A.x);
    Vector2f pen(x0, y + (C.y - A.y));

    engine->beginGlyphs();
    const bool sceneFont = !face;
    if (sceneFont) {
        // The glyph nodes' shapes draw with the engine's colours.
        engine->fillColourStack.push_back(engine->fillColour);
        engine->strokeColourStack.push_back(engine->strokeColour);
        engine->extrusionColourStack.push_back(engine->extrusionColour);
        engine->fillColour = fill;
        engine->strokeColour = outline;
        engine->extrusionColour = extrusion;
    }
    pen.x -= lineCorrection(text, 0, flags, blockWidth, true);
    // The text's glyphs go to the engine together: one draw where they share
    // an atlas, in the order they would have been drawn one by one.
    std::vector<PendingGlyph> run;
    for (size_t i = 0; i < length; ++i) {
        const char16_t c = text[i];
        if (c == 10) {
            pen.x = x0 - lineCorrection(text, int32_t(i + 1), flags, blockWidth, true);
            pen.y += sizeY + lineSpacing;
            continue;
        }
        float s = 0;
        if (const Glyph* g = plainGlyph(c)) {
            queueGlyph(run, *g, pen, fill);
            s = g->advance;
        }
        // The outline is queued after the fill at the same pen, so it lies over it. Only the plain
        // glyph's advance moves the pen.
        if (outlineWidth > 0 && face) {
            const Glyph* g = outlineGlyph(c);
            if (g && g->texture)
                queueGlyph(run, *g, pen, outline);
        }
        if (i < length - 1) {
            s += kerning(c, text[i + 1]);
            pen.x += letterSpacing;
        }
        if (pixelMode)
            pen.x = std::trunc(pen.x + s);
        else
            pen.x += s * k;
    }
    flushRun(run);
    engine->endGlyphs();
    if (sceneFont) {
        for (auto [stack, colour] : {std::pair{&engine->fillColourStack, &engine->fillColour},
                                     {&engine->strokeColourStack, &engine->strokeColour},
                                     {&engine->extrusionColourStack, &engine->extrusionColour}}) {
            if (!stack->empty()) {
                *colour = stack->back();
                stack->pop_back();
            }
        }
    }
    return pen;
}

Vector2f ScalableFont::drawText(const std::u16string& text, float x, float y, float size,
                                float outline, float letter, float line, float wrapWidth,
                                const Vector4f& fillColour, const Vector4f& outlineColour,
                                const Vector4f& extrusionColour, int32_t flags, bool wantPixels)
{
    std::lock_guard guard(lock);
    Matrix M;
    engine->getMatrix(M);
    setSize(size, outline, letter, line, M, wantPixels);
    if (face) {
        // Transformed mode does not copy the matrix's 2 × 2 part, because quadPlace already
        // applies it to the pen.
        Matrix aligned;
        if (pixelMode) {
            // The selected sizes contain the matrix's scale, so these ratios take it out of the
            // axes again: size 10 under a scale of 2 gives sizeX 20 and sx 0.5, which makes the x
            // axis 1 long. A wrap width of 100 becomes 200 pixels.
            const float sx = sizeRatio(size, sizeX), sy = sizeRatio(size, sizeY);
            wrapWidth /= sx;
            aligned = M;
            for (int r = 0; r < 4; ++r) {
                if (sx != 1)
                    aligned.m[r] *= sx;
                if (sy != 1)
                    aligned.m[4 + r] *= sy;
            }
        }
        // One pen unit is one device pixel, with the origin on a whole pixel.
        aligned.m[12] = std::trunc(M.m[12] + 0.5f);
        aligned.m[13] = std::trunc(M.m[13] + 0.5f);
        engine->setMatrix(aligned);
    }
    engine->beginText();
    Vector2f pen;
    if (flags & textWrapFirst) {
        std::u16string wrapped = text;
        wrapText(wrapped, wrapWidth);
        pen = layoutText(wrapped, x, y, fillColour, outlineColour, extrusionColour, flags);
    } else {
        pen = layoutText(text, x, y, fillColour, outlineColour, extrusionColour, flags);
    }
    engine->setMatrix(M);
    return pen;
}

void ScalableFont::measureText(const std::u16string& text, const Matrix& matrix, float size,
                               float outline, float letter, float line, float wrapWidth,
                               Vector2f& outMin, Vector2f& outMax, int32_t flags, bool wantPixels,
                               int32_t startIndex, bool byAdvance)
{
    std::lock_guard guard(lock);
    setSize(size, outline, letter, line, matrix, wantPixels);
    // For a size above 0 both ratios are 1 in transformed mode and for scene fonts, where the
    // stored size is the caller's. In pixel mode they turn pixels back: 30 wide at sx 0.5 is 15.
    const float sx = sizeRatio(size, sizeX), sy = sizeRatio(size, sizeY);
    if (pixelMode)
        wrapWidth /= sx;
    if (flags & textWrapFirst) {
        // Wrapping keeps the length, so startIndex means the same place in the copy.
        std::u16string wrapped = text;
        wrapText(wrapped, wrapWidth);
        measureLines(wrapped, outMin, outMax, flags, startIndex, byAdvance);
    } else {
        measureLines(text, outMin, outMax, flags, startIndex, byAdvance);
    }
    outMin = Vector2f(outMin.x * sx, outMin.y * sy);
    outMax = Vector2f(outMax.x * sx, outMax.y * sy);
}

void ScalableFont::getCharacterPosition(const std::u16string& text, int32_t index,
                                        const Matrix& matrix, float size, float outline,
                                        float letter, float line, float wrapWidth,
                                        Vector2f& outPosition, Vector2f& outSize, int32_t flags,
                                        bool wantPixels)
{
    std::lock_guard guard(lock);
    setSize(size, outline, letter, line, matrix, wantPixels);
    const float sx = sizeRatio(size, sizeX), sy = sizeRatio(size, sizeY);
    if (pixelMode)
        wrapWidth /= sx;
    if (flags & textWrapFirst) {
        std::u16string wrapped = text;
        wrapText(wrapped, wrapWidth);
        // A space that became a line feed is now the end of its line, and the index still finds it
        // there.
        locateCharacter(wrapped, index, outPosition, outSize, flags);
    } else {
        locateCharacter(text, index, outPosition, outSize, flags);
    }
    outPosition = Vector2f(outPosition.x * sx, outPosition.y * sy);
    outSize = Vector2f(outSize.x * sx, outSize.y * sy);
}

} // namespace quoral
