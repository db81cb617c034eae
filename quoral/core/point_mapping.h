#pragma once
#include "core/math/matrix.h"
#include "core/math/vector.h"

// How the library maps 2-D points and sizes through its 4 × 4 matrices.
namespace quoral {

// The column (x, y, 0, 1) through the matrix, divided by its w.
Vector2f mapPoint(const Matrix& m, const Vector2f& p);
// The linear part only: sizes and differences.
Vector2f mapVector(const Matrix& m, const Vector2f& v);

// Whether the segment a–b crosses the ray from p toward +x, for the
// even-odd rule: a point at the height of a horizontal edge is not counted.
bool rayCrosses(const Vector2f& p, const Vector2f& a, const Vector2f& b);

// The squared distance from p to the segment a–b (to a when the segment has
// no length).
float squaredDistanceToSegment(const Vector2f& p, const Vector2f& a, const Vector2f& b);

// An axis-aligned box that starts empty and widens by points.
struct Box {
    Vector2f lower;
    Vector2f upper;
    bool empty = true;

    void add(const Vector2f& p);
    // The four corners of (lower, upper) mapped through m.
    void addCorners(const Matrix& m, const Vector2f& lower, const Vector2f& upper);
};

} // namespace quoral
