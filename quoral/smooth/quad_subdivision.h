#pragma once
#include "quoral/smooth/quad_mesh.h"

#include <array>
#include <cstdint>
#include <vector>

namespace quoral {

class Drawing;

// A distinct polygon edge: the polygon that first ran it, the position of
// its first corner in that polygon, and its index.
struct PolygonEdge {
    int32_t polygon;
    int32_t position;
    int32_t edge;
};

// Refines a polygon mesh into a smooth quad surface: every n-gon becomes n
// quads, every quad four per level. The topology is built once per mesh and
// level count; each geometry rebuild then rewrites only positions, colours
// and texture coordinates, straight into a drawing's arrays.
class QuadSubdivision {
public:
    static constexpr int32_t maxLevels = 6;

    // Rebuilds the topology of levels 0..subdivisions−1. With subdivisions
    // ≤ 0 nothing is built and the old levels stay. With outline fill only
    // level 0 is built (the surface is not drawn). Polygons of fewer than
    // three corners, or naming a point outside 0..pointCount−1, take no part.
    void buildQuadMesh(const std::vector<std::vector<int32_t>>& faces, int32_t pointCount,
                       int32_t subdivisions, bool outlineFill);

    // Writes the refined surface into the fill drawing (geometry and
    // triangles), from one value each of positions, colours and texture
    // coordinates and the point types in vertexFlags. Empties the drawing
    // when there is nothing built. Values missing for a point read as zero.
    void subdivide(int32_t subdivisions, float w, const std::vector<Vector2f>& positions,
                   const std::vector<Vector4f>& colors, const std::vector<Vector2f>& texCoords,
                   const std::vector<int32_t>& vertexFlags, Drawing& fill);

    // Forgets all levels and first-level records.
    void clear();

    // The level the surface of the given level count is read from; null
    // when none is built.
    const QuadMesh* finestLevel(int32_t subdivisions) const;

    std::array<QuadMesh, maxLevels> quadMeshes;
    std::vector<QuadVertex> baseVertices;
    std::vector<QuadVertex> baseEdgePoints;
    std::vector<QuadVertex> baseFacePoints;
    std::vector<std::vector<int32_t>> faceNeighbours;
    std::vector<PolygonEdge> polygonEdges;

private:
    bool takesPart(size_t polygon) const;
    void bindFinestLevel(int32_t level, Drawing& fill);
    void loadBaseVertices(const std::vector<Vector2f>& positions,
                          const std::vector<Vector4f>& colors,
                          const std::vector<Vector2f>& texCoords,
                          const std::vector<int32_t>& vertexFlags);
    void polygonStep(float w);

    // The faces of the last build: the records are indexed by them.
    std::vector<std::vector<int32_t>> polygons;
    std::vector<uint8_t> polygonTakesPart;
    int32_t builtLevels = 0;
    // The level and arrays the records are bound to, so that an unchanged
    // drawing is not bound again on every rebuild.
    int32_t boundLevel = -1;
    const void* boundArrays[3] = {};
};

} // namespace quoral
