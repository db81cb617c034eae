/*
 * Looks up a font by name, then hands it the string, its current colours and the plain layout
 * fields for drawing and measuring. rebuild has to find a font before draw or prepare does
 * anything. Point tests use only the box from boundsMin to boundsMax, which prepare refreshes in
 * pixel mode, so they answer for the last measurement and not for later changes to the text.
 */
#include "quoral/shapes/text_shape.h"

#include "quoral/core/engine.h"
#include "quoral/core/point_mapping.h"
#include "quoral/fonts/font_engine.h"
#include "quoral/fonts/scalable_font.h"

namespace quoral {

TextShape::TextShape(Engine* engine, std::u16string name, const std::u16string& text)
    : Shape(engine, std::move(name)), string("string", text)
{
    for (Attribute* a : {static_cast<Attribute*>(&string), static_cast<Attribute*>(&colors),
                         static_cast<Attribute*>(&strokeColors),
                         static_cast<Attribute*>(&extrusionColors)})
        addAttribute(a);
    shapeType = shapeTypeText;
}

// A font already found is kept, so a changed fontName takes effect only with force. If the
// fallback is missing too, font stays null and the next call searches again.
void TextShape::rebuild(bool force)
{
    changed = true;
    if (font && !force)
        return;
    font = engine->fontEngine->getFont(fontName);
    if (!font)
        font = engine->fontEngine->getFont(fallbackFontName);
}

void TextShape::draw(Node* node)
{
    if (!font)
        return;
    engine->prepareDraw(node);
    font->drawText(text(), 0, 0, pixelSize, strokeRadius, spacing, lineSpacing, wrapWidth,
                   colors.currentValue(), strokeColors.currentValue(),
                   extrusionColors.currentValue(), flags, (optionFlags & textOptionPixelMode) != 0);
    engine->finishDraw(node);
}

void TextShape::prepare(const Matrix& matrix, int32_t)
{
    if (!font || !(optionFlags & textOptionPixelMode))
        return;
    font->measureText(text(), matrix, pixelSize, strokeRadius, spacing, lineSpacing, wrapWidth,
                      boundsMin, boundsMax, flags, true, -1, false);
}

bool TextShape::hitTestOutline(const Vector2f& point, float radius, const Matrix& toTarget,
                               const Matrix& back)
{
    if (containsPoint(mapPoint(back, point)))
        return true;
    // The corners go round the box in order, so neighbours, and the wrap from 3 to 0, form its
    // edges. Each is mapped on its own because the matrix may turn the box.
    const Vector2f corners[4] = {
        mapPoint(toTarget, boundsMin), mapPoint(toTarget, Vector2f(boundsMax.x, boundsMin.y)),
        mapPoint(toTarget, boundsMax), mapPoint(toTarget, Vector2f(boundsMin.x, boundsMax.y))};
    for (int i = 0; i < 4; ++i)
        if (radius * radius >= squaredDistanceToSegment(point, corners[i], corners[(i + 1) % 4]))
            return true;
    return false;
}

bool TextShape::containsPoint(const Vector2f& p)
{
    return boundsMin.x <= p.x && p.x <= boundsMax.x && boundsMin.y <= p.y && p.y <= boundsMax.y;
}

Shape* TextShape::clone() const
{
    TextShape* copy = engine->createTextShape(name, text());
    copy->string.copyFrom(string);
    copy->colors.copyFrom(colors);
    copy->strokeColors.copyFrom(strokeColors);
    copy->extrusionColors.copyFrom(extrusionColors);
    copy->fontName = fontName;
    copy->pixelSize = pixelSize;
    copy->strokeRadius = strokeRadius;
    copy->spacing = spacing;
    copy->lineSpacing = lineSpacing;
    copy->wrapWidth = wrapWidth;
    copy->flags = flags;
    copy->optionFlags = optionFlags;
    // fontName was set after creation, so the lookup is forced; otherwise a font found earlier
    // would stay. The measured box is not copied.
    copy->rebuild(true);
    return copy;
}

void TextShape::setString(const std::u16string& text) { setCurrentStringValue(string, text); }

} // namespace quoral
