#include "render/models/constant_faces.h"

#include "render/device/voxel_vertex.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>

namespace zarn {

namespace {

using gfx::VoxelVertex;
using Quad = std::array<VoxelVertex, 4>;

uint8_t coordinate(const VoxelVertex& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

void setCoordinate(VoxelVertex& v, int axis, int32_t value)
{
    (axis == 0 ? v.x : axis == 1 ? v.y : v.z) = uint8_t(value);
}

// The colour and light bytes of a corner.
uint32_t lookOf(const VoxelVertex& v)
{
    uint32_t bytes = 0;
    std::memcpy(&bytes, &v.red, 4);
    return bytes;
}

bool isConstant(const Quad& q)
{
    const uint32_t look = lookOf(q[0]);
    return std::all_of(q.begin(), q.end(), [&](const VoxelVertex& v) { return lookOf(v) == look && v.face == q[0].face; });
}

// One plane of a group: its faces' looks by cell, and the face's corners as
// a pattern (which corner lies at the far end of each axis across it).
struct Plane {
    std::map<std::pair<int32_t, int32_t>, uint32_t> cells; // (u, v) → look
    Quad pattern{};
    bool hasPattern = false;
};

// Greedy rectangles over a plane: each grows along u as far as its look
// runs, then along v while the whole row matches.
void emitPlane(Plane& plane, int uAxis, int vAxis, std::vector<Quad>& out)
{
    auto& cells = plane.cells;
    while (!cells.empty()) {
        const auto [u0, v0] = cells.begin()->first;
        const uint32_t look = cells.begin()->second;
        auto matches = [&](int32_t u, int32_t v) {
            const auto it = cells.find({u, v});
            return it != cells.end() && it->second == look;
        };
        int32_t w = 1;
        while (matches(u0 + w, v0))
            ++w;
        int32_t h = 1;
        for (;; ++h) {
            bool whole = true;
            for (int32_t u = u0; u < u0 + w && whole; ++u)
                whole = matches(u, v0 + h);
            if (!whole)
                break;
        }
        for (int32_t v = v0; v < v0 + h; ++v)
            for (int32_t u = u0; u < u0 + w; ++u)
                cells.erase({u, v});
        Quad q = plane.pattern;
        for (VoxelVertex& corner : q) {
            // The pattern's corners lie on a unit square at (0, 0).
            setCoordinate(corner, uAxis, u0 + coordinate(corner, uAxis) * w);
            setCoordinate(corner, vAxis, v0 + coordinate(corner, vAxis) * h);
            std::memcpy(&corner.red, &look, 4);
        }
        out.push_back(q);
    }
}

// The group's quads: those that must stay, then the merged ones.
std::vector<Quad> mergeGroup(const Quad* quads, size_t count)
{
    std::vector<Quad> kept;
    std::map<int32_t, Plane> planes;
    int axis = -1, uAxis = 0, vAxis = 0;
    for (size_t i = 0; i < count; ++i) {
        const Quad& q = quads[i];
        if (axis < 0) {
            axis = q[0].face / 2;
            uAxis = axis == 0 ? 1 : 0;
            vAxis = axis == 2 ? 1 : 2;
        }
        if (!isConstant(q) || q[0].face / 2 != axis) {
            kept.push_back(q);
            continue;
        }
        int32_t u = 255, v = 255;
        for (const VoxelVertex& c : q) {
            u = std::min<int32_t>(u, coordinate(c, uAxis));
            v = std::min<int32_t>(v, coordinate(c, vAxis));
        }
        Plane& plane = planes[coordinate(q[0], axis)];
        if (!plane.hasPattern) {
            plane.hasPattern = true;
            plane.pattern = q;
            for (VoxelVertex& c : plane.pattern) {
                setCoordinate(c, uAxis, coordinate(c, uAxis) - u);
                setCoordinate(c, vAxis, coordinate(c, vAxis) - v);
            }
        }
        plane.cells[{u, v}] = lookOf(q[0]);
    }
    for (auto& [level, plane] : planes)
        emitPlane(plane, uAxis, vAxis, kept);
    return kept;
}

} // namespace

void mergeConstantFaces(std::vector<uint8_t>& vertexBytes, size_t (&groupQuads)[6])
{
    std::vector<uint8_t> merged;
    merged.reserve(vertexBytes.size());
    size_t first = 0;
    for (size_t& count : groupQuads) {
        const std::vector<Quad> group =
            mergeGroup(reinterpret_cast<const Quad*>(vertexBytes.data() + first * sizeof(Quad)), count);
        first += count;
        count = group.size();
        const auto* bytes = reinterpret_cast<const uint8_t*>(group.data());
        merged.insert(merged.end(), bytes, bytes + group.size() * sizeof(Quad));
    }
    vertexBytes = std::move(merged);
}

} // namespace zarn
