/*
 * Builds the matrices that take the library's pixel space to clip space, for a whole frame or for
 * an offscreen layer. Both branches of maskTarget set up an orthographic projection first and add
 * the scale last; they differ in whether the projection or the world matrix absorbs the fractional
 * translation.
 */
#include "quoral/d3d11/projection.h"

#include <algorithm>
#include <cmath>

namespace quoral {

namespace {
constexpr float kNear = -1.0f;
constexpr float kFar = 10000000.0f;
} // namespace

Matrix orthographic(float left, float right, float bottom, float top)
{
    Matrix p;
    std::fill(p.m, p.m + 16, 0.0f);
    // For a frame 800 wide, m[0] is 0.0025 and m[12] is -1, so x = 0 lands at -1 and x = 800 at 1.
    p.m[0] = 2.0f / (right - left);
    p.m[5] = 2.0f / (top - bottom);
    p.m[10] = 1.0f / (kNear - kFar);
    p.m[12] = (left + right) / (left - right);
    p.m[13] = (top + bottom) / (bottom - top);
    p.m[14] = kNear / (kNear - kFar);
    p.m[15] = 1.0f;
    return p;
}

Matrix frameProjection(float width, float height) { return orthographic(0.0f, width, height, 0.0f); }

float fractionalPart(float value) { return value - std::trunc(value); }

Vector2f snapFraction(const Matrix& world, float scale)
{
    if (scale == 1.0f)
        return Vector2f(0, 0);
    return Vector2f(fractionalPart(world.m[12] * scale), fractionalPart(world.m[13] * scale));
}

MaskTarget maskTarget(const Matrix& world, const Vector2f& position, const Vector2f& size,
                      float scale, bool snap)
{
    MaskTarget target{Matrix{}, world};
    if (snap) {
        Vector2f f = snapFraction(world, scale);
        // With size 800 at scale 0.5 the margin is 0.25: the view starts 200 before the position,
        // which centres the 400 pixels of scaled content.
        float margin = (1.0f - scale) / 2.0f;
        float left = position.x - size.x * margin;
        float top = position.y - size.y * margin;
        target.projection = orthographic(left, left + size.x, top + size.y, top);
        // The fraction is already in scaled pixels, so it is taken off before the scale joins the
        // matrix.
        target.projection.translate(-f.x, -f.y, 0.0f);
    } else {
        target.world.m[12] = std::trunc(world.m[12] + 0.5f);
        target.world.m[13] = std::trunc(world.m[13] + 0.5f);
        target.projection = orthographic(position.x, position.x + size.x, position.y + size.y,
                                         position.y);
    }
    target.projection.scale(scale, scale, 1.0f);
    return target;
}

} // namespace quoral
