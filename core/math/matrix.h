#pragma once
#include "core/math/vector.h"

// A 4 × 4 float transform. Element 4c + r is row r of column c: elements 0–3
// are the transformed x axis, 12–14 the translation, and a point p is
// transformed as M × (p, 1). Every transform multiplies on the right
// (M ← M × T), so it acts before the transforms already in M. Angles are in
// degrees, except the field of view of the projection, which is in radians.
namespace quoral {

struct Matrix {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    void setIdentity();
    void multiply(const Matrix& other);

    void translate(float x, float y, float z);
    void translateBy(const Vector3f& v);
    // A factor of exactly 1 leaves its column untouched.
    void scale(float sx, float sy, float sz);
    void scaleXY(float sx, float sy);

    void rotateX(float degrees);
    void rotateY(float degrees);
    void rotateZ(float degrees);
    // About the axis (x, y, z), normalised here; an axis of length exactly 0
    // leaves the matrix unchanged.
    void rotate(float degrees, float x, float y, float z);
    void rotateAroundAxis(float degrees, const Vector3f& axis);

    // (M × (p, 1)) divided by its w.
    Vector3f transformPoint(const Vector3f& p) const;
    // The first three rows of M × (d, 0): no translation, no division.
    Vector3f transformDirection(const Vector3f& d) const;

    // Depth 0 at the near plane and 1 at the far plane, w = z.
    void setPerspective(float fovY, float aspect, float near, float far);

    // In place; false, with M unchanged, when M is singular.
    bool invert();

    friend bool operator==(const Matrix&, const Matrix&) = default;
};

} // namespace quoral
