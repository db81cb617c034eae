/*
 * Projects a point along the sun's direction onto the screen and packs the result into four
 * floats. The view's translation is left out, so moving the camera does not move the sun.
 */
#include "render/device/sun_position.h"

namespace gfx {

quoral::Vector4f sunScreenPosition(const quoral::Vector3f& direction, const quoral::Matrix& view,
                                   const quoral::Matrix& projection, float pitch, int32_t width,
                                   int32_t height)
{
    const quoral::Vector3f s = quoral::Vector3f::scaled(100.0f, direction);
    const float* v = view.m;
    const quoral::Vector3f e(v[0] * s.x + v[4] * s.y + v[8] * s.z, v[1] * s.x + v[5] * s.y + v[9] * s.z,
                             v[2] * s.x + v[6] * s.y + v[10] * s.z);
    const float* p = projection.m;
    float c[4];
    for (int r = 0; r < 4; ++r)
        c[r] = p[r] * e.x + p[4 + r] * e.y + p[8 + r] * e.z + p[12 + r];
    const float nx = c[0] / c[3], ny = c[1] / c[3], nz = c[2] / c[3];
    // A nz that is not a number fails both tests and gives 0.
    const float visible = (nz >= 0.0f && nz <= 1.0f) ? 1.0f : 0.0f;
    // The shift is 0 at pitch 80 and +1 at pitch 50.
    return {nx, ny - (pitch - 80.0f) / 30.0f, float(width) / float(height), visible};
}

} // namespace gfx
