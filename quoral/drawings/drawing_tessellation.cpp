#include "quoral/drawings/drawing.h"

#include <GL/glu.h>

#include <array>
#include <cmath>
#include <cstdint>

namespace quoral {

namespace {

// Vertex indices travel through the tessellator as its vertex data.
void* asData(size_t index) { return reinterpret_cast<void*>(static_cast<uintptr_t>(index)); }
size_t indexOf(void* data) { return static_cast<size_t>(reinterpret_cast<uintptr_t>(data)); }

void GLAPIENTRY onVertex(void* vertex, void* drawing)
{
    static_cast<Drawing*>(drawing)->indices.push_back(static_cast<uint32_t>(indexOf(vertex)));
}

// The edge-flag callback only makes the tessellator emit separate triangles.
void GLAPIENTRY onEdgeFlag(GLboolean) {}

// Σ weight × list[index] over the slots in use whose index the list has.
template <class T>
T weighted(const std::vector<T>& list, void* const data[4], const GLfloat weight[4])
{
    T sum{};
    for (int k = 0; k < 4; ++k) {
        if (data[k] == nullptr || indexOf(data[k]) >= list.size())
            continue;
        const T& v = list[indexOf(data[k])];
        for (int c = 0; c < static_cast<int>(sizeof(T) / sizeof(float)); ++c)
            sum[c] = sum[c] + weight[k] * v[c];
    }
    return sum;
}

// A new vertex where contours cross, appended after all others. The
// coordinates the tessellator offers are not used: the position is weighed
// like everything else, in the drawing's own precision.
void GLAPIENTRY onCombine(GLdouble[3], void* data[4], GLfloat weight[4], void** out, void* polygon)
{
    Drawing& d = *static_cast<Drawing*>(polygon);
    const Vector2f position = weighted(d.positions, data, weight);
    const Vector2f texCoord = weighted(d.texCoords, data, weight);
    const Vector4f colour = weighted(d.colors, data, weight);
    if (!d.backColors.empty())
        d.backColors.push_back(weighted(d.backColors, data, weight));
    *out = asData(d.positions.size());
    d.positions.push_back(position);
    d.texCoords.push_back(texCoord);
    d.colors.push_back(colour);
}

} // namespace

void Drawing::tessellate()
{
    if (contours.empty())
        return;
    // The tessellator sorts its vertices and is undone by a coordinate that
    // is not a number or infinite (it faults inside the library). Such an
    // outline, from a damaged file or a value driven out of range, is left
    // unfilled.
    for (const auto& contour : contours)
        for (int32_t k : contour)
            if (k >= 0 && static_cast<size_t>(k) < positions.size()
                && !(std::isfinite(positions[static_cast<size_t>(k)].x)
                     && std::isfinite(positions[static_cast<size_t>(k)].y))) {
                indices.clear();
                return;
            }
    GLUtesselator* tess = gluNewTess();
    if (tess == nullptr)
        return;
    gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<_GLUfuncptr>(onVertex));
    gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<_GLUfuncptr>(onCombine));
    gluTessCallback(tess, GLU_TESS_EDGE_FLAG, reinterpret_cast<_GLUfuncptr>(onEdgeFlag));
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);

    // The tessellator keeps pointers to the coordinates until the polygon
    // ends, so they are laid out once and never move.
    size_t count = 0;
    for (const auto& contour : contours)
        count += contour.size();
    std::vector<std::array<GLdouble, 3>> coordinates;
    coordinates.reserve(count);

    indices.clear();
    gluTessBeginPolygon(tess, this);
    for (const auto& contour : contours) {
        gluTessBeginContour(tess);
        for (int32_t k : contour) {
            if (k < 0 || static_cast<size_t>(k) >= positions.size())
                continue;
            const Vector2f& p = positions[static_cast<size_t>(k)];
            coordinates.push_back({GLdouble(p.x), GLdouble(p.y), 0.0});
            gluTessVertex(tess, coordinates.back().data(), asData(static_cast<size_t>(k)));
        }
        gluTessEndContour(tess);
    }
    gluTessEndPolygon(tess);
    gluDeleteTess(tess);
}

} // namespace quoral
