#include "core/math/floor_divide.h"
#include "core/math/position_units.h"
#include "core/math/world_position.h"
#include "render/frame/worker_pool.h"
#include "render/renderer/renderer.h"
#include "render/zones/chunk.h"
#include "world/world.h"
#include "world/zone.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

// Occlusion by the solid ground. The terrain is drawn from the zones'
// meshes, each face between an open cell and a filled one, so a ray from
// an eye in an open cell meets a drawn face before it enters filled
// ground. A box of filled cells therefore hides what lies behind it, as long
// as the faces in front of it are drawn: the zones between it and the eye
// are all meshed, lie in view and near enough to be drawn, and the eye is
// not so near a filled cell that the near plane cuts its face away.
namespace gfx {

namespace {

// Screen pixels a coarse pixel of the occlusion picture spans, on each axis.
// Near the eye the picture's cost is its cells, which the few zones in a
// short view hardly need; far off the groups are small and need fine ones.
constexpr int32_t coarsePixel = 2;
constexpr int32_t shortViewCoarsePixel = 4;
constexpr int32_t shortViewZoneRadius = 3;
// How deep below its top the ground is taken as occluders, in boxes of a
// layer each: deeper boxes cover more of the picture but count as farther.
constexpr int32_t occluderLayer = 16;
constexpr int32_t occluderLayers = 3;
// Zones whose occluders one task gathers: fewer wake no thread for little.
constexpr size_t zonesATask = 8;
// The rings round the eye's zone whose occluders are drawn before the
// terrain pass begins at a long view: drawing their nearest zones takes
// longer than drawing the farther occluders beside them.
constexpr int32_t nearOccluderRings = 3;
// Boxes a strip of the picture drawn before the terrain pass takes at
// least: the pass waits for it, and its boxes, the nearest, are large, so
// every thread is worth waking for a few hundred of them.
constexpr size_t boxesAStripBeforeThePass = 256;

bool hasDrawnMesh(const zarn::Zone* zone)
{
    return zone && zone->chunk && !zone->chunk->buffers.empty();
}

// The eye (render space) is in an open cell and more than the near plane's
// reach from every filled one.
bool eyeInTheOpen(const zarn::World& world, const quoral::Vector3f& eye, int64_t originOffsetX, int64_t originOffsetY)
{
    if (!std::isfinite(eye.x) || !std::isfinite(eye.y) || !std::isfinite(eye.z))
        return false;
    constexpr float reach = 0.25f;
    const float offsets[7][3] = {{0, 0, 0},      {reach, 0, 0},  {-reach, 0, 0}, {0, reach, 0},
                                 {0, -reach, 0}, {0, 0, reach},  {0, 0, -reach}};
    for (const auto& d : offsets) {
        const int64_t x = zarn::fixedFromFloat(eye.x + d[0]) - originOffsetX;
        const int64_t y = zarn::fixedFromFloat(eye.y + d[1]) - originOffsetY;
        const int64_t z = zarn::fixedFromFloat(eye.z + d[2]);
        if (world.getBlockAt(x, y, z).isFilled())
            return false;
    }
    return true;
}

int32_t ringOf(int32_t x, int32_t y, int32_t zx, int32_t zy)
{
    return std::max(std::abs(x - zx), std::abs(y - zy));
}

// Whether the picture's top corners look below the horizon: all in view is
// then seen from above.
bool picturesBelowTheHorizon(const quoral::Matrix& projectionView, const quoral::Vector3f& eye)
{
    quoral::Matrix inverse = projectionView;
    if (!inverse.invert())
        return false;
    const float* m = inverse.m;
    for (const float x : {-1.0f, 1.0f}) {
        // A point of the corner's ray between the near and far planes.
        const float ndc[4] = {x, 1.0f, 0.5f, 1.0f};
        float q[4];
        for (int r = 0; r < 4; ++r)
            q[r] = m[r] * ndc[0] + m[4 + r] * ndc[1] + m[8 + r] * ndc[2] + m[12 + r] * ndc[3];
        if (!(q[3] != 0.0f) || !(q[2] / q[3] < eye.z))
            return false;
    }
    return true;
}

// The occluders of a zone whose corner lies at x0, y0 (render space), each
// wholly within `reach` blocks of the eye across: the zones of the faces in
// front of it are then near enough to be drawn.
void gatherOccluders(const ChunkBuffer& mesh, float x0, float y0, const quoral::Vector3f& eye, float reach,
                     std::vector<OccluderList::Box>& boxes)
{
    boxes.clear();
    const float reach2 = reach * reach;
    auto add = [&](const float lo[3], const float hi[3]) {
        const float fx = std::max(std::abs(lo[0] - eye.x), std::abs(hi[0] - eye.x));
        const float fy = std::max(std::abs(lo[1] - eye.y), std::abs(hi[1] - eye.y));
        if (fx * fx + fy * fy <= reach2)
            boxes.push_back({{lo[0], lo[1], lo[2]}, {hi[0], hi[1], hi[2]}});
    };
    // What stands on the ground first, then the ground a layer at a
    // time: from above, the nearer ones leave less of the others to draw.
    for (const OccluderBox& box : mesh.occluders) {
        const float lo[3] = {x0 + float(box.lo[0]), y0 + float(box.lo[1]), float(box.lo[2])};
        const float hi[3] = {x0 + float(box.hi[0]), y0 + float(box.hi[1]), float(box.hi[2])};
        add(lo, hi);
    }
    constexpr int across = ChunkBuffer::solidAcross, columns = ChunkBuffer::solidColumns;
    // In layers, so that those wholly in front of the eye count where
    // the eye is below the ground's top; from above, the top layer hides
    // what the lower ones would.
    for (int32_t layer = 0; layer < occluderLayers; ++layer)
        for (int i = 0; i < across * across; ++i) {
            const int32_t top = mesh.solidTops[i];
            if (top == INT32_MIN || (layer > 0 && eye.z > float(top)))
                continue;
            const float sx = x0 + float(columns * (i % across)), sy = y0 + float(columns * (i / across));
            const float lo[3] = {sx, sy, float(top - (layer + 1) * occluderLayer)};
            const float hi[3] = {sx + float(columns), sy + float(columns), float(top - layer * occluderLayer)};
            add(lo, hi);
        }
}

} // namespace

// From high over the ground, looking down on it, what is in view is seen
// from above: the ground and the roofs hide little that turned-away faces
// do not already leave out, and the picture costs more to draw than the
// triangles it saves (seed 123's village from 40 blocks up: 14 k of 62 k
// triangles for a picture costing more than their drawing). High is more
// than a ground layer over the ground of the eye's column.
bool Renderer::lookingDownFromHigh(const quoral::Matrix& projectionView, const quoral::Vector3f& eye) const
{
    const int64_t x = zarn::fixedFromFloat(eye.x) - originOffsetX, y = zarn::fixedFromFloat(eye.y) - originOffsetY;
    const zarn::Zone* zone = world->findZone(zarn::fixedToZone(x), zarn::fixedToZone(y));
    if (!hasDrawnMesh(zone) || !zone->chunk->buffers.front()->solidKnown)
        return false;
    const ChunkBuffer& mesh = *zone->chunk->buffers.front();
    constexpr int64_t zoneFixed = int64_t{64} * zarn::fixedOne, squareFixed = int64_t{ChunkBuffer::solidColumns} * zarn::fixedOne;
    const int64_t ix = zarn::floorModulo64(x, zoneFixed) / squareFixed;
    const int64_t iy = zarn::floorModulo64(y, zoneFixed) / squareFixed;
    const int32_t top = mesh.solidTops[iy * ChunkBuffer::solidAcross + ix];
    return top != INT32_MIN && eye.z > float(top + occluderLayer) && picturesBelowTheHorizon(projectionView, eye);
}

void Renderer::prepareOcclusion()
{
    quoral::Matrix projectionView = projectionMatrix;
    projectionView.multiply(viewMatrix);
    const int32_t cell = zoneRadius <= shortViewZoneRadius ? shortViewCoarsePixel : coarsePixel;
    occlusion.begin(projectionView, screenWidth / cell, screenHeight / cell);
    nearZoneCount = 0;
    if (!leaveOutHidden || !world)
        return;
    const quoral::Vector3f eye = pointMappedTo(viewMatrix, quoral::Vector3f(0, 0, 0));
    if (!eyeInTheOpen(*world, eye, originOffsetX, originOffsetY) || lookingDownFromHigh(projectionView, eye))
        return;
    const int32_t zx = zarn::fixedToZone(zarn::fixedFromFloat(eye.x) - originOffsetX);
    const int32_t zy = zarn::fixedToZone(zarn::fixedFromFloat(eye.y) - originOffsetY);
    // A ray to a zone passes only through zones of its ring or nearer: no
    // hole may lie there.
    int32_t holeRing = zoneRadius + 1;
    for (int32_t x = zx - zoneRadius; x <= zx + zoneRadius; ++x)
        for (int32_t y = zy - zoneRadius; y <= zy + zoneRadius; ++y)
            if (!hasDrawnMesh(world->findZone(x, y)))
                holeRing = std::min(holeRing, ringOf(x, y, zx, zy));
    occluderZones.clear();
    for (const zarn::Zone* zone : visibleZones)
        if (hasDrawnMesh(zone) && ringOf(zone->zoneX, zone->zoneY, zx, zy) < holeRing &&
            zone->chunk->buffers.front()->solidKnown)
            occluderZones.push_back(zone);
    // Each zone's on the workers, a few zones a task.
    const size_t zones = occluderZones.size();
    zoneOccluders.resize(std::max(zoneOccluders.size(), zones));
    workers().run(int32_t((zones + zonesATask - 1) / zonesATask), [&](int32_t task) {
        for (size_t i = size_t(task) * zonesATask; i < std::min(zones, size_t(task + 1) * zonesATask); ++i) {
            const zarn::Zone& zone = *occluderZones[i];
            const float x0 = zarn::fixedToFloat(int64_t{zone.zoneX} * 64 * zarn::fixedOne + originOffsetX);
            const float y0 = zarn::fixedToFloat(int64_t{zone.zoneY} * 64 * zarn::fixedOne + originOffsetY);
            gatherOccluders(*zone.chunk->buffers.front(), x0, y0, eye, viewDistance, zoneOccluders[i]);
        }
    });
    // At a long view the near rings' occluders are drawn now, the farther
    // ones while the terrain pass draws the nearest zones: a ray to one of
    // those passes only through zones of the near rings, so they are
    // answered from the picture of those rings' occluders alone. At a
    // shorter view all are drawn now, in one list.
    const bool beside = zoneRadius >= farOccludersBesideFrom && workers().threads() > 1;
    const auto near = [&](const zarn::Zone* zone) {
        return !beside || ringOf(zone->zoneX, zone->zoneY, zx, zy) <= nearOccluderRings;
    };
    std::vector<size_t> nearOnes, farOnes;
    for (size_t i = 0; i < zones; ++i)
        (near(occluderZones[i]) ? nearOnes : farOnes).push_back(i);
    joinOccluders(nearOnes, occluderList);
    joinOccluders(farOnes, farOccluderList);
    if (!farOnes.empty())
        while (nearZoneCount < visibleZones.size() && near(visibleZones[nearZoneCount]))
            ++nearZoneCount;
    // A zone wholly behind the zones before it (they come nearest first)
    // holds no occluder that could lower a cell, nor does an occluder
    // wholly behind those already drawn: its every cell holds a nearer
    // depth than its nearest point. Seen from above, most are so, and
    // testing costs far less than drawing.
    drawOccluders(occlusion, occluderList, &workers(), boxesAStripBeforeThePass);
    if (nearZoneCount == 0 && !farOnes.empty())
        drawOccluders(occlusion, farOccluderList, &workers(), boxesAStripBeforeThePass);
}

// The boxes of the given zones of occluderZones, in their order, joined
// into one list on the workers: the lists are tens of thousands of boxes
// long.
void Renderer::joinOccluders(const std::vector<size_t>& which, OccluderList& list)
{
    const size_t zones = which.size();
    zoneFirsts.resize(zones + 1);
    zoneFirsts[0] = 0;
    for (size_t i = 0; i < zones; ++i)
        zoneFirsts[i + 1] = zoneFirsts[i] + uint32_t(zoneOccluders[which[i]].size());
    // Resized, not emptied first: only what the list grows by is filled.
    list.boxes.resize(zoneFirsts[zones]);
    list.zones.resize(zones);
    workers().run(int32_t((zones + zonesATask - 1) / zonesATask), [&](int32_t task) {
        for (size_t i = size_t(task) * zonesATask; i < std::min(zones, size_t(task + 1) * zonesATask); ++i) {
            const std::vector<OccluderList::Box>& boxes = zoneOccluders[which[i]];
            std::copy(boxes.begin(), boxes.end(), list.boxes.begin() + zoneFirsts[i]);
            list.zones[i] = list.zoneOver(zoneBox(*occluderZones[which[i]]->chunk), zoneFirsts[i], zoneFirsts[i + 1]);
        }
    });
}

OccluderList::Box Renderer::zoneBox(const Chunk& chunk) const
{
    return {{zarn::fixedToFloat(chunk.boundsMin.x + originOffsetX) - 1.0f,
             zarn::fixedToFloat(chunk.boundsMin.y + originOffsetY) - 1.0f, zarn::fixedToFloat(chunk.boundsMin.z) - 1.0f},
            {zarn::fixedToFloat(chunk.boundsMax.x + originOffsetX) + 1.0f,
             zarn::fixedToFloat(chunk.boundsMax.y + originOffsetY) + 1.0f, zarn::fixedToFloat(chunk.boundsMax.z) + 1.0f}};
}

bool Renderer::isZoneHidden(const Chunk& chunk) const
{
    const OccluderList::Box box = zoneBox(chunk);
    return occlusion.isHidden(box.lo, box.hi);
}

bool Renderer::isModelHidden(const quoral::Matrix& matrix, const quoral::Vector3f& size) const
{
    if (occlusion.empty())
        return false;
    float lo[3], hi[3];
    modelBox(matrix, size, lo, hi);
    return occlusion.isHidden(lo, hi);
}

} // namespace gfx
