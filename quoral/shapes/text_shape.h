#pragma once
#include "quoral/attributes/typed_attributes.h"
#include "quoral/shapes/shape.h"

namespace quoral {

// A shape that shows a string. The string and its colours are keyframed;
// the rest is plain data that the node operations and the interface set.
// Fonts are looked up and drawn with by the font library.
class TextShape : public Shape {
public:
    TextShape(Engine* engine, std::u16string name, const std::u16string& text);

    // Marks the shape changed.
    void rebuild(bool force) override;
    // Nothing without a font.
    void draw(Node* node) override;
    bool containsPoint(const Vector2f& point) override;
    // Glyphs are never stretched by a widget.
    bool isDeformable() const override { return false; }
    Vector2f getBoundsMin() const override { return boundsMin; }
    Vector2f getBoundsMax() const override { return boundsMax; }
    Shape* clone() const override;

    // Copies the text into the current value; neither marks nor rebuilds.
    void setString(const std::u16string& text);
    const std::u16string& text() const { return string.currentValue(); }
    const Vector4f& colour() const { return colors.currentValue(); }

    StringAttribute string;
    Vector4Attribute colors{"colors", Vector4f(0, 0, 0, 1)};
    Vector4Attribute strokeColors{"strokeColors", Vector4f(0, 0, 0, 1)};
    Vector4Attribute extrusionColors{"extrusionColors", Vector4f(0, 0, 0, 1)};
    float pixelSize = 0;
    float strokeRadius = 0;
    float spacing = 0;
    float lineSpacing = 0;
    std::u16string fontName;
    float wrapWidth = 0;
    int32_t flags = 0;
    int32_t optionFlags = 0;
    // As last measured; (0, 0) for both corners until then.
    Vector2f boundsMin;
    Vector2f boundsMax;
};

} // namespace quoral
