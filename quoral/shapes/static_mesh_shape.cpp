/*
 * Holds up to three finished drawings, any of them null, and forwards drawing and point tests to
 * those present. The constructor only stores the pointers, so the box says nothing about the
 * drawings until updateBounds has run, and it must run again if a drawing is replaced.
 */
#include "quoral/shapes/static_mesh_shape.h"

#include "quoral/core/engine.h"
#include "quoral/core/point_mapping.h"
#include "quoral/drawings/drawing.h"

namespace quoral {

StaticMeshShape::StaticMeshShape(Engine* engine, Drawing* fill, Drawing* stroke,
                                 Drawing* extrusion, std::u16string name)
    : Shape(engine, std::move(name)), fill(fill), stroke(stroke), extrusion(extrusion)
{}

StaticMeshShape::~StaticMeshShape()
{
    // The drawings are plain objects: deleting them needs nothing of the engine,
    // which may already be half gone.
    delete fill;
    delete stroke;
    delete extrusion;
}

void StaticMeshShape::draw(Node* node)
{
    if (extrusion)
        extrusion->draw(node, Vector4f(1, 1, 1, 1));
    if (fill)
        fill->draw(node, engine->fillColour);
    if (stroke)
        stroke->draw(node, engine->strokeColour);
}

bool StaticMeshShape::containsPoint(const Vector2f& point)
{
    for (const Drawing* d : {fill, stroke, extrusion})
        if (d && d->containsPoint(point.x, point.y))
            return true;
    return false;
}

// Reads the box each drawing has stored, so those must be current first. Adding its two opposite
// corners is enough to cover it.
void StaticMeshShape::updateBounds()
{
    Box box;
    for (const Drawing* d : {fill, stroke, extrusion})
        if (d) {
            box.add(d->boundsMin);
            box.add(d->boundsMax);
        }
    boundsMin = box.empty ? Vector2f(0, 0) : box.lower;
    boundsMax = box.empty ? Vector2f(0, 0) : box.upper;
}

} // namespace quoral
