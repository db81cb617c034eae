#pragma once
#include "core/math/matrix.h"
#include "core/math/vector.h"

#include <cstdint>
#include <string>
#include <vector>

// What the typed attributes need to know of their value types: the zero value
// an empty list starts from, and the float components that the continuous
// classes blend one by one.
namespace quoral::attribute_values {

template <class T>
T zero()
{
    return T{};
}

// A default matrix is the identity; an attribute's zero is all zeros.
template <>
inline Matrix zero<Matrix>()
{
    Matrix z;
    for (float& e : z.m)
        e = 0.0f;
    return z;
}

template <class T>
struct Components;

template <>
struct Components<float> {
    static constexpr int count = 1;
    static float& at(float& v, int) { return v; }
    static float at(const float& v, int) { return v; }
};

template <int N>
struct Components<Vector<float, N>> {
    static constexpr int count = N;
    static float& at(Vector<float, N>& v, int i) { return v[i]; }
    static float at(const Vector<float, N>& v, int i) { return v[i]; }
};

template <>
struct Components<Matrix> {
    static constexpr int count = 16;
    static float& at(Matrix& v, int i) { return v.m[i]; }
    static float at(const Matrix& v, int i) { return v.m[i]; }
};

// The cubic through four keyed values, one float component at a time, in
// the order the curve is defined: two control points pulled toward the
// neighbours' tangents, then the Bernstein sum.
inline float cubic(float previous, float from, float to, float next, float smoothnessFrom,
                   float smoothnessTo, float weight0, float weight1, float weight2, float weight3)
{
    float d = (to - from) * 0.25f;
    float c1 = from + smoothnessFrom * (to - previous) * 0.25f + (1.0f - smoothnessFrom) * d;
    float c2 = to - (smoothnessTo * (next - from) * 0.25f + (1.0f - smoothnessTo) * d);
    return weight0 * from + weight1 * c1 + weight2 * c2 + weight3 * to;
}

template <class T>
void blend(T& out, const T& previous, const T& from, const T& to, const T& next,
           float smoothnessFrom, float smoothnessTo, float weight0, float weight1, float weight2,
           float weight3)
{
    using C = Components<T>;
    for (int i = 0; i < C::count; ++i)
        C::at(out, i) = cubic(C::at(previous, i), C::at(from, i), C::at(to, i), C::at(next, i),
                              smoothnessFrom, smoothnessTo, weight0, weight1, weight2, weight3);
}

} // namespace quoral::attribute_values
