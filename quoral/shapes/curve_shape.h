#pragma once
#include "quoral/attributes/typed_attributes.h"
#include "quoral/shapes/shape.h"

#include <cstdint>
#include <vector>

namespace quoral {

class Drawing;

// Bit of a curve vertex's flags: a corner, neither smoothed nor rounded; its
// ribbon offset is mitred.
constexpr int32_t curveVertexCorner = 0x2;

// The deepest refinement a curve accepts. Each level doubles the points of
// every segment, so this keeps a curve at about a thousand points a segment.
constexpr int32_t curveMaxSubdivisions = 10;
constexpr int32_t curveMaxCapSegments = 1000;

// A ribbon along a polyline: the centre line, the width and the colour at
// each vertex are keyframed. A rebuild refines the line by midpoints with
// corner cutting, offsets it to both sides and adds round end caps. The
// ribbon answers the node's bounds and hit test; nothing draws it.
class CurveShape : public Shape {
public:
    CurveShape(Engine* engine, std::u16string name);
    ~CurveShape() override;

    void rebuild(bool force) override;
    void draw(Node*) override {}
    bool containsPoint(const Vector2f& point) override;
    Vector2f getBoundsMin() const override { return boundsMin; }
    Vector2f getBoundsMax() const override { return boundsMax; }
    // Copies the vertices, flags, refinement and closure; the caps start
    // again from their defaults.
    Shape* clone() const override;

    // None of these rebuilds.
    void setClosed(bool value) { closed = value; }
    void setSubdivisions(int32_t levels);
    void setCapSegments(int32_t points);
    void setVertexFlags(std::vector<int32_t> flags) { vertexFlags = std::move(flags); }

    Vector2ArrayAttribute vertexPositions{"vertexPositions", {}};
    Vector2ArrayAttribute vertexTexCoords{"vertexTexCoords", {}};
    Vector4ArrayAttribute vertexColors{"vertexColors", {}};
    FloatArrayAttribute vertexWidths{"vertexWidths", {}};

    bool closed = false;
    int32_t capType = 1; // 0 none, 1 semicircles
    int32_t subdivisions = 4;
    int32_t capSegments = 20;
    std::vector<int32_t> vertexFlags;

    // Derived by the rebuild.
    std::vector<Vector2f> refinedPositions;
    std::vector<Vector4f> refinedColors;
    std::vector<float> refinedWidths;
    // Both sides of each refined vertex: along its normal, then against it.
    std::vector<Vector2f> strip;
    std::vector<Vector2f> startCap;
    std::vector<Vector2f> endCap;
    Vector2f boundsMin{0, 0};
    Vector2f boundsMax{0, 0};

private:
    void buildCaps(const std::vector<Vector2f>& p, const std::vector<float>& w);
    void refine(const std::vector<Vector2f>& p, const std::vector<Vector4f>& c,
                const std::vector<float>& w);
    void buildStrip(int32_t stride);
    void measureBounds();

    Drawing* drawing = nullptr;
};

} // namespace quoral
