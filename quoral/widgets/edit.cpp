/*
 * Turns keys, typed characters and mouse input into changes of a text shape's string, with a caret
 * and a signed selection that the handlers share. refresh must run first: it finds the text shape,
 * without which nothing is edited, and records the home position for scrolling. clampSelection
 * brings caret and selection back into range around a change, and scrollToCaret then shifts the
 * node under its parent. Text changes fire eventTextChanged, and render draws only while this
 * widget has the focus.
 */
#include "quoral/widgets/edit.h"

#include "core/math/float_to_int.h"
#include "quoral/core/engine.h"
#include "quoral/core/point_mapping.h"
#include "quoral/fonts/scalable_font.h"
#include "quoral/keyables/display.h"
#include "quoral/keyables/transformation.h"
#include "quoral/nodes/node.h"
#include "quoral/shapes/text_shape.h"

#include <algorithm>

namespace quoral {
namespace {

enum Key : int32_t {
    keyBackspace = 8,
    keyReturn = 13,
    keyShift = 16,
    keyEnd = 35,
    keyHome = 36,
    keyLeft = 37,
    keyRight = 39,
    keyDelete = 46,
};

// A unit more than this share of whose width lies left of a point is passed.
constexpr float caretThreshold = 0.7f;
// The caret is kept this many units away from the edges it scrolls to.
constexpr int32_t scrollLead = 6;

} // namespace

Edit::Edit(Engine* engine, Node* node, std::u16string name)
    : Widget(engine, node, std::move(name))
{
    kind = widgetKindEdit;
}

// The filter pointer is shared with the original. The text shape, caret and selection start empty,
// so the copy needs its own refresh before it can edit.
Edit::Edit(const Edit& other, Node* node) : Widget(other, node), filter(other.filter)
{
    kind = widgetKindEdit;
}

Widget* Edit::clone(Node* onNode) { return new Edit(*this, onNode); }

bool Edit::characterPosition(const std::u16string& s, int32_t index, Vector2f& position,
                             Vector2f& size)
{
    ScalableFont* font = textShape ? textShape->font : nullptr;
    if (!font || !node)
        return false;
    font->getCharacterPosition(s, index, node->getWorldMatrix(), textShape->pixelSize,
                               textShape->strokeRadius, textShape->spacing,
                               textShape->lineSpacing, textShape->wrapWidth, position, size,
                               textShape->flags, (textShape->optionFlags & 1) != 0);
    return true;
}

// Needs a text shape, as do text() and selectAll(); callers test for it first.
int32_t Edit::length() const { return static_cast<int32_t>(textShape->text().size()); }

std::u16string& Edit::text() { return textShape->string.currentValue(); }

// Left of the text the selection is cut: caret 2 with selection -5 becomes -2. Past the end the
// caret moves instead: caret 4 with selection 4 in 6 units becomes caret 2, still selecting 4.
void Edit::clampSelection()
{
    if (!textShape) {
        caret = selection = 0;
        return;
    }
    caret = std::clamp(caret, 0, length());
    if (caret + selection < 0)
        selection = -caret;
    if (caret + selection > length())
        caret = length() - selection;
}

void Edit::refresh()
{
    textShape = node ? node->textShape() : nullptr;
    clampSelection();
    if (!node)
        return;
    // Clipping on the parent hides the part of the text that scrolling pushes outside it.
    if (node->parent && node->parent->shape && node->parent->display)
        node->parent->display->clipping.currentValue() = 1;
    // The translation found now becomes the home that scrollToCaret returns to.
    const Vector2f home = node->transformation->translation.currentValue();
    homeX = home.x;
    homeY = home.y;
}

void Edit::charInput(char16_t unit)
{
    // Units below 32 are control characters; backspace (8) and return (13) are handled by keyDown.
    if (!textShape || unit < 32)
        return;
    changed = true;
    if (selection != 0) {
        // The unit is tried alone before the selection goes, so a letter typed into a number field
        // does not wipe the selected digits.
        if (filter && !filter->accept(std::u16string(1, unit)))
            return;
        deleteSelection();
    }
    clampSelection();
    std::u16string typed = text();
    typed.insert(static_cast<size_t>(caret), 1, unit);
    // The filter judges the whole resulting text, because a unit can be fine in one place and not
    // in another: a minus sign passes IntegerFilter in front of 12 but not inside it.
    if (filter && !filter->accept(typed))
        return;
    node->setAllTexts(typed);
    caret += 1;
    scrollToCaret();
    fire(eventTextChanged);
}

void Edit::deleteSelection()
{
    if (!textShape)
        return;
    clampSelection();
    // The start is the left end of the selection: caret 5 with selection -3 erases units 2 to 4
    // and leaves the caret at 2. With a positive selection the caret is already at the left end
    // and stays.
    const int32_t start = selection < 0 ? caret + selection : caret;
    const int32_t count = selection == 0 ? 1 : std::abs(selection);
    std::u16string& s = text();
    if (start < length())
        s.erase(static_cast<size_t>(start), static_cast<size_t>(count));
    if (selection < 0)
        caret += selection;
    selection = 0;
    // The string was edited in place, so the shape has to be rebuilt before scrollToCaret measures
    // it.
    textShape->rebuild(true);
    fire(eventTextChanged);
    scrollToCaret();
}

void Edit::keyDown(int32_t key)
{
    if (!textShape)
        return;
    clampSelection();
    changed = true;
    const bool shift = engine->isKeyPressed(keyShift);
    switch (key) {
    case keyReturn:
        engine->setFocusWidget(nullptr);
        break;
    case keyLeft:
        if (caret > 0) {
            caret -= 1;
            // Shift moves the caret and corrects the selection by the opposite amount: from caret
            // 5 with nothing selected, caret 4 and selection 1 keep the anchor at 5.
            selection = shift ? selection + 1 : 0;
        }
        break;
    case keyRight:
        if (caret < length()) {
            caret += 1;
            selection = shift ? selection - 1 : 0;
        }
        break;
    case keyDelete:
        deleteSelection();
        break;
    case keyBackspace:
        if (selection != 0) {
            deleteSelection();
            break;
        }
        if (caret == 0)
            return;
        text().erase(static_cast<size_t>(caret - 1), 1);
        caret -= 1;
        textShape->rebuild(true);
        scrollToCaret();
        fire(eventTextChanged);
        return;
    case keyHome:
        // The selection is worked out from the old caret, so it must come before the caret is set:
        // caret 4 gives selection 4 at caret 0.
        selection = shift ? selection + caret : 0;
        caret = 0;
        break;
    case keyEnd:
        // With 6 units, caret 2 and nothing selected, this gives 2 - 6 = -4, and the anchor stays
        // at 2 once the caret is at 6.
        selection = shift ? selection + caret - length() : 0;
        caret = length();
        break;
    default:
        return;
    }
    scrollToCaret();
}

void Edit::selectAll()
{
    caret = length();
    selection = -length();
}

Vector2f Edit::localMouse() const
{
    return mapPoint(node->getInverseWorldMatrix(), engine->mousePosition);
}

void Edit::leftPress()
{
    if (!textShape)
        return;
    // The press that brings the focus selects everything and leaves dragging off, so moving the
    // mouse before the release does not disturb that selection. A later press places the caret and
    // allows dragging.
    dragging = false;
    if (engine->getFocusWidget() != this) {
        selectAll();
        engine->setFocusWidget(this);
    } else {
        const int32_t old = caret;
        setCaretFromPoint(localMouse());
        // From caret 2 with nothing selected, a shift press that puts the caret at 5 gives 2 - 5 =
        // -3, which selects units 2 to 4.
        if (engine->isKeyPressed(keyShift))
            selection += old - caret;
        else
            selection = 0;
        dragging = true;
    }
    clampSelection();
    scrollToCaret();
    engine->setCapture(node);
}

void Edit::leftRelease() { engine->releaseCapture(); }

void Edit::leftDoubleClick()
{
    if (!textShape)
        return;
    selectAll();
    clampSelection();
    scrollToCaret();
}

void Edit::mouseMoveOver()
{
    if (!textShape || !(engine->buttons & 1) || engine->getFocusWidget() != this || !dragging)
        return;
    const int32_t old = caret;
    setCaretFromPoint(localMouse());
    selection += old - caret;
    clampSelection();
    scrollToCaret();
}

// Without a font nothing can be measured and the caret stays where it is.
void Edit::setCaretFromPoint(const Vector2f& point)
{
    if (!textShape)
        return;
    const std::u16string s = textShape->text();
    Vector2f p, size;
    // Measuring the first unit also tests for a font, before the caret is touched.
    if (!characterPosition(s, 0, p, size))
        return;
    caret = 0;
    for (int32_t i = 0; i < static_cast<int32_t>(s.size()); ++i) {
        characterPosition(s, i, p, size);
        // A unit at x 10 with width 10 is passed beyond 17: a point at 16 leaves the caret before
        // it, one at 18 puts it after.
        if (point.x > p.x + caretThreshold * size.x)
            caret = i + 1;
    }
    clampSelection();
    changed = true;
}

void Edit::scrollToCaret()
{
    if (!textShape || !node || !node->parent)
        return;
    const Vector2f lower = node->parent->getBoundsMin(1);
    const Vector2f upper = node->parent->getBoundsMax(1);
    // The parent's and the node's own matrices are combined so that the caret can be compared with
    // the parent's bounds.
    Matrix l = node->parent->transformation->matrix;
    l.multiply(node->transformation->matrix);
    const std::u16string s = textShape->text();
    Vector2f p, size;
    if (!characterPosition(s, caret, p, size))
        return;
    const float x = mapPoint(l, p).x;
    const float width = mapVector(l, size).x;
    const std::u16string padded = s + u" ";
    float d;
    // Scrolling aims beyond the caret to leave some text in view: with the caret at 10, unit 16 is
    // brought to the right edge, or unit 4 to the left one.
    if (x + width >= upper.x) {
        characterPosition(padded, caret + scrollLead, p, size);
        d = mapPoint(l, p).x - upper.x;
    } else if (x < lower.x) {
        characterPosition(padded, caret - scrollLead, p, size);
        d = mapPoint(l, p).x - lower.x;
    } else {
        return;
    }
    Vector2f& translation = node->transformation->translation.currentValue();
    // Moves by whole units only.
    translation.x -= static_cast<float>(zarn::truncateToInt32(d));
    // Near the start of the text, or when it would move right of its home, the text goes back to
    // its home position.
    if (caret <= scrollLead || translation.x > homeX)
        translation.x = homeX;
    node->transformation->update(false);
}

void Edit::render()
{
    if (!textShape || engine->getFocusWidget() != this)
        return;
    const std::u16string s = textShape->text();
    // A negative selection puts its other end left of the caret, so the ends are sorted before
    // drawing. With nothing selected both ends meet and the width is 0.
    int32_t a = caret, b = caret + selection;
    if (a > b)
        std::swap(a, b);
    a = std::max(a, 0);
    b = std::min(b, static_cast<int32_t>(s.size()));
    if (textShape->font)
        textShape->font->setCharacterSize(textShape->pixelSize, 0);
    Vector2f pa, pb, size;
    if (!characterPosition(s, a, pa, size))
        return;
    characterPosition(s, b, pb, size);
    const float height = textShape->pixelSize;
    // With a pixel size of 24 the bar runs from -24 over a height of 30, reaching 6 below the
    // baseline origin.
    engine->drawSelection(Vector2f(pa.x, -height), Vector2f(pb.x - pa.x, 1.25f * height));
    if (caret < 0 || caret > static_cast<int32_t>(s.size()))
        return;
    Vector2f pc;
    characterPosition(s, caret, pc, size);
    engine->drawCaret(Vector2f(pc.x, -height), Vector2f(1, 1.25f * height),
                      Vector4f(1, 0, 0, 1));
}

} // namespace quoral
