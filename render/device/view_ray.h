#pragma once

namespace gfx {

// What a pixel program needs to work out, from the pixel's window position
// alone, the view-space point a perspective projection drew there: with
// ndc its normalised device position and w its clip w (1 / gl_FragCoord.w),
// the point is w·depthScale·(ndc · slope + offset, 1), up to the sign of its
// depth. A program reading it interpolates no position of its own.
struct ViewRay {
    float slope[2];
    float offset[2];
    float depthScale; // view depth per clip w
    float unused[3];
};
static_assert(sizeof(ViewRay) == 32);

// The ray terms of `rows` (the projection, row by row), or false when it is
// not a perspective projection of that form: clip x and y from view x and y
// alone with the depth, clip w from the depth alone.
bool viewRayOf(const float rows[16], ViewRay& ray);

} // namespace gfx
