#include "core/math/world_position.h"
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

// Coarse pixels of the occlusion picture, on each axis.
constexpr int32_t coarsePixel = 2;
// How deep below its top the ground is taken as occluders, in boxes of a
// layer each: deeper boxes cover more of the picture but count as farther.
constexpr int32_t occluderLayer = 16;
constexpr int32_t occluderLayers = 3;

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

} // namespace

void Renderer::prepareOcclusion()
{
    quoral::Matrix projectionView = projectionMatrix;
    projectionView.multiply(viewMatrix);
    occlusion.begin(projectionView, screenWidth / coarsePixel, screenHeight / coarsePixel);
    if (!leaveOutHidden || !world)
        return;
    const quoral::Vector3f eye = pointMappedTo(viewMatrix, quoral::Vector3f(0, 0, 0));
    if (!eyeInTheOpen(*world, eye, originOffsetX, originOffsetY))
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
    const float reach2 = viewDistance * viewDistance;
    for (const zarn::Zone* zone : visibleZones) {
        if (!hasDrawnMesh(zone) || ringOf(zone->zoneX, zone->zoneY, zx, zy) >= holeRing)
            continue;
        const ChunkBuffer& mesh = *zone->chunk->buffers.front();
        if (!mesh.solidKnown)
            continue;
        const float x0 = float(int64_t{zone->zoneX} * 64 * 65536 + originOffsetX) / 65536.0f;
        const float y0 = float(int64_t{zone->zoneY} * 64 * 65536 + originOffsetY) / 65536.0f;
        // Every part of an occluder within the view distance: the zones of
        // the faces in front of it are then near enough to be drawn.
        auto add = [&](const float lo[3], const float hi[3]) {
            const float fx = std::max(std::abs(lo[0] - eye.x), std::abs(hi[0] - eye.x));
            const float fy = std::max(std::abs(lo[1] - eye.y), std::abs(hi[1] - eye.y));
            if (fx * fx + fy * fy <= reach2)
                occlusion.addOccluder(lo, hi);
        };
        constexpr int across = ChunkBuffer::solidAcross, columns = ChunkBuffer::solidColumns;
        for (int i = 0; i < across * across; ++i) {
            const int32_t top = mesh.solidTops[i];
            if (top == INT32_MIN)
                continue;
            const float sx = x0 + float(columns * (i % across)), sy = y0 + float(columns * (i / across));
            // In layers, so that those wholly in front of the eye count
            // where the eye is level with the ground's lower reaches.
            for (int32_t layer = 0; layer < occluderLayers; ++layer) {
                const float lo[3] = {sx, sy, float(top - (layer + 1) * occluderLayer)};
                const float hi[3] = {sx + float(columns), sy + float(columns), float(top - layer * occluderLayer)};
                add(lo, hi);
            }
        }
        for (const OccluderBox& box : mesh.occluders) {
            const float lo[3] = {x0 + float(box.lo[0]), y0 + float(box.lo[1]), float(box.lo[2])};
            const float hi[3] = {x0 + float(box.hi[0]), y0 + float(box.hi[1]), float(box.hi[2])};
            add(lo, hi);
        }
    }
}

bool Renderer::isZoneHidden(const Chunk& chunk) const
{
    const float lo[3] = {float(chunk.boundsMin.x + originOffsetX) / 65536.0f - 1.0f,
                         float(chunk.boundsMin.y + originOffsetY) / 65536.0f - 1.0f,
                         float(chunk.boundsMin.z) / 65536.0f - 1.0f};
    const float hi[3] = {float(chunk.boundsMax.x + originOffsetX) / 65536.0f + 1.0f,
                         float(chunk.boundsMax.y + originOffsetY) / 65536.0f + 1.0f,
                         float(chunk.boundsMax.z) / 65536.0f + 1.0f};
    return occlusion.isHidden(lo, hi);
}

bool Renderer::isModelHidden(const quoral::Matrix& matrix, const quoral::Vector3f& size) const
{
    if (occlusion.empty())
        return false;
    float lo[3], hi[3];
    for (int i = 0; i < 8; ++i) {
        const quoral::Vector3f corner((i & 1) ? size.x : 0.0f, (i & 2) ? size.y : 0.0f, (i & 4) ? size.z : 0.0f);
        const quoral::Vector3f p = matrix.transformPoint(corner);
        const float c[3] = {p.x, p.y, p.z};
        for (int k = 0; k < 3; ++k) {
            lo[k] = i == 0 ? c[k] : std::min(lo[k], c[k]);
            hi[k] = i == 0 ? c[k] : std::max(hi[k], c[k]);
        }
    }
    return occlusion.isHidden(lo, hi);
}

} // namespace gfx
