/*
 * Keeps a named rectangle with a source string and has no geometry of its own; a copy is made by
 * the engine and then given the position and size, which the constructor does not take.
 */
#include "quoral/shapes/generic_shape.h"

#include "quoral/core/engine.h"
#include "quoral/drawings/drawing.h"

namespace quoral {

GenericShape::GenericShape(Engine* engine, std::u16string source, std::u16string name)
    : Shape(engine, std::move(name)), source(std::move(source))
{
    shapeType = shapeTypeGeneric;
    drawing = engine->createDrawing();
    changed = true;
}

GenericShape::~GenericShape() { delete drawing; }

void GenericShape::rebuild(bool) { changed = true; }

Shape* GenericShape::clone() const
{
    GenericShape* copy = engine->createGenericShape(name, source);
    copy->position = position;
    copy->size = size;
    copy->rebuild(true);
    return copy;
}

} // namespace quoral
