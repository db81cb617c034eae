/*
 * Supplies the neutral defaults of a shape: a subclass overrides what it supports, and the rest
 * does nothing or answers with false, a zero box or a null copy.
 */
#include "quoral/shapes/shape.h"

#include "quoral/core/engine.h"

namespace quoral {

Shape::Shape(Engine* engine, std::u16string name) : Keyable(engine, std::move(name))
{
    // During this call the object is still a plain Shape, so a virtual call on it would not reach
    // the subclass.
    registration = engine->registerShape(this);
}

void Shape::rebuild(bool) {}
bool Shape::hitTestOutline(const Vector2f&, float, const Matrix&, const Matrix&) { return false; }
bool Shape::containsPoint(const Vector2f&) { return false; }
// Deforming is allowed unless a subclass declines, though the default deform moves nothing.
bool Shape::isDeformable() const { return true; }
Vector2f Shape::getBoundsMin() const { return Vector2f(0, 0); }
Vector2f Shape::getBoundsMax() const { return Vector2f(0, 0); }
bool Shape::getTransformedBounds(Vector2f&, Vector2f&, const Matrix&, bool&) { return false; }
bool Shape::getPointBounds(Vector2f&, Vector2f&, const Matrix&, bool&) { return false; }
void Shape::savePositions() {}
void Shape::restorePositions() {}
void Shape::deform(const Vector2f&, const Vector2f&, const Vector2f&, const Vector2f&,
                   const Matrix&, const Matrix&)
{}
Shape* Shape::clone() const { return nullptr; }
void Shape::prepare(const Matrix&, int32_t) {}
void Shape::setActive(bool) {}
void Shape::releaseCache() {}
bool Shape::isCacheEmpty() const { return false; }
void Shape::fitToBounds(const Vector2f&, const Vector2f&) {}

} // namespace quoral
