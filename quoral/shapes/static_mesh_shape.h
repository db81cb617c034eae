#pragma once
#include "quoral/shapes/shape.h"

namespace quoral {

class Drawing;

// Finished geometry frozen from a smooth mesh without sequences: three
// optional drawings that are never rebuilt, and their box.
class StaticMeshShape : public Shape {
public:
    // Takes the drawings over; any may be null.
    StaticMeshShape(Engine* engine, Drawing* fill, Drawing* stroke, Drawing* extrusion,
                    std::u16string name);
    ~StaticMeshShape() override;

    // Extrusion in its own colours, then fill and stroke in the engine's colours.
    void draw(Node* node) override;
    bool containsPoint(const Vector2f& point) override;
    Vector2f getBoundsMin() const override { return boundsMin; }
    Vector2f getBoundsMax() const override { return boundsMax; }
    // The box of the present drawings; (0, 0)–(0, 0) without any.
    virtual void updateBounds();

    Drawing* fill;
    Drawing* stroke;
    Drawing* extrusion;
    Vector2f boundsMin;
    Vector2f boundsMax;
};

} // namespace quoral
