#pragma once
#include "quoral/attributes/typed_attributes.h"
#include "quoral/shapes/shape.h"

#include <cstdint>

namespace quoral {

class ScalableFont;

// Bit 0 of a text shape's option flags: the text works in device pixels
// under the drawing matrix.
constexpr int32_t textOptionPixelMode = 0x1;

// A shape that shows a string. The string and its colours are keyframed;
// the rest is plain data that the node operations and the interface set.
// Fonts are looked up and drawn with by the font library.
class TextShape : public Shape {
public:
    TextShape(Engine* engine, std::u16string name, const std::u16string& text);

    // Marks the shape changed; looks the font up by name when it has none
    // or when forced, falling back to the system's font.
    void rebuild(bool force) override;
    // The text at the node's origin; nothing without a font.
    void draw(Node* node) override;
    // Inside the box, or within the radius of its edges mapped into the
    // target space.
    bool hitTestOutline(const Vector2f& point, float radius, const Matrix& toTarget,
                        const Matrix& back) override;
    // In pixel mode only: measures the box at the size the text is drawn.
    void prepare(const Matrix& matrix, int32_t renderFlags) override;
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
    ScalableFont* font = nullptr; // the font engine's
    int32_t flags = 0;
    int32_t optionFlags = 0;
    // As last measured; (0, 0) for both corners until then.
    Vector2f boundsMin;
    Vector2f boundsMax;
};

} // namespace quoral
