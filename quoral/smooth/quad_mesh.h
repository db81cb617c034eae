#pragma once
#include "core/math/vector.h"

#include <cstdint>
#include <vector>

namespace quoral {

struct QuadEdge;
struct QuadFace;

// One vertex of a subdivision level. Its three quantities live in output
// slots it is bound to (the fill drawing's arrays), so the finest level is
// written in place; an unbound vertex is never read or written.
struct QuadVertex {
    enum Flag : uint8_t {
        boundary = 1, // on an edge with only one face
        fixed = 2,    // never moved
        control = 4,
        arc = 8,
    };

    Vector2f* position = nullptr;
    Vector4f* color = nullptr;
    Vector2f* texCoord = nullptr;
    Vector2f positionSum;
    Vector4f colorSum;
    Vector2f texCoordSum;
    // Contributions gathered in the running step; while a level is being
    // built, the vertex's index in that level's list.
    int32_t count = 0;
    uint8_t flags = 0;

    bool has(uint8_t flag) const { return (flags & flag) != 0; }
};

// Corners in the order: face point, edge point of the edge entering the
// corner, the corner vertex, edge point of the edge leaving it. Edge i joins
// corner i and corner (i + 1) mod 4; child i lies at corner i.
struct QuadFace {
    QuadVertex* corners[4] = {};
    QuadVertex facePoint;
    QuadEdge* edges[4] = {};
    QuadFace* children[4] = {};
    int32_t cornerIndices[4] = {};
};

// faces[1] is null on a boundary edge.
struct QuadEdge {
    QuadFace* faces[2] = {};
    QuadVertex* ends[2] = {};
    QuadVertex edgePoint;

    bool isBoundary() const { return faces[0] == nullptr || faces[1] == nullptr; }
};

// One subdivision level. The vectors are sized once per build and never grow
// afterwards: the records point at each other (and finer levels at these
// records), so no element may move.
class QuadMesh {
public:
    // Numbers the distinct corner records of level 0 in order of first use.
    void indexVertices();
    // Builds this level from the next coarser one: four quads per quad. Links
    // the coarse quads to their children.
    void refineFrom(QuadMesh& coarse);
    // One refinement step with tension w: writes the face and edge points
    // (the next level's new vertices) and moves this level's vertices.
    // Runs its independent passes in parallel; the result does not depend
    // on the number of workers.
    void step(float w);
    void clear();

    std::vector<QuadFace> faces;
    std::vector<QuadEdge> edges;
    std::vector<QuadVertex*> vertices;
};

// The vertex-point rule shared by the polygon step and the level steps.
void moveVertexPoint(QuadVertex& vertex, float w);

} // namespace quoral
