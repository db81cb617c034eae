#pragma once
#include <cstdint>

namespace quoral {

// The kind of a mesh vertex: the low 16 bits of its vertexFlags entry (the
// high bits belong to the vertex constraints). Other values are smooth.
enum PointType : int32_t {
    pointSmooth = 0,
    pointCorner = 1,
    pointControl = 2, // pulls the curve; an edge between two of them is fixed at its middle
    pointArc = 3,     // control point of a circular quarter arc
};

inline int32_t pointTypeOf(int32_t vertexFlags)
{
    return vertexFlags & 0xFFFF;
}

// 1/(1 + 2·cos 45°) = √2 − 1: the weight of the far end of an edge that
// leaves an arc point, which puts the arc's middle on the circle.
constexpr float arcRatio = 0.41421356f;

// The default tension of smooth points, 2 − √2.
constexpr float defaultSmoothWeight = 0.5857864f;

// h for the weighted point h·s + (1 − h)·t of an edge from s to t.
inline float arcEdgeWeight(bool sIsArc, bool tIsArc)
{
    if (sIsArc && !tIsArc)
        return arcRatio;
    if (tIsArc && !sIsArc)
        return 1.0f - arcRatio;
    return 0.5f;
}

} // namespace quoral
