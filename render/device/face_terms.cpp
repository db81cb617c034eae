#include "render/device/face_terms.h"

#include <cmath>

namespace gfx {

namespace {

// The direction the daylight's back colour comes from.
constexpr float skyAxis[3] = {0.597022295f, 0.398014873f, 0.696526051f};

float max0(float x) { return x > 0.0f ? x : 0.0f; }

float dot(const float a[3], const float b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The unit direction of axis `axis` (signed) through the 3 × 3 part of a
// matrix given row by row.
void turnedAxis(const float rows[16], int axis, float sign, float out[3])
{
    for (int r = 0; r < 3; ++r)
        out[r] = sign * rows[4 * r + axis];
    const float length = std::sqrt(dot(out, out));
    for (int r = 0; r < 3; ++r)
        out[r] = out[r] / length;
}

} // namespace

FaceTerms faceTerms(const float viewRows[16], const float worldRows[16], const quoral::Vector3f& lightDirection)
{
    FaceTerms t{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += viewRows[4 * r + k] * worldRows[4 * k + c];
            t.viewWorldRows[4 * r + c] = sum;
        }
    const float light[3] = {lightDirection.x, lightDirection.y, lightDirection.z};
    for (int r = 0; r < 3; ++r)
        t.viewLightDirection[r] = dot(&t.viewWorldRows[4 * r], light);
    for (int face = 0; face < 6; ++face) {
        const int axis = face / 2;
        const float sign = face % 2 == 0 ? 1.0f : -1.0f;
        float world[3], view[3];
        turnedAxis(worldRows, axis, sign, world);
        turnedAxis(t.viewWorldRows, axis, sign, view);
        for (int r = 0; r < 3; ++r) {
            t.worldNormals[face][r] = world[r];
            t.viewNormals[face][r] = view[r];
        }
        t.worldNormals[face][3] = max0(0.7f * dot(world, light) + 0.3f);
        t.viewNormals[face][3] = 0.5f + 0.5f * std::fabs(dot(world, skyAxis));
    }
    return t;
}

} // namespace gfx
