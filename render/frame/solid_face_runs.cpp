#include "render/frame/solid_face_runs.h"

#include "core/math/matrix.h"
#include "core/math/position_units.h"
#include "render/frame/occlusion_buffer.h"
#include "render/lights/light_reach.h"
#include "render/zones/chunk.h"
#include "world/zone.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace gfx {

namespace {

// Whether any face of the zone that looks along `face` (−x, +x, −y, +y, −z,
// +z) can be turned toward the eye: a face is seen from its front only when
// the eye lies beyond its plane, and every such plane lies inside the zone's
// bounds, at least a block from the side the test uses. An eye that is not
// a number keeps every face.
bool mayFaceEye(int face, const quoral::Vector3f& eye, const Chunk& chunk, int64_t originOffsetX,
                int64_t originOffsetY)
{
    const float lo[3] = {zarn::fixedToFloat(chunk.boundsMin.x + originOffsetX),
                         zarn::fixedToFloat(chunk.boundsMin.y + originOffsetY), zarn::fixedToFloat(chunk.boundsMin.z)};
    const float hi[3] = {zarn::fixedToFloat(chunk.boundsMax.x + originOffsetX),
                         zarn::fixedToFloat(chunk.boundsMax.y + originOffsetY), zarn::fixedToFloat(chunk.boundsMax.z)};
    const float e[3] = {eye.x, eye.y, eye.z};
    const int axis = face / 2;
    return face % 2 == 0 ? !(e[axis] >= hi[axis]) : !(e[axis] <= lo[axis]);
}

// Whether a box (render space) lies wholly outside one of the frustum's
// planes, where the clipper would drop everything in it.
bool outsideFrustum(const std::array<quoral::Vector4f, 6>& planes, const float lo[3], const float hi[3])
{
    for (const quoral::Vector4f& p : planes) {
        const float x = p.x > 0 ? hi[0] : lo[0], y = p.y > 0 ? hi[1] : lo[1], z = p.z > 0 ? hi[2] : lo[2];
        if (p.x * x + p.y * y + p.z * z + p.w < 0)
            return true;
    }
    return false;
}

// Whether a group of faces that look along `face` may have one turned
// toward the eye, given in the slab's own units: a face is seen from its
// front only when the eye lies beyond its plane. The planes are whole
// blocks; a block's margin keeps rounding in the eye's position from
// leaving out a face seen nearly edge on. An eye that is not a number keeps
// every group.
bool groupMayFaceEye(int face, const float eye[3], const uint8_t planes[2])
{
    constexpr float margin = 1.0f;
    const float e = eye[face / 2];
    return face % 2 == 0 ? !(e >= float(planes[1]) + margin) : !(e <= float(planes[0]) - margin);
}

// The part of a group that may be turned toward the eye: its triangles
// from `first` on, `count` of them, in planes from the first to the second
// value. The whole group but for tops and bottoms laid by their planes.
struct FacingPart {
    int32_t first, count;
    int16_t planes[2];
};

FacingPart facingPart(const ChunkBuffer& slab, int face, int b, const float eye[3])
{
    const uint8_t* planes = slab.groupPlanes[face][b];
    const int32_t n = slab.faceBlockTriangles[face][b];
    FacingPart whole = {0, n, {planes[0], planes[1]}};
    if (face < 4 || !slab.groupLevelsKnown || !slab.groupExtentsKnown || !std::isfinite(eye[2]) ||
        planes[0] > planes[1])
        return whole;
    // As groupMayFaceEye: a block's margin for rounding in the eye.
    constexpr float margin = 1.0f;
    const int32_t* below = slab.levelTriangles.data() + slab.groupLevelsFirst[face - 4][b];
    if (face == 5) {
        // A top is seen from above its plane: the lowest ones.
        const float highest = std::ceil(eye[2] + margin) - 1.0f;
        if (highest >= float(planes[1]))
            return whole;
        if (highest < float(planes[0]))
            return {0, 0, {planes[0], planes[0]}};
        const auto high = int16_t(highest);
        return {0, below[high - planes[0]], {planes[0], high}};
    }
    // A bottom is seen from below its plane: the highest ones.
    const float lowest = std::floor(eye[2] - margin) + 1.0f;
    if (lowest <= float(planes[0]))
        return whole;
    if (lowest > float(planes[1]))
        return {0, 0, {planes[1], planes[1]}};
    const auto low = int16_t(lowest);
    const int32_t skipped = below[low - 1 - planes[0]];
    return {skipped, n - skipped, {low, planes[1]}};
}

// The box of the faces on a block's columns (render space), half a block
// wider all round for rounding; the zone's heights when the group's are
// not known.
void blockBox(const ChunkBuffer& slab, const Chunk& chunk, int b, int64_t originOffsetX, int64_t originOffsetY,
              float slabBase, float lo[3], float hi[3])
{
    constexpr int columns = ChunkBuffer::blockColumns;
    const float bx = zarn::fixedToFloat(chunk.boundsMin.x + originOffsetX) + float(columns * ChunkBuffer::groupX(b));
    const float by = zarn::fixedToFloat(chunk.boundsMin.y + originOffsetY) + float(columns * ChunkBuffer::groupY(b));
    const float zoneLow = zarn::fixedToFloat(chunk.boundsMin.z) - 1.0f;
    const float zoneHigh = zarn::fixedToFloat(chunk.boundsMax.z) + 1.0f;
    int32_t low = INT32_MAX, high = INT32_MIN;
    for (const auto& byFace : slab.groupHeights)
        low = std::min(low, int32_t{byFace[b][0]}), high = std::max(high, int32_t{byFace[b][1]});
    const bool known = slab.groupExtentsKnown;
    lo[0] = bx - 0.5f, lo[1] = by - 0.5f;
    lo[2] = known ? std::max(zoneLow, slabBase + float(low) - 0.5f) : zoneLow;
    hi[0] = bx + float(columns) + 0.5f, hi[1] = by + float(columns) + 0.5f;
    hi[2] = known ? std::min(zoneHigh, slabBase + float(high) + 0.5f) : zoneHigh;
}

// The boxes of a slab's blocks and whether each may show; a group's faces
// all lie between its lowest and highest plane, which narrows the block's
// box along the way they look.
struct GroupBoxes {
    const ChunkBuffer& slab;
    quoral::Vector3f slabOrigin;
    const bool* blockShown;
    const float (*boxes)[2][3];

