#include "quoral/shapes/text_shape.h"

#include "quoral/core/engine.h"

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

void TextShape::rebuild(bool) { changed = true; }

void TextShape::draw(Node*) {}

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
    copy->rebuild(true);
    return copy;
}

void TextShape::setString(const std::u16string& text) { setCurrentStringValue(string, text); }

} // namespace quoral
