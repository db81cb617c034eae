#pragma once
#include "core/math/vector.h"

#include <vector>

// Component-wise arithmetic on the small float vectors the smooth geometry
// refines (positions, colours, texture coordinates), and on plain floats, so
// one template serves every quantity. Each operation evaluates exactly the
// expression its name gives, in that order, so results are bit-stable.
namespace quoral::smooth {

template <class V>
constexpr int channelCount()
{
    if constexpr (std::is_same_v<V, float>)
        return 1;
    else
        return V::size;
}

template <class V>
inline float& channel(V& v, int i)
{
    if constexpr (std::is_same_v<V, float>)
        return v;
    else
        return v[i];
}

template <class V>
inline float channel(const V& v, int i)
{
    if constexpr (std::is_same_v<V, float>)
        return v;
    else
        return v[i];
}

template <class V, class Op>
inline V combine(const V& a, const V& b, Op op)
{
    V r{};
    for (int i = 0; i < channelCount<V>(); ++i)
        channel(r, i) = op(channel(a, i), channel(b, i));
    return r;
}

template <class V>
inline V sumOf(const V& a, const V& b)
{
    return combine(a, b, [](float x, float y) { return x + y; });
}

template <class V>
inline V differenceOf(const V& a, const V& b)
{
    return combine(a, b, [](float x, float y) { return x - y; });
}

template <class V>
inline V scaledBy(float s, const V& a)
{
    return combine(a, a, [s](float x, float) { return s * x; });
}

template <class V>
inline V dividedBy(const V& a, float d)
{
    return combine(a, a, [d](float x, float) { return x / d; });
}

// h·a + (1 − h)·b
template <class V>
inline V weighted(float h, const V& a, const V& b)
{
    float k = 1.0f - h;
    return combine(a, b, [h, k](float x, float y) { return h * x + k * y; });
}

// (1 − x)·a + x·b
template <class V>
inline V mix(float x, const V& a, const V& b)
{
    float k = 1.0f - x;
    return combine(a, b, [x, k](float p, float q) { return k * p + x * q; });
}

// (a + b)/2
template <class V>
inline V midpoint(const V& a, const V& b)
{
    return combine(a, b, [](float x, float y) { return (x + y) / 2.0f; });
}

// Element i, or zero past the end: per-point arrays may be shorter than the
// point lists that index them.
template <class T>
inline T valueOrZero(const std::vector<T>& values, size_t i)
{
    return i < values.size() ? values[i] : T{};
}

} // namespace quoral::smooth