    bool shown(int face, int b, const FacingPart& part, const OcclusionBuffer& occlusion) const
    {
        if (!blockShown[b] || !slab.groupExtentsKnown)
            return blockShown[b];
        const int axis = face / 2;
        const float origin[3] = {slabOrigin.x, slabOrigin.y, slabOrigin.z};
        float lo[3], hi[3];
        std::copy(boxes[b][0], boxes[b][0] + 3, lo);
        std::copy(boxes[b][1], boxes[b][1] + 3, hi);
        lo[axis] = std::max(lo[axis], origin[axis] + float(part.planes[0]) - 0.5f);
        hi[axis] = std::min(hi[axis], origin[axis] + float(part.planes[1]) + 0.5f);
        if (axis < 2) {
            // Side faces span their own heights, often far fewer than the
            // tops and bottoms round them.
            lo[2] = std::max(lo[2], origin[2] + float(slab.groupHeights[face][b][0]) - 0.5f);
            hi[2] = std::min(hi[2], origin[2] + float(slab.groupHeights[face][b][1]) + 0.5f);
        }
        return lo[axis] > hi[axis] || !occlusion.isHidden(lo, hi);
    }
};

} // namespace

quoral::Vector3f slabOrigin(const zarn::Zone& zone, const ChunkBuffer& slab, int64_t originOffsetX,
                            int64_t originOffsetY)
{
    return {zarn::fixedToFloat(int64_t{zone.zoneX} * 64 * zarn::fixedOne + originOffsetX),
            zarn::fixedToFloat(int64_t{zone.zoneY} * 64 * zarn::fixedOne + originOffsetY), float(slab.baseHeight)};
}

void findSolidFaceRuns(const zarn::Zone& zone, const ChunkBuffer& slab, const SolidFaceView& view,
                       SolidFaceRuns& runs)
{
    constexpr int across = ChunkBuffer::blocksAcross;
    runs.runs.clear();
    runs.litRuns.clear();
    int32_t grouped = 0;
    for (const auto& face : slab.faceBlockTriangles)
        for (int32_t n : face)
            grouped += n;
    runs.whole = grouped == 0 || grouped != slab.triangleCounts[0];
    if (runs.whole)
        return;
    const Chunk& chunk = *zone.chunk;
    const quoral::Vector3f origin = slabOrigin(zone, slab, view.originOffsetX, view.originOffsetY);
    const OcclusionBuffer& occlusion = *view.occlusion;
    bool shown[across * across];
    float boxes[across * across][2][3];
    for (int b = 0; b < across * across; ++b) {
        blockBox(slab, chunk, b, view.originOffsetX, view.originOffsetY, origin.z, boxes[b][0], boxes[b][1]);
        shown[b] =
            !outsideFrustum(*view.planes, boxes[b][0], boxes[b][1]) && !occlusion.isHidden(boxes[b][0], boxes[b][1]);
    }
    // Read only for groups drawn, which stand on blocks shown.
    bool lit[across * across];
    for (int b = 0; b < across * across; ++b)
        lit[b] = shown[b] && (!view.lightsByGroup || mayAnyLightBox(chunk.lightPositions, boxes[b][0], boxes[b][1]));
    const GroupBoxes groupBoxes{slab, origin, shown, boxes};
    const quoral::Vector3f& eye = view.eye;
    const float eyeInSlab[3] = {eye.x - origin.x, eye.y - origin.y, eye.z - origin.z};
    int32_t first = 0;
    // The open run of unlit groups and of lit ones.
    SolidFaceRuns::Run open[2] = {{0, 0}, {0, 0}};
    auto flush = [&](int kind) {
        SolidFaceRuns::Run& run = open[kind];
        if (run.count > 0)
            (kind == 0 ? runs.runs : runs.litRuns).push_back(run);
        run.count = 0;
    };
    for (int face = 0; face < 6; ++face) {
        const bool facing = mayFaceEye(face, eye, chunk, view.originOffsetX, view.originOffsetY);
        for (int b = 0; b < across * across; ++b) {
            const int32_t n = slab.faceBlockTriangles[face][b];
            if (n == 0)
                continue;
            const FacingPart part = facingPart(slab, face, b, eyeInSlab);
            if (facing && (!slab.groupExtentsKnown || groupMayFaceEye(face, eyeInSlab, slab.groupPlanes[face][b])) &&
                part.count > 0 && groupBoxes.shown(face, b, part, occlusion)) {
                const int kind = lit[b] ? 1 : 0;
                SolidFaceRuns::Run& run = open[kind];
                if (run.count > 0 && run.first + run.count != first + part.first)
                    flush(kind);
                if (run.count == 0)
                    run.first = first + part.first;
                run.count += part.count;
            }
            first += n;
        }
    }
    flush(0);
    flush(1);
}

} // namespace gfx
