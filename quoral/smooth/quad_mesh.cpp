/*
 * Builds each finer level of a quad mesh from the one before it and runs the averaging step that
 * smooths its values. refineFrom splits every quad into four and uses the face and edge point
 * records stored inside the coarse level as new vertices of the finer one, so a step on one level
 * leaves the next level's values ready. Pointers tie the levels together, so they are built and
 * stepped from coarse to fine. indexVertices prepares the first level and needs its edges linked,
 * because the boundary flags come from them.
 */
#include "quoral/smooth/quad_mesh.h"

#include "quoral/smooth/vertex_quantities.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

namespace quoral {

using namespace smooth;

namespace {

// Below this many records a pass costs less than handing it to workers.
constexpr size_t recordsPerTask = 4096;

// Each iteration writes only its own record, so the passes need no order
// among iterations and give the same bits on any number of workers.
template <class T, class F>
void parallelEach(std::vector<T>& items, F body)
{
    tbb::parallel_for(tbb::blocked_range<size_t>(0, items.size(), recordsPerTask),
                      [&](const tbb::blocked_range<size_t>& range) {
                          for (size_t i = range.begin(); i != range.end(); ++i)
                              body(items[i]);
                      });
}

// Needs complete face links: an edge still without a second face marks both its ends as boundary.
void markBoundaryEnds(std::vector<QuadEdge>& edges)
{
    for (QuadEdge& edge : edges) {
        if (edge.faces[1] != nullptr)
            continue;
        edge.ends[0]->flags |= QuadVertex::boundary;
        edge.ends[1]->flags |= QuadVertex::boundary;
    }
}

// The split half of a coarse edge that ends at the given vertex; the first
// half when both ends are that vertex.
QuadEdge* splitHalf(std::vector<QuadEdge>& edges, size_t firstSplit, const QuadEdge* coarseEdges,
                    const QuadEdge* coarse, const QuadVertex* end)
{
    // The halves follow the 4 inner edges per quad, two per coarse edge, in the order of its ends.
    // With 2 quads firstSplit is 8, and the half of edge 3 at ends[1] is 8 + 2·3 + 1 = 15.
    size_t k = static_cast<size_t>(coarse - coarseEdges);
    size_t l = coarse->ends[0] == end ? 0 : 1;
    return &edges[firstSplit + 2 * k + l];
}

} // namespace

void QuadMesh::indexVertices()
{
    // Quads share corner records, so each one is marked as unnumbered before the first number is
    // given.
    for (QuadFace& face : faces)
        for (QuadVertex* corner : face.corners)
            corner->count = -1;
    vertices.clear();
    for (QuadFace& face : faces) {
        for (int j = 0; j < 4; ++j) {
            QuadVertex* corner = face.corners[j];
            if (corner->count < 0) {
                corner->count = static_cast<int32_t>(vertices.size());
                vertices.push_back(corner);
            }
            face.cornerIndices[j] = corner->count;
        }
    }
    for (QuadVertex* vertex : vertices)
        vertex->flags = 0;
    markBoundaryEnds(edges);
}

void QuadMesh::refineFrom(QuadMesh& coarse)
{
    size_t quadCount = coarse.faces.size();
    size_t firstSplit = 4 * quadCount;
    // Sized in full before any address is taken. Two quads sharing an edge have 7 edges, which
    // gives 8 child quads and 8 + 2·7 = 22 edges.
    faces.assign(4 * quadCount, QuadFace{});
    edges.assign(firstSplit + 2 * coarse.edges.size(), QuadEdge{});
    const QuadEdge* coarseEdges = coarse.edges.data();

    for (size_t i = 0; i < quadCount; ++i) {
        QuadFace& parent = coarse.faces[i];
        for (int j = 0; j < 4; ++j) {
            QuadFace& child = faces[4 * i + j];
            QuadEdge* entering = parent.edges[(j + 3) % 4];
            QuadEdge* leaving = parent.edges[j];
            child.corners[0] = &parent.facePoint;
            child.corners[1] = &entering->edgePoint;
            child.corners[2] = parent.corners[j];
            child.corners[3] = &leaving->edgePoint;
            parent.children[j] = &child;
            // The halves of the coarse edges at this corner; equal to what the
            // edges' own faces give wherever an edge has at most two quads.
            child.edges[1] = splitHalf(edges, firstSplit, coarseEdges, entering, parent.corners[j]);
            child.edges[2] = splitHalf(edges, firstSplit, coarseEdges, leaving, parent.corners[j]);
        }
        // Inner edge j runs from the face point to the point of the edge entering corner j. It is
        // side 0 of child j and side 3 of the child before it, which for j = 0 is child 3.
        for (int j = 0; j < 4; ++j) {
            QuadEdge& inner = edges[4 * i + j];
            QuadFace* child = &faces[4 * i + j];
            QuadFace* previous = &faces[4 * i + (j + 3) % 4];
            inner.faces[0] = child;
            inner.faces[1] = previous;
            inner.ends[0] = &parent.facePoint;
            inner.ends[1] = &parent.edges[(j + 3) % 4]->edgePoint;
            child->edges[0] = &inner;
            previous->edges[3] = &inner;
        }
    }

    for (size_t k = 0; k < coarse.edges.size(); ++k) {
        QuadEdge& parent = coarse.edges[k];
        for (int l = 0; l < 2; ++l) {
            QuadEdge& half = edges[firstSplit + 2 * k + l];
            half.ends[0] = &parent.edgePoint;
            half.ends[1] = parent.ends[l];
            for (int f = 0; f < 2; ++f) {
                QuadFace* face = parent.faces[f];
                if (face == nullptr)
                    continue;
                // The child at the corner where this half ends is the one bordering it. This reads
                // the children links set in the loop above.
                for (int j = 0; j < 4; ++j) {
                    if (face->corners[j] == parent.ends[l]) {
                        half.faces[f] = face->children[j];
                        break;
                    }
                }
            }
        }
    }

    // Coarse vertices keep their indices and flags, so a boundary vertex remains one on finer
    // levels. Edge points and then face points follow them.
    vertices = coarse.vertices;
    vertices.reserve(coarse.vertices.size() + coarse.edges.size() + quadCount);
    for (QuadEdge& edge : coarse.edges) {
        edge.edgePoint.flags = 0;
        vertices.push_back(&edge.edgePoint);
    }
    for (QuadFace& face : coarse.faces) {
        face.facePoint.flags = 0;
        vertices.push_back(&face.facePoint);
    }
    markBoundaryEnds(edges);
    for (size_t i = 0; i < vertices.size(); ++i)
        vertices[i]->count = static_cast<int32_t>(i);
    for (QuadFace& face : faces)
        for (int j = 0; j < 4; ++j)
            face.cornerIndices[j] = face.corners[j]->count;
}

void moveVertexPoint(QuadVertex& vertex, float w)
{
    // A vertex without contributions stays put, which also avoids a division by zero. With p = 8
    // and a mean contribution of 4, an interior vertex goes to 2 + 3 = 5, a boundary control point
    // to 4, and another boundary vertex at w = 0.5 to 6.
    int32_t n = vertex.count;
    if (n <= 0 || vertex.has(QuadVertex::fixed) || !isBound(vertex))
        return;
    Quantities p = readQuantities(vertex);
    Quantities s = readSums(vertex);
    float count = static_cast<float>(n);
    if (!vertex.has(QuadVertex::boundary))
        writeQuantities(vertex, p / 4.0f + (0.75f / count) * s);
    else if (vertex.has(QuadVertex::control))
        writeQuantities(vertex, s / count);
    else
        writeQuantities(vertex, (1.0f - w) * p + (w / count) * s);
}

// The order of the passes matters: face points feed the edge points, and the edge points and sums
// need the vertices where they were, so the vertices move only after that.
void QuadMesh::step(float w)
{
    parallelEach(vertices, [](QuadVertex* vertex) { clearSums(*vertex); });

    parallelEach(faces, [](QuadFace& face) {
        if (!isBound(face.facePoint))
            return;
        Quantities sum = readQuantities(*face.corners[0]) + readQuantities(*face.corners[1]) +
                         readQuantities(*face.corners[2]) + readQuantities(*face.corners[3]);
        writeQuantities(face.facePoint, sum / 4.0f);
    });

    parallelEach(edges, [w](QuadEdge& edge) {
        QuadVertex& point = edge.edgePoint;
        if (!isBound(point))
            return;
        // Drops what an earlier run left, but keeps the boundary flag set when the level was
        // built.
        point.flags &= ~(QuadVertex::fixed | QuadVertex::control);
        const QuadVertex& s = *edge.ends[0];
        const QuadVertex& t = *edge.ends[1];
        Quantities ends = readQuantities(s) + readQuantities(t);
        // The faces pull the point only if both ends may move. With w = 0.5, ends averaging 2 and
        // faces averaging 6 give 4; a fixed end would give 2.
        if (!edge.isBoundary() && !s.has(QuadVertex::fixed) && !t.has(QuadVertex::fixed)) {
            Quantities faces = readQuantities(edge.faces[0]->facePoint) +
                               readQuantities(edge.faces[1]->facePoint);
            writeQuantities(point, ((1.0f - w) * ends + w * faces) / 2.0f);
        } else {
            writeQuantities(point, ends / 2.0f);
            if (s.has(QuadVertex::control) || t.has(QuadVertex::control))
                point.flags |= QuadVertex::control;
        }
    });

    // Shared vertices gather from several edges and quads: sequential.
    for (QuadEdge& edge : edges) {
        QuadVertex* ends[2] = {edge.ends[0], edge.ends[1]};
        Quantities middle = readQuantities(*ends[0]) + readQuantities(*ends[1]);
        middle = middle / 2.0f;
        // A boundary vertex gathers from boundary edges alone, so interior values do not pull on
        // the rim.
        for (QuadVertex* end : ends)
            if (!end->has(QuadVertex::boundary) || edge.isBoundary())
                addContribution(*end, middle);
    }
    for (QuadFace& face : faces) {
        Quantities point = readQuantities(face.facePoint);
        for (QuadVertex* corner : face.corners)
            if (!corner->has(QuadVertex::boundary))
                addContribution(*corner, point);
    }

    parallelEach(vertices, [w](QuadVertex* vertex) { moveVertexPoint(*vertex, w); });

    // Reads the moved ends, so it must follow the vertex pass. The new middle replaces the earlier
    // edge point and is fixed, so finer levels leave it in place.
    parallelEach(edges, [](QuadEdge& edge) {
        if (!edge.isBoundary() || !isBound(edge.edgePoint))
            return;
        if (!edge.ends[0]->has(QuadVertex::control) || !edge.ends[1]->has(QuadVertex::control))
            return;
        writeQuantities(edge.edgePoint, midpointQuantities(readQuantities(*edge.ends[0]),
                                                           readQuantities(*edge.ends[1])));
        edge.edgePoint.flags = static_cast<uint8_t>(
            (edge.edgePoint.flags & ~QuadVertex::control) | QuadVertex::fixed);
    });
}

void QuadMesh::clear()
{
    // Finer levels hold pointers into these records and must not be used again until they are
    // rebuilt.
    faces.clear();
    edges.clear();
    vertices.clear();
}

} // namespace quoral
