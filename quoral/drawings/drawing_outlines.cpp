/*
 * Derives closed boundary loops from a drawing's triangles and uses them to build the side walls
 * of an extrusion and to test whether a point hits the shape. The extrusion fills the contours,
 * takes the loops of that fill, appends paired near and far vertices, then derives the loops again
 * from the walls it kept. Hit testing reads the loops and the bounding box as they stand, so both
 * must have been brought up to date after the last change of geometry.
 */
#include "quoral/core/point_mapping.h"
#include "quoral/drawings/drawing.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <queue>
#include <unordered_set>
#include <utility>

namespace quoral {

namespace {

// Each triangle's edges: first → second, second → third, third → first.
template <class F>
void forEachTriangleEdge(const std::vector<uint32_t>& indices, F&& visit)
{
    // Comparing t + 2 with the size, rather than t with size - 2, keeps an empty list from
    // wrapping round; one or two left-over indices are ignored.
    for (size_t t = 0; t + 2 < indices.size(); t += 3)
        for (size_t k = 0; k < 3; ++k)
            visit(indices[t + k], indices[t + (k + 1) % 3]);
}

// The direction is part of the key: 1 → 2 gives 0x100000002 and 2 → 1 gives 0x200000001, so
// opposite edges can cancel each other.
uint64_t edgeKey(uint32_t from, uint32_t to) { return (uint64_t{from} << 32) | to; }

Vector2f minus(const Vector2f& a, const Vector2f& b) { return Vector2f(a.x - b.x, a.y - b.y); }

} // namespace

void Drawing::buildOutlines()
{
    // Triangles 0 1 2 and 0 2 3 share the diagonal: 2 → 0 goes in and 0 → 2 takes it out again.
    // What stays is 0 → 1, 1 → 2, 2 → 3 and 3 → 0, walked below as the loop 0 1 2 3.
    outlines.clear();
    // An edge met both ways is inside; one met one way only is on the edge
    // of the drawing. Hashed: a stroke's drawing holds several hundred
    // thousand edges.
    std::unordered_set<uint64_t> boundary;
    boundary.reserve(indices.size());
    forEachTriangleEdge(indices, [&](uint32_t a, uint32_t b) {
        if (!boundary.erase(edgeKey(b, a)))
            boundary.insert(edgeKey(a, b));
    });
    std::map<uint32_t, std::vector<uint32_t>> successors;
    // A second pass over the triangles, not over the set, so the order of the successors follows
    // the indices and not the hashing.
    forEachTriangleEdge(indices, [&](uint32_t a, uint32_t b) {
        if (boundary.count(edgeKey(a, b)))
            successors[a].push_back(b);
    });
    while (!successors.empty()) {
        std::vector<int32_t>& loop = outlines.emplace_back();
        const uint32_t start = successors.begin()->first;
        uint32_t c = start;
        do {
            auto found = successors.find(c);
            // A chain that meets a vertex with no edge left ends here, and the vertices gathered
            // so far stay as its loop.
            if (found == successors.end())
                break;
            const uint32_t next = found->second.front();
            // Taking each edge out as it is walked lets a vertex where loops touch serve several
            // of them, and makes the outer loop end.
            found->second.erase(found->second.begin());
            if (found->second.empty())
                successors.erase(found);
            loop.push_back(static_cast<int32_t>(c));
            c = next;
        } while (c != start);
    }
}

void Drawing::buildExtrusion(const Matrix& extrusion)
{
    tessellate();
    buildOutlines();
    // The fill's triangles have served their purpose once the loops exist; from here the list
    // takes the walls alone.
    indices.clear();

    auto colourAt = [](const std::vector<Vector4f>& list, size_t i) {
        return i < list.size() ? list[i] : Vector4f(0, 0, 0, 0);
    };
    // Settled before anything is appended, so an empty list stays empty and a filled one grows in
    // step with the positions.
    const bool withBackColors = !backColors.empty();
    // Twice the signed area, summed over the loops; a counter-clockwise unit square gives 2. The
    // sign tells which way the outline winds.
    float area = 0.0f;
    std::vector<std::pair<uint32_t, uint32_t>> sides;
    for (const auto& loop : outlines) {
        const size_t n = loop.size();
        if (n < 3)
            continue;
        // Outline vertex j gets its near copy at d + 2j and its far copy one above, a pairing the
        // index arithmetic below relies on.
        const size_t d = positions.size();
        for (size_t j = 0; j < n; ++j) {
            const size_t w = static_cast<size_t>(loop[j]);
            const size_t next = static_cast<size_t>(loop[(j + 1) % n]);
            // Copied by value, since the push_back calls below may move the array.
            const Vector2f near = positions[w];
            const Vector2f following = positions[next];
            const Vector4f front = colourAt(colors, w);
            const Vector4f back = colourAt(backColors, w);
            positions.push_back(near);
            colors.push_back(front);
            texCoords.push_back(Vector2f(0, 0));
            positions.push_back(mapPoint(extrusion, near));
            colors.push_back(back);
            texCoords.push_back(Vector2f(0, 0));
            if (withBackColors) {
                backColors.push_back(back);
                backColors.push_back(back);
            }
            area = area + (near.x * following.y - near.y * following.x);
        }
        for (size_t j = 0; j < n; ++j)
            sides.push_back({static_cast<uint32_t>(d + 2 * j),
                             static_cast<uint32_t>(d + 2 * ((j + 1) % n))});
    }

    // Sides whose middle the extrusion carries farthest out are drawn first.
    auto keyOf = [&](const std::pair<uint32_t, uint32_t>& side) {
        const Vector2f& a = positions[side.first];
        const Vector2f& b = positions[side.second];
        const Vector2f m((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
        const Vector2f far = mapPoint(extrusion, m);
        Vector2f u = minus(far, m);
        const float length = u.length();
        // A middle that the matrix leaves in place has no direction; u stays zero and the key
        // becomes 0 instead of a division by zero.
        if (length != 0.0f)
            u = Vector2f(u.x / length, u.y / length);
        return (far.x - extrusion.m[12]) * u.x + (far.y - extrusion.m[13]) * u.y;
    };
    using Keyed = std::pair<float, std::pair<uint32_t, uint32_t>>;
    auto lower = [](const Keyed& a, const Keyed& b) { return a.first < b.first; };
    std::priority_queue<Keyed, std::vector<Keyed>, decltype(lower)> queue(lower);
    for (const auto& side : sides)
        queue.push({keyOf(side), side});

    while (!queue.empty()) {
        const auto [i0, i1] = queue.top().second;
        queue.pop();
        const Vector2f a = minus(positions[i1], positions[i0]);
        const Vector2f b = minus(positions[i0 + 1], positions[i0]);
        // Multiplying by the area makes the test hold for either winding. With the unit square of
        // area 2 moved by (0, -1), the bottom edge gives -1 × 2 and is kept, the top edge 1 × 2
        // and is dropped.
        if ((a.x * b.y - b.x * a.y) * area < 0.0f)
            indices.insert(indices.end(), {i0, i0 + 1, i1, i1, i0 + 1, i1 + 1});
    }
    buildOutlines();
}

bool Drawing::hitTestOutline(const Vector2f& point, float radius, const Matrix& toTarget,
                             const Matrix& back) const
{
    const float* l = back.m;
    // The radius is given in target units but the box is in the drawing's own, so it grows by the
    // larger axis scale of the way back: a uniform scale of 0.5 turns a radius of 4 into 2.
    const float scale = std::max(std::sqrt(l[0] * l[0] + l[1] * l[1]),
                                 std::sqrt(l[4] * l[4] + l[5] * l[5]));
    const float reach = radius * scale;
    const Vector2f p = mapPoint(back, point);
    if (p.x < boundsMin.x - reach || p.y < boundsMin.y - reach || p.x > boundsMax.x + reach ||
        p.y > boundsMax.y + reach)
        return false;

    bool inside = false;
    const size_t count = positions.size();
    for (const auto& loop : outlines) {
        for (size_t k = 0; k < loop.size(); ++k) {
            const int32_t i = loop[k];
            const int32_t j = loop[(k + 1) % loop.size()];
            // One index outside the positions makes the whole test a miss, whatever crossings were
            // counted before it.
            if (i < 0 || j < 0 || static_cast<size_t>(i) >= count || static_cast<size_t>(j) >= count)
                return false;
            const Vector2f a = mapPoint(toTarget, positions[static_cast<size_t>(i)]);
            const Vector2f b = mapPoint(toTarget, positions[static_cast<size_t>(j)]);
            if (radius * radius >= squaredDistanceToSegment(point, a, b))
                return true;
            // The parity runs on across the loops, so a point in a hole is toggled in by the outer
            // loop and out again by the inner one.
            if (rayCrosses(point, a, b))
                inside = !inside;
        }
    }
    return inside;
}

} // namespace quoral
