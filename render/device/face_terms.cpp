#include "render/device/face_terms.h"

#include <cmath>

namespace gfx {

namespace {

using quoral::Vector3f;

// The direction the daylight's back colour comes from.
constexpr Vector3f skyAxis(0.597022295f, 0.398014873f, 0.696526051f);

float max0(float x) { return x > 0.0f ? x : 0.0f; }

// Row r of a matrix given row by row, its first three columns.
Vector3f rowOf(const float rows[16], int r) { return {rows[4 * r], rows[4 * r + 1], rows[4 * r + 2]}; }

// The unit direction of axis `axis` (signed) through the 3 × 3 part of a
// matrix given row by row.
Vector3f turnedAxis(const float rows[16], int axis, float sign)
{
    Vector3f v(sign * rows[axis], sign * rows[4 + axis], sign * rows[8 + axis]);
    const float length = v.length();
    for (int r = 0; r < 3; ++r)
        v[r] = v[r] / length;
    return v;
}

} // namespace

FaceTerms faceTerms(const float viewRows[16], const float worldRows[16], const Vector3f& lightDirection)
{
    FaceTerms t{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += viewRows[4 * r + k] * worldRows[4 * k + c];
            t.viewWorldRows[4 * r + c] = sum;
        }
    for (int r = 0; r < 3; ++r)
        t.viewLightDirection[r] = Vector3f::dot(rowOf(t.viewWorldRows, r), lightDirection);
    for (int face = 0; face < 6; ++face) {
        const int axis = face / 2;
        const float sign = face % 2 == 0 ? 1.0f : -1.0f;
        const Vector3f world = turnedAxis(worldRows, axis, sign), view = turnedAxis(t.viewWorldRows, axis, sign);
        for (int r = 0; r < 3; ++r) {
            t.worldNormals[face][r] = world[r];
            t.viewNormals[face][r] = view[r];
        }
        t.worldNormals[face][3] = max0(0.7f * Vector3f::dot(world, lightDirection) + 0.3f);
        t.viewNormals[face][3] = 0.5f + 0.5f * std::fabs(Vector3f::dot(world, skyAxis));
    }
    return t;
}

} // namespace gfx
