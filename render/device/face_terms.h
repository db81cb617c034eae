#pragma once

#include "core/math/vector.h"

namespace gfx {

// What the voxel vertex program would otherwise work out again for every
// vertex from the draw's constants alone: the view times the world, the
// light's direction in view space and, for each face direction (+x, −x,
// +y, −y, +z, −z), its unit normal in world space with the light's slope
// and in view space with the sky's share. Laid out as the program's `Faces`
// buffer reads it.
struct FaceTerms {
    float viewWorldRows[16];
    float viewLightDirection[4];
    float worldNormals[6][4]; // normal, then the slope
    float viewNormals[6][4];  // normal, then the sky's share
};
static_assert(sizeof(FaceTerms) == 272, "the program's buffer layout");

// From the view and world matrices as uploaded (row by row) and the unit
// light direction the program receives.
FaceTerms faceTerms(const float viewRows[16], const float worldRows[16], const quoral::Vector3f& lightDirection);

} // namespace gfx
