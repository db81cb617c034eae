/*
 * Turns polygons into a smoothed quad mesh and writes its values and triangles into a drawing.
 * buildQuadMesh handles only the topology: one quad per polygon corner, the edges and neighbours,
 * and the finer levels. subdivide can then run repeatedly with new point values: it binds the
 * finest level's vertices to the drawing's arrays, loads the points, runs the polygon step and
 * then one step for each level below the finest. Coarser vertices are also vertices of the finest
 * level, so the steps work in place in the drawing.
 */
#include "quoral/smooth/quad_subdivision.h"

#include "quoral/drawings/drawing.h"
#include "quoral/smooth/point_types.h"
#include "quoral/smooth/vertex_quantities.h"

#include <algorithm>
#include <map>
#include <unordered_map>
#include <utility>

namespace quoral {

using namespace smooth;

namespace {

// Packs a directed pair into one key: 1 to 2 gives 0x0000000100000002, and 2 to 1 a different key.
// The cast through uint32_t keeps the sign bits of a negative index out of the upper half.
uint64_t directedKey(int32_t from, int32_t to)
{
    return (static_cast<uint64_t>(static_cast<uint32_t>(from)) << 32) | static_cast<uint32_t>(to);
}

// Level 0 edges, in order of the quad sides that first meet them; each
// knows its one or two faces and each face its four edges.
void linkEdges(QuadMesh& first)
{
    // The map is ordered by address, so it serves only for lookup. Edges are numbered by first
    // meeting, which does not depend on where the records lie in memory.
    std::map<std::pair<QuadVertex*, QuadVertex*>, size_t> sideEdge;
    std::vector<std::pair<size_t, int>> firstSides;
    std::vector<std::array<size_t, 4>> sideIndices(first.faces.size());
    for (size_t f = 0; f < first.faces.size(); ++f) {
        for (int l = 0; l < 4; ++l) {
            QuadVertex* a = first.faces[f].corners[l];
            QuadVertex* b = first.faces[f].corners[(l + 1) % 4];
            auto key = std::minmax(a, b, std::less<QuadVertex*>());
            auto [entry, isNew] = sideEdge.emplace(key, firstSides.size());
            if (isNew)
                firstSides.emplace_back(f, l);
            sideIndices[f][l] = entry->second;
        }
    }
    first.edges.assign(firstSides.size(), QuadEdge{});
    for (size_t e = 0; e < firstSides.size(); ++e) {
        auto [f, l] = firstSides[e];
        QuadEdge& edge = first.edges[e];
        edge.faces[0] = &first.faces[f];
        edge.ends[0] = first.faces[f].corners[l];
        edge.ends[1] = first.faces[f].corners[(l + 1) % 4];
    }
    for (size_t f = 0; f < first.faces.size(); ++f) {
        for (int l = 0; l < 4; ++l) {
            QuadEdge& edge = first.edges[sideIndices[f][l]];
            // The first quad is already in faces[0]. An edge that no other quad meets keeps a null
            // faces[1] and so counts as boundary.
            if (edge.faces[0] != &first.faces[f])
                edge.faces[1] = &first.faces[f];
            first.faces[f].edges[l] = &edge;
        }
    }
}

} // namespace

bool QuadSubdivision::takesPart(size_t polygon) const
{
    return polygonTakesPart[polygon] != 0;
}

void QuadSubdivision::buildQuadMesh(const std::vector<std::vector<int32_t>>& faces,
                                    int32_t pointCount, int32_t subdivisions, bool outlineFill)
{
    if (subdivisions <= 0)
        return;
    subdivisions = std::min(subdivisions, maxLevels);
    for (QuadMesh& level : quadMeshes)
        level.clear();
    // The new records have no slots yet, so the next subdivide must bind again even if the
    // drawing's arrays have not moved.
    boundLevel = -1;
    polygons = faces;
    polygonTakesPart.assign(polygons.size(), 0);
    size_t quadCount = 0;
    for (size_t i = 0; i < polygons.size(); ++i) {
        const std::vector<int32_t>& c = polygons[i];
        bool inRange = std::all_of(c.begin(), c.end(),
                                   [pointCount](int32_t v) { return v >= 0 && v < pointCount; });
        // Later loops skip a polygon that fails this test, so its indices are never used to reach
        // a vertex.
        polygonTakesPart[i] = c.size() >= 3 && inRange;
        if (takesPart(i))
            quadCount += c.size();
    }
    baseVertices.assign(static_cast<size_t>(std::max(pointCount, 0)), QuadVertex{});
    baseFacePoints.assign(polygons.size(), QuadVertex{});

    // Distinct edges: a pair and its reverse share one index.
    std::unordered_map<uint64_t, int32_t> edgeIndex;
    polygonEdges.clear();
    for (size_t i = 0; i < polygons.size(); ++i) {
        if (!takesPart(i))
            continue;
        const std::vector<int32_t>& c = polygons[i];
        size_t n = c.size();
        // Records each edge with the polygon that met it first and its position there. For corners
        // 4, 7, 9 the last round has j = 3 and records the side from 9 to 4 at position 2.
        for (size_t j = 1; j <= n; ++j) {
            int32_t from = c[j - 1], to = c[j % n];
            if (edgeIndex.count(directedKey(from, to)) != 0)
                continue;
            auto index = static_cast<int32_t>(polygonEdges.size());
            edgeIndex[directedKey(from, to)] = index;
            edgeIndex[directedKey(to, from)] = index;
            polygonEdges.push_back({static_cast<int32_t>(i), static_cast<int32_t>(j - 1), index});
        }
    }
    baseEdgePoints.assign(polygonEdges.size(), QuadVertex{});

    // Level 0: one quad per polygon corner.
    QuadMesh& first = quadMeshes[0];
    // From here on the quads store addresses of base records, so the three base arrays must keep
    // their size while the mesh is in use.
    first.faces.assign(quadCount, QuadFace{});
    std::unordered_map<uint64_t, int32_t> polygonOnLeft;
    size_t q = 0;
    for (size_t i = 0; i < polygons.size(); ++i) {
        if (!takesPart(i))
            continue;
        const std::vector<int32_t>& c = polygons[i];
        size_t n = c.size();
        for (size_t j = 0; j < n; ++j) {
            int32_t previous = c[(j + n - 1) % n], corner = c[j], next = c[(j + 1) % n];
            QuadFace& quad = first.faces[q++];
            quad.corners[0] = &baseFacePoints[i];
            quad.corners[1] = &baseEdgePoints[edgeIndex[directedKey(corner, previous)]];
            quad.corners[2] = &baseVertices[corner];
            quad.corners[3] = &baseEdgePoints[edgeIndex[directedKey(corner, next)]];
            // Stored under the reversed side, so a polygon looks up its own side and gets the
            // polygon across it. Corners 0, 1, 2 of polygon 0 store side 1 to 2 under (2, 1);
            // polygon 1 with corners 2, 1, 3 looks up (2, 1) and finds 0.
            polygonOnLeft[directedKey(next, corner)] = static_cast<int32_t>(i);
        }
    }

    // A neighbour is found only across an edge the two polygons run in
    // opposite directions.
    faceNeighbours.assign(polygons.size(), {});
    for (size_t i = 0; i < polygons.size(); ++i) {
        const std::vector<int32_t>& c = polygons[i];
        size_t n = c.size();
        faceNeighbours[i].assign(n, -1);
        if (!takesPart(i))
            continue;
        for (size_t k = 0; k < n; ++k) {
            auto found = polygonOnLeft.find(directedKey(c[k], c[(k + 1) % n]));
            if (found != polygonOnLeft.end())
                faceNeighbours[i][k] = found->second;
        }
    }

    linkEdges(first);
    // Numbers only the base vertices that some quad uses, so a point outside all these polygons
    // gets no slot in the drawing.
    first.indexVertices();

    if (outlineFill) {
        // With a single built level, finestLevel gives level 0 for any positive request.
        builtLevels = 1;
        return;
    }
    for (int32_t k = 0; k + 1 < subdivisions; ++k)
        quadMeshes[k + 1].refineFrom(quadMeshes[k]);
    builtLevels = subdivisions;
}

void QuadSubdivision::bindFinestLevel(int32_t level, Drawing& fill)
{
    QuadMesh& finest = quadMeshes[level];
    size_t n = finest.vertices.size();
    // Every slot is written by the refinement, so old values may stay.
    fill.positions.resize(n);
    fill.colors.resize(n);
    fill.texCoords.resize(n);
    // Each quad becomes two triangles sharing the diagonal from corner 0 to corner 2; quad 1 fills
    // index slots 6 to 11.
    fill.indices.resize(6 * finest.faces.size());
    for (size_t q = 0; q < finest.faces.size(); ++q) {
        const int32_t* c = finest.faces[q].cornerIndices;
        uint32_t* out = &fill.indices[6 * q];
        const int32_t order[6] = {c[0], c[1], c[2], c[2], c[3], c[0]};
        for (int k = 0; k < 6; ++k)
            out[k] = static_cast<uint32_t>(order[k]);
    }
    // Vertices hold raw addresses into these vectors, and the resize may have moved the data. The
    // old binding is kept only if the level and all three addresses are unchanged.
    const void* arrays[3] = {fill.positions.data(), fill.colors.data(), fill.texCoords.data()};
    if (level == boundLevel && std::equal(arrays, arrays + 3, boundArrays))
        return;
    boundLevel = level;
    std::copy(arrays, arrays + 3, boundArrays);
    for (QuadVertex& vertex : baseVertices) {
        vertex.position = nullptr;
        vertex.color = nullptr;
        vertex.texCoord = nullptr;
    }
    for (size_t i = 0; i < n; ++i) {
        finest.vertices[i]->position = &fill.positions[i];
        finest.vertices[i]->color = &fill.colors[i];
        finest.vertices[i]->texCoord = &fill.texCoords[i];
    }
}

void QuadSubdivision::loadBaseVertices(const std::vector<Vector2f>& positions,
                                       const std::vector<Vector4f>& colors,
                                       const std::vector<Vector2f>& texCoords,
                                       const std::vector<int32_t>& vertexFlags)
{
    // The polygon step changes flags, turning arc points into fixed ones, so each run rebuilds
    // them from the neighbours and the point types.
    for (QuadVertex& vertex : baseVertices)
        clearSums(vertex), vertex.flags = 0;
    for (size_t d = 0; d < polygons.size(); ++d) {
        if (!takesPart(d))
            continue;
        const std::vector<int32_t>& c = polygons[d];
        for (size_t k = 0; k < c.size(); ++k) {
            if (faceNeighbours[d][k] >= 0)
                continue;
            baseVertices[c[k]].flags |= QuadVertex::boundary;
            baseVertices[c[(k + 1) % c.size()]].flags |= QuadVertex::boundary;
        }
    }
    for (size_t v = 0; v < baseVertices.size(); ++v) {
        QuadVertex& vertex = baseVertices[v];
        if (!isBound(vertex))
            continue;
        writeQuantities(vertex, {valueOrZero(positions, v), valueOrZero(colors, v),
                                 valueOrZero(texCoords, v)});
        switch (pointTypeOf(valueOrZero(vertexFlags, v))) {
        case pointCorner: vertex.flags |= QuadVertex::fixed; break;
        case pointControl: vertex.flags |= QuadVertex::control; break;
        // An arc point acts as a control point too, but only until the end of the polygon step,
        // which fixes it.
        case pointArc: vertex.flags |= QuadVertex::control | QuadVertex::arc; break;
        default: break;
        }
    }
}

// Produces level 0's edge and face points from polygons of any size and moves the base vertices.
// Face points come first because interior edge points use them, and the vertices keep their loaded
// values until the sums are complete.
void QuadSubdivision::polygonStep(float w)
{
    auto edgeWeight = [](const QuadVertex& s, const QuadVertex& t) {
        return arcEdgeWeight(s.has(QuadVertex::arc), t.has(QuadVertex::arc));
    };
    for (size_t d = 0; d < polygons.size(); ++d) {
        if (!takesPart(d))
            continue;
        Quantities sum = readQuantities(baseVertices[polygons[d][0]]);
        for (size_t k = 1; k < polygons[d].size(); ++k)
            sum = sum + readQuantities(baseVertices[polygons[d][k]]);
        writeQuantities(baseFacePoints[d], sum / static_cast<float>(polygons[d].size()));
    }

    for (const PolygonEdge& entry : polygonEdges) {
        const std::vector<int32_t>& c = polygons[entry.polygon];
        const QuadVertex& s = baseVertices[c[entry.position]];
        const QuadVertex& t = baseVertices[c[(entry.position + 1) % c.size()]];
        int32_t e = faceNeighbours[entry.polygon][entry.position];
        QuadVertex& point = baseEdgePoints[entry.edge];
        point.flags &= ~(QuadVertex::fixed | QuadVertex::control | QuadVertex::arc);
        // Open sides and sides with a fixed end ignore the faces. Their point inherits control
        // from either end, so the next step still treats it as a control point.
        if (e < 0 || s.has(QuadVertex::fixed) || t.has(QuadVertex::fixed)) {
            writeQuantities(point, weightedQuantities(edgeWeight(s, t), readQuantities(s),
                                                      readQuantities(t)));
            if (s.has(QuadVertex::control) || t.has(QuadVertex::control))
                point.flags |= QuadVertex::control;
        } else {
            Quantities ends = readQuantities(s) + readQuantities(t);
            Quantities faces = readQuantities(baseFacePoints[entry.polygon]) +
                               readQuantities(baseFacePoints[e]);
            writeQuantities(point, ((1.0f - w) * ends + w * faces) / 2.0f);
        }
    }

    // An interior edge is met once from each side.
    for (size_t d = 0; d < polygons.size(); ++d) {
        if (!takesPart(d))
            continue;
        const std::vector<int32_t>& c = polygons[d];
        for (size_t k = 0; k < c.size(); ++k) {
            QuadVertex& s = baseVertices[c[k]];
            QuadVertex& t = baseVertices[c[(k + 1) % c.size()]];
            // For an arc point at (1, 1) between corner points (1, 0) and (0, 1), with both sides
            // open, the two points are about (1, 0.414) and (0.414, 1). The arc point later moves
            // to their mean, (0.707, 0.707), which lies on the unit circle.
            Quantities point =
                weightedQuantities(edgeWeight(s, t), readQuantities(s), readQuantities(t));
            // Boundary vertices gather from open sides only. An interior vertex with 4 edges and 4
            // polygons around it gathers 8 edge points here and 4 face points below, a count of
            // 12.
            bool open = faceNeighbours[d][k] < 0;
            if (open || !s.has(QuadVertex::boundary))
                addContribution(s, point);
            if (open || !t.has(QuadVertex::boundary))
                addContribution(t, point);
        }
    }
    for (size_t d = 0; d < polygons.size(); ++d) {
        if (!takesPart(d))
            continue;
        Quantities point = readQuantities(baseFacePoints[d]);
        for (int32_t corner : polygons[d])
            if (!baseVertices[corner].has(QuadVertex::boundary))
                addContribution(baseVertices[corner], point);
    }

    for (QuadVertex& vertex : baseVertices)
        moveVertexPoint(vertex, w);

    // Needs the moved ends, so it follows the move. It must also precede the next loop, which
    // clears the control flag tested here.
    for (const PolygonEdge& entry : polygonEdges) {
        if (faceNeighbours[entry.polygon][entry.position] >= 0)
            continue;
        const std::vector<int32_t>& c = polygons[entry.polygon];
        const QuadVertex& s = baseVertices[c[entry.position]];
        const QuadVertex& t = baseVertices[c[(entry.position + 1) % c.size()]];
        if (!s.has(QuadVertex::control) || !t.has(QuadVertex::control))
            continue;
        QuadVertex& point = baseEdgePoints[entry.edge];
        writeQuantities(point, midpointQuantities(readQuantities(s), readQuantities(t)));
        point.flags = static_cast<uint8_t>((point.flags & ~QuadVertex::control) | QuadVertex::fixed);
    }
    // Fixing the arc points now keeps the level steps from moving them off the place they have
    // just reached.
    for (QuadVertex& vertex : baseVertices) {
        if (!vertex.has(QuadVertex::arc))
            continue;
        vertex.flags = static_cast<uint8_t>(
            (vertex.flags & ~(QuadVertex::control | QuadVertex::arc)) | QuadVertex::fixed);
    }
}

void QuadSubdivision::subdivide(int32_t subdivisions, float w,
                                const std::vector<Vector2f>& positions,
                                const std::vector<Vector4f>& colors,
                                const std::vector<Vector2f>& texCoords,
                                const std::vector<int32_t>& vertexFlags, Drawing& fill)
{
    const QuadMesh* level = finestLevel(subdivisions);
    if (baseVertices.empty() || polygons.empty() || level == nullptr) {
        fill.positions.clear();
        fill.colors.clear();
        fill.texCoords.clear();
        fill.indices.clear();
        return;
    }
    auto finest = static_cast<int32_t>(level - quadMeshes.data());
    // Binding comes first because loading writes through the bound slots. It also resizes the
    // drawing's arrays, so the source vectors must not be those same vectors.
    bindFinestLevel(finest, fill);
    loadBaseVertices(positions, colors, texCoords, vertexFlags);
    polygonStep(w);
    // A step on level k fills the new vertices of level k + 1, so the finest level itself is not
    // stepped. With finest = 2, levels 0 and 1 are stepped; with 0, the polygon step is enough.
    for (int32_t k = 0; k < finest; ++k)
        quadMeshes[k].step(w);
}

const QuadMesh* QuadSubdivision::finestLevel(int32_t subdivisions) const
{
    // A request beyond what was built gets the last built level: 5 asked and 3 built gives level
    // 2. A request of zero or less, or no built mesh, gives null.
    int32_t level = std::min(subdivisions, builtLevels) - 1;
    return level < 0 ? nullptr : &quadMeshes[level];
}

void QuadSubdivision::clear()
{
    for (QuadMesh& level : quadMeshes)
        level.clear();
    baseVertices.clear();
    baseEdgePoints.clear();
    baseFacePoints.clear();
    faceNeighbours.clear();
    polygonEdges.clear();
    polygons.clear();
    polygonTakesPart.clear();
    // With no built levels finestLevel returns null, so a subdivide before the next build empties
    // the drawing.
    builtLevels = 0;
    boundLevel = -1;
}

} // namespace quoral
