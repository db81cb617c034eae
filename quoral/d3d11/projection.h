#pragma once
#include "core/math/matrix.h"
#include "core/math/vector.h"

// The library draws in a 2-D pixel space: x from the left edge, y down from
// the top. These are the matrices that place that space into a target.
namespace quoral {

// Near −1, far 10,000,000: depth is carried but never tested.
Matrix orthographic(float left, float right, float bottom, float top);

// The frame's projection: (0, 0) at the top-left corner of the target,
// (width, height) at the bottom-right.
Matrix frameProjection(float width, float height);

// The value less its truncation toward zero; keeps the sign of the value.
float fractionalPart(float value);

// The fractional parts of the world's translation scaled by k, none at
// k = 1: what a layer drawn at k takes off to land on whole pixels.
Vector2f snapFraction(const Matrix& world, float scale);

// What drawing into an offscreen surface at scale k does to the matrices.
struct MaskTarget {
    Matrix projection;
    Matrix world;
};

// Snapped layers (the whole viewport scaled by k about the surface's centre)
// move the world's translation to whole pixels of the scaled image through
// the projection; unsnapped render caches round the world's translation
// itself to whole units, so that a cached subtree redraws on the same pixels.
MaskTarget maskTarget(const Matrix& world, const Vector2f& position, const Vector2f& size,
                      float scale, bool snap);

} // namespace quoral
