/*
 * Combines four attributes into a matrix and its inverse. The base calls update after a frame or
 * step that wrote; code that changes the attributes directly, as clone does, has to call it
 * itself.
 */
#include "quoral/keyables/transformation.h"

#include "quoral/core/engine.h"

namespace quoral {

Transformation::Transformation(Engine* engine, std::u16string name)
    : Keyable(engine, std::move(name))
{
    for (Attribute* a : {static_cast<Attribute*>(&translation), static_cast<Attribute*>(&deformation),
                         static_cast<Attribute*>(&rotation), static_cast<Attribute*>(&pivot)})
        addAttribute(a);
    registration = engine->registerTransformation(this);
}

// T(t) · T(p) · Rx · Ry · Rz · D · T(−p), with the third row made (0, 0, 1, 0)
// so that z passes through whatever the rotations and deformation did.
void Transformation::update(bool)
{
    const Vector2f& t = translation.currentValue();
    const Vector2f& p = pivot.currentValue();
    const Vector3f& r = rotation.currentValue();
    matrix.setIdentity();
    matrix.translate(t.x, t.y, 0.0f);
    matrix.translate(p.x, p.y, 0.0f);
    matrix.rotateX(r.x);
    matrix.rotateY(r.y);
    matrix.rotateZ(r.z);
    matrix.multiply(deformation.currentValue());
    // Applied first to a point: with pivot (10, 0), the point (10, 0) goes to the origin, where
    // the rotations leave it, and the earlier pivot factor brings it back.
    matrix.translate(p.x * -1.0f, p.y * -1.0f, 0.0f);
    matrix.m[2] = 0.0f;
    matrix.m[6] = 0.0f;
    matrix.m[14] = 0.0f;
    matrix.m[10] = 1.0f;
    // The inverse is taken after the third row is replaced, so that it undoes the final matrix.
    inverseMatrix = matrix;
    inverseMatrix.invert();
    changed = true;
}

Transformation* Transformation::clone() const
{
    Transformation* copy = engine->createTransformation(name);
    copy->translation.copyFrom(translation);
    copy->deformation.copyFrom(deformation);
    copy->rotation.copyFrom(rotation);
    copy->pivot.copyFrom(pivot);
    copy->update(true);
    return copy;
}

} // namespace quoral
