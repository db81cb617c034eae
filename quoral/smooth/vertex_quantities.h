/*
 * Lets subdivision rules treat a vertex's position, colour and texture coordinate as one value, so
 * that a rule is written once with +, * and /. Values are read and written through the vertex's
 * pointers, while contributions from neighbours gather in its own sums, which must be cleared
 * before a new round.
 */
#pragma once
#include "quoral/smooth/channel_math.h"
#include "quoral/smooth/quad_mesh.h"

namespace quoral::smooth {

// Position, colour and texture coordinate of a subdivision vertex: every
// rule refines the three alike.
struct Quantities {
    Vector2f position;
    Vector4f color;
    Vector2f texCoord;
};

// f is called with three vector types, so it must be generic. Unary operations pass a twice and
// ignore the second argument.
template <class F>
inline Quantities mapQuantities(const Quantities& a, const Quantities& b, F f)
{
    return {f(a.position, b.position), f(a.color, b.color), f(a.texCoord, b.texCoord)};
}

inline Quantities operator+(const Quantities& a, const Quantities& b)
{
    return mapQuantities(a, b, [](const auto& x, const auto& y) { return sumOf(x, y); });
}

inline Quantities operator*(float s, const Quantities& a)
{
    return mapQuantities(a, a, [s](const auto& x, const auto&) { return scaledBy(s, x); });
}

inline Quantities operator/(const Quantities& a, float d)
{
    return mapQuantities(a, a, [d](const auto& x, const auto&) { return dividedBy(x, d); });
}

inline Quantities weightedQuantities(float h, const Quantities& a, const Quantities& b)
{
    return mapQuantities(a, b, [h](const auto& x, const auto& y) { return weighted(h, x, y); });
}

inline Quantities midpointQuantities(const Quantities& a, const Quantities& b)
{
    return mapQuantities(a, b, [](const auto& x, const auto& y) { return midpoint(x, y); });
}

// Follows all three pointers, so the vertex must be bound first.
inline Quantities readQuantities(const QuadVertex& v)
{
    return {*v.position, *v.color, *v.texCoord};
}

inline void writeQuantities(QuadVertex& v, const Quantities& q)
{
    *v.position = q.position;
    *v.color = q.color;
    *v.texCoord = q.texCoord;
}

inline Quantities readSums(const QuadVertex& v)
{
    return {v.positionSum, v.colorSum, v.texCoordSum};
}

inline void clearSums(QuadVertex& v)
{
    v.positionSum = {};
    v.colorSum = {};
    v.texCoordSum = {};
    v.count = 0;
}

inline void addContribution(QuadVertex& v, const Quantities& q)
{
    v.positionSum = sumOf(v.positionSum, q.position);
    v.colorSum = sumOf(v.colorSum, q.color);
    v.texCoordSum = sumOf(v.texCoordSum, q.texCoord);
    // Counts the contributions since clearSums, so that the sums can be averaged.
    ++v.count;
}

inline bool isBound(const QuadVertex& v)
{
    // Only the position pointer is tested; it stands for all three, which must be set together.
    return v.position != nullptr;
}

} // namespace quoral::smooth
