/*
 * Draws and measures text for widgets bound to a node, using the style fields that callers set
 * beforehand. Positions come in as local units from the node's pivot, are scaled to the font's
 * pixels for drawing, and the returned pen is converted back. drawParagraphs in the header lays
 * out dialogue on top of this: it resets the style with beginParagraphs, then passes one
 * ParagraphPen through placeWord for each word and endParagraph after each page. Drawing needs a
 * font from setFont first; without one the text operations yield zeros.
 */
#include "interface/widgets/base_widget.h"

#include "interface/widgets/drawn_texts.h"
#include "quoral/core/engine.h"
#include "quoral/fonts/font_engine.h"
#include "quoral/fonts/scalable_font.h"
#include "quoral/keyables/transformation.h"
#include "quoral/nodes/node.h"

#include <cmath>

namespace zarn {

namespace {

const quoral::Vector4f transparentColour(0, 0, 0, 0);

// One-character words that follow the word before them closely and never
// start a line of their own.
bool isPunctuation(const std::u16string& word)
{
    // "(" is absent from the set, so an opening bracket may start a line, while ")" may not. A
    // longer run such as "..." counts as an ordinary word.
    return word.size() == 1 && std::u16string_view(u".-,;!?:/)").find(word[0]) != std::u16string_view::npos;
}

} // namespace

BaseWidget::BaseWidget(quoral::Engine* engine, quoral::Node* node, std::u16string name)
    : Widget(engine, node, std::move(name))
{
    if (node) {
        node->makeTransformationUnique();
        node->makeDisplayUnique();
    }
}

BaseWidget::~BaseWidget() = default;

std::function<void(const std::u16string&, quoral::Vector2f, quoral::Vector2f)> drawnTextWatcher;

quoral::ScalableFont* BaseWidget::setFont(const std::u16string& fileName)
{
    // A failed lookup replaces the previous font with null too, so later text calls draw nothing
    // instead of keeping the old font.
    font = engine->fontEngine ? engine->fontEngine->getFont(fileName) : nullptr;
    return font;
}

float BaseWidget::pixelScale()
{
    quoral::Matrix m;
    engine->getMatrix(m);
    return m.m[0];
}

quoral::Vector2f BaseWidget::pivot() const
{
    if (!node || !node->transformation)
        return quoral::Vector2f(0, 0);
    return node->transformation->pivot.currentValue();
}

void BaseWidget::measureText(const std::u16string& text, quoral::Vector2f& min, quoral::Vector2f& max)
{
    min = quoral::Vector2f(0, 0);
    max = quoral::Vector2f(0, 0);
    if (!font)
        return;
    quoral::Matrix m;
    engine->getMatrix(m);
    font->measureText(text, m, textSize, 0, letterSpacing, lineSpacing, 0, min, max, 0, true, -1, true);
}

quoral::Vector2f BaseWidget::drawText(const std::u16string& text, float x, float y)
{
    if (!font)
        return quoral::Vector2f(0, 0);
    engine->prepareDraw(node);
    const float s = pixelScale();
    const quoral::Vector2f p = pivot();
    // The pivot is added before scaling and taken off after dividing on return: with pivot 10, x 5
    // and scale 2 the font draws at 30, and a pen ending at 50 comes back as 15.
    const float px = (p.x + x) * s, py = (p.y + y) * s;
    quoral::Vector2f end;
    if (outlineWidth > 0) {
        end = font->drawText(text, px, py, textSize, outlineWidth, letterSpacing, lineSpacing, wrapWidth,
                             transparentColour, outlineColor, transparentColour, textFlags, true);
        font->drawText(text, px, py, textSize, 0, letterSpacing, lineSpacing, wrapWidth, textColor, outlineColor,
                       transparentColour, textFlags, true);
    } else {
        end = font->drawText(text, px, py, textSize, outlineWidth, letterSpacing, lineSpacing, wrapWidth, textColor,
                             outlineColor, transparentColour, textFlags, true);
    }
    if (drawnTextWatcher) {
        // The pen ends at the text's right end whichever way it is aligned;
        // the box reaches back by the text's width and up by its size.
        quoral::Matrix m;
        engine->getMatrix(m);
        quoral::Vector2f low, high;
        measureText(text, low, high);
        const float right = m.m[12] + m.m[0] * end.x, baseline = m.m[13] + m.m[5] * py;
        drawnTextWatcher(text, quoral::Vector2f(right - (high.x - low.x), baseline - m.m[5] * textSize),
                  quoral::Vector2f(right, baseline));
    }
    return quoral::Vector2f(end.x / s - p.x, end.y / s - p.y);
}

// Each character is drawn on its own, lifted by the wave, and the pen goes
// on from where it ended without the lift; the wrap width shrinks by what
// the line used so far.
quoral::Vector2f BaseWidget::drawWavyCharacters(const std::u16string& text, quoral::Vector2f pen, float outline,
                                                float wave)
{
    float w = wrapWidth;
    for (size_t i = 0; i < text.size(); ++i) {
        // Neighbouring characters are one radian apart, so a full wave spans about six of them; at
        // size 12 the lift stays within 1.2 pixels either way.
        const float offset = std::cos(float(i) + wave) * textSize * 0.1f;
        const quoral::Vector2f end =
            font->drawText(text.substr(i, 1), pen.x, pen.y + offset, textSize, outline, letterSpacing, lineSpacing,
                           w, textColor, outlineColor, transparentColour, textFlags, true);
        w -= end.x - pen.x;
        pen = quoral::Vector2f(end.x, end.y - offset);
    }
    return pen;
}

quoral::Vector2f BaseWidget::drawWavyText(const std::u16string& text, float x, float y)
{
    if (!font)
        return quoral::Vector2f(0, 0);
    engine->prepareDraw(node);
    const float s = pixelScale();
    const quoral::Vector2f p = pivot();
    const quoral::Vector2f start((p.x + x) * s, (p.y + y) * s);
    const float wave = float(engine->clock) * 0.01f;
    // Both passes share the start and the wave value, so the fills land exactly on their outlines.
    // The second pass puts the fills on top again where a character's outline has covered its
    // neighbour.
    const quoral::Vector2f end = drawWavyCharacters(text, start, outlineWidth, wave);
    if (outlineWidth > 0)
        drawWavyCharacters(text, start, 0, wave);
    return quoral::Vector2f(end.x / s - p.x, end.y / s - p.y);
}

void BaseWidget::beginParagraphs()
{
    // Wrapping is switched off in the font because placeWord breaks the lines itself.
    textFlags = 0;
    lineSpacing = 2;
    wrapWidth = 0;
}

void BaseWidget::placeWord(ParagraphPen& pen, const std::u16string& word, const quoral::Vector4f& colour)
{
    quoral::Vector2f min, max;
    measureText(word, min, max);
    const float width = std::trunc(max.x - min.x);
    const bool punctuation = isPunctuation(word);
    if (!pen.noGap)
        pen.x += punctuation ? 3.0f : 12.0f;
    // Even a first word too wide for the line moves down one.
    if (!punctuation && pen.x + width > pen.left + pen.width) {
        // The gap counts towards the test but is dropped on the new line. With left 0, width 200
        // and the pen at 150, a word 45 wide reaches 207, so it starts at 0, 14 lower at size 12.
        pen.x = pen.left;
        pen.y += lineSpacing + textSize;
    }
    textColor = colour;
    drawText(word, pen.x, pen.y);
    pen.x += width;
    // Taking back 9 leaves a gap of 3 before an ordinary next word instead of 12.
    if (word == u"/" || word == u"(")
        pen.x -= 9.0f;
    // The word after a lone hyphen joins it without a gap; any other word restores the gap.
    pen.noGap = word == u"-";
}

// One and a half rows, 21 units at size 12 and spacing 2, part the last baseline from the next
// paragraph's first. A page without words still takes this space.
void BaseWidget::endParagraph(ParagraphPen& pen) { pen.y += (lineSpacing + textSize) * 1.5f; }

} // namespace zarn
