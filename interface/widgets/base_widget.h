#pragma once
#include "core/math/float_to_int.h"
#include "core/math/vector.h"
#include "quoral/widgets/widget.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quoral {
class Engine;
class Node;
class ScalableFont;
} // namespace quoral

namespace zarn {

// The base of the game's screens and panels: a library widget bound to one
// node, with a text style and the text operations that draw in it. The
// style is plain state: a screen sets what it needs right before each call
// and it stays set until changed again.
//
// Text positions are in the node's local units from its pivot. The drawing
// and measuring operations run inside a render operation, while the engine
// draws this widget's node: they use the engine's current matrix, whose x
// scale turns local units into the font's pixels.
class BaseWidget : public quoral::Widget {
public:
    // Gives the node its own transformation and display, so that moving,
    // sizing, showing and hiding this widget leaves the nodes that shared
    // them alone.
    BaseWidget(quoral::Engine* engine, quoral::Node* node, std::u16string name);
    ~BaseWidget() override;

    // The engine's font of that file name (null when it does not open).
    quoral::ScalableFont* setFont(const std::u16string& fileName);
    void setTextColor(const quoral::Vector4f& colour) { textColor = colour; }
    void setOutlineColor(const quoral::Vector4f& colour) { outlineColor = colour; }
    void setTextSize(float size) { textSize = size; }
    void setOutlineWidth(float width) { outlineWidth = width; }
    void setLineSpacing(float spacing) { lineSpacing = spacing; }
    void setWrapWidth(float width) { wrapWidth = width; }
    void setTextFlags(int32_t flags) { textFlags = flags; }

    // The corners of the text's box from its pen start, always of the
    // unwrapped, unaligned text without outline; zero without a font.
    void measureText(const std::u16string& text, quoral::Vector2f& min, quoral::Vector2f& max);
    // Draws in the style and returns the pen after the text; with an
    // outline the outline pass goes first, unfilled, then the fill. (0, 0)
    // and nothing drawn without a font.
    quoral::Vector2f drawText(const std::u16string& text, float x, float y);
    // Like drawText, each character bobbing on a wave that moves with the
    // engine's clock (one radian per 100 ms, a tenth of the size high).
    quoral::Vector2f drawWavyText(const std::u16string& text, float x, float y);

    // Dialogue pages as paragraphs of coloured words, one per page, words
    // wrapped at maxWidth; returns x and the y below the last paragraph,
    // truncated. Leaves the style at flags 0, line spacing 2, no wrap and
    // the last word's colour. Pages are any sequence whose elements have
    // `words`, each with `word` (wide text) and `color` (RGBA).
    template <class Pages>
    quoral::Vector2f drawParagraphs(const Pages& pages, float x, float y, float maxWidth);

    quoral::ScalableFont* font = nullptr; // the font engine's
    float textSize = 12;
    float outlineWidth = 0;
    float letterSpacing = 0;
    float lineSpacing = 0;
    float wrapWidth = 0; // read only with text flag 0x10
    quoral::Vector4f textColor{1, 1, 1, 1};
    quoral::Vector4f outlineColor{1, 1, 1, 1};
    int32_t textFlags = 0;

private:
    // The pen of a paragraph layout between words.
    struct ParagraphPen {
        float left;
        float width;
        float x;
        float y;
        bool noGap;
    };
    void beginParagraphs();
    void placeWord(ParagraphPen& pen, const std::u16string& word, const quoral::Vector4f& colour);
    void endParagraph(ParagraphPen& pen);
    // Local units times this are the font's pixels.
    float pixelScale();
    quoral::Vector2f pivot() const;
    quoral::Vector2f drawWavyCharacters(const std::u16string& text, quoral::Vector2f pen,
                                        float outline, float wave);
};

template <class Pages>
quoral::Vector2f BaseWidget::drawParagraphs(const Pages& pages, float x, float y, float maxWidth)
{
    beginParagraphs();
    ParagraphPen pen{x, maxWidth, x, y, true};
    for (const auto& page : pages) {
        pen.x = x;
        pen.noGap = true;
        for (const auto& entry : page.words)
            placeWord(pen, entry.word, entry.color);
        endParagraph(pen);
    }
    return quoral::Vector2f(float(truncateToInt32(pen.left)), float(truncateToInt32(pen.y)));
}

} // namespace zarn
