#include "core/math/floor_divide.h"
#include "render/device/graphics.h"
#include "render/frame/culling.h"
#include "render/models/sprite.h"
#include "render/models/sprite_manager.h"
#include "render/renderer/renderer.h"
#include "render/zones/chunk.h"
#include "world/world.h"
#include "world/zone.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

namespace gfx {

namespace {

constexpr int32_t waterList = 1;
constexpr int32_t lavaList = 3;
constexpr int32_t unitBoxSlot = 2630;
constexpr int32_t noteSlot = 3629;

Graphics* graphicsOf(const zarn::World& world)
{
    return world.spriteManager ? world.spriteManager->getGraphics() : nullptr;
}

bool isMeshed(const zarn::Zone* zone)
{
    return zone->chunk && !zone->chunk->buffers.empty();
}

// Only a draw whose buffers both bound is made.
bool drawList(Graphics* graphics, const ChunkBuffer& slab, int32_t list)
{
    if (!graphics || !slab.vertexBuffer->bind() || !slab.indexBuffers[list]->bind())
        return false;
    graphics->drawIndexed(int32_t(slab.vertexCount), slab.triangleCounts[list]);
    return true;
}

// Lit by the world at their position: the others glow.
bool isWorldLit(int32_t kind)
{
    return kind == 0 || (kind >= 4 && kind <= 6);
}

// Notes and shrinking particles scale with the share of their life left.
bool scalesWithLife(int32_t kind)
{
    return kind == 7 || kind == 8;
}

// The eye in render space: the point the view matrix takes to its origin.
quoral::Vector3f eyeOf(const quoral::Matrix& view) { return pointMappedTo(view, quoral::Vector3f(0, 0, 0)); }

// Whether any face of the zone that looks along `face` (−x, +x, −y, +y, −z,
// +z) can be turned toward the eye: a face is seen from its front only when
// the eye lies beyond its plane, and every such plane lies inside the zone's
// bounds, at least a block from the side the test uses. An eye that is not
// a number keeps every face.
bool mayFaceEye(int face, const quoral::Vector3f& eye, const Chunk& chunk, int64_t originOffsetX,
                int64_t originOffsetY)
{
    const float lo[3] = {float(chunk.boundsMin.x + originOffsetX) / 65536.0f,
                         float(chunk.boundsMin.y + originOffsetY) / 65536.0f, float(chunk.boundsMin.z) / 65536.0f};
    const float hi[3] = {float(chunk.boundsMax.x + originOffsetX) / 65536.0f,
                         float(chunk.boundsMax.y + originOffsetY) / 65536.0f, float(chunk.boundsMax.z) / 65536.0f};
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
bool groupMayFaceEye(int face, const float eye[3], const int16_t planes[2])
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
    const int16_t* planes = slab.groupPlanes[face][b];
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
    constexpr int across = ChunkBuffer::blocksAcross, columns = ChunkBuffer::blockColumns;
    const float bx = float(chunk.boundsMin.x + originOffsetX) / 65536.0f + float(columns * (b % across));
    const float by = float(chunk.boundsMin.y + originOffsetY) / 65536.0f + float(columns * (b / across));
    const float zoneLow = float(chunk.boundsMin.z) / 65536.0f - 1.0f;
    const float zoneHigh = float(chunk.boundsMax.z) / 65536.0f + 1.0f;
    int16_t low = INT16_MAX, high = INT16_MIN;
    for (const auto& byFace : slab.groupHeights)
        low = std::min(low, byFace[b][0]), high = std::max(high, byFace[b][1]);
    const bool known = slab.groupExtentsKnown;
    lo[0] = bx - 0.5f, lo[1] = by - 0.5f;
    lo[2] = known ? std::max(zoneLow, slabBase + float(low) - 0.5f) : zoneLow;
    hi[0] = bx + float(columns) + 0.5f, hi[1] = by + float(columns) + 0.5f;
    hi[2] = known ? std::min(zoneHigh, slabBase + float(high) + 0.5f) : zoneHigh;
}

// List 0 by its groups, leaving out those whose faces are all turned away
// from the eye (the rasterizer would drop them), whose columns lie wholly
// outside the view (the clipper would) or behind the solid ground in front
// (the depth test would), neighbouring groups drawn at once;
// whole when the slab has no groups. False when nothing was drawn.
bool drawSolidFaces(Graphics* graphics, const ChunkBuffer& slab, const Chunk& chunk, const quoral::Vector3f& eye,
                    const std::array<quoral::Vector4f, 6>& planes, const OcclusionBuffer& occlusion,
                    int64_t originOffsetX, int64_t originOffsetY, const quoral::Vector3f& slabOrigin)
{
    constexpr int across = ChunkBuffer::blocksAcross;
    int32_t grouped = 0;
    for (const auto& face : slab.faceBlockTriangles)
        for (int32_t n : face)
            grouped += n;
    if (grouped == 0 || grouped != slab.triangleCounts[0])
        return drawList(graphics, slab, 0);
    if (!graphics || !slab.vertexBuffer->bind() || !slab.indexBuffers[0]->bind())
        return false;
    const bool extents = slab.groupExtentsKnown;
    bool shown[across * across];
    float boxes[across * across][2][3];
    for (int b = 0; b < across * across; ++b) {
        blockBox(slab, chunk, b, originOffsetX, originOffsetY, slabOrigin.z, boxes[b][0], boxes[b][1]);
        shown[b] = !outsideFrustum(planes, boxes[b][0], boxes[b][1]) && !occlusion.isHidden(boxes[b][0], boxes[b][1]);
    }
    // A group's faces all lie between its lowest and highest plane, which
    // narrows the block's box along the way they look.
    auto groupShown = [&](int face, int b, const FacingPart& part) {
        if (!shown[b] || !extents)
            return shown[b];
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
    };
    const float eyeInSlab[3] = {eye.x - slabOrigin.x, eye.y - slabOrigin.y, eye.z - slabOrigin.z};
    bool drawn = false;
    int32_t first = 0, runStart = 0, runLength = 0;
    auto flush = [&] {
        if (runLength > 0)
            graphics->drawIndexedRange(int32_t(slab.vertexCount), runStart, runLength);
        drawn = drawn || runLength > 0;
        runLength = 0;
    };
    for (int face = 0; face < 6; ++face) {
        const bool facing = mayFaceEye(face, eye, chunk, originOffsetX, originOffsetY);
        for (int b = 0; b < across * across; ++b) {
            const int32_t n = slab.faceBlockTriangles[face][b];
            if (n == 0)
                continue;
            const FacingPart part = facingPart(slab, face, b, eyeInSlab);
            if (facing && (!extents || groupMayFaceEye(face, eyeInSlab, slab.groupPlanes[face][b])) &&
                part.count > 0 && groupShown(face, b, part)) {
                if (runLength > 0 && runStart + runLength != first + part.first)
                    flush();
                if (runLength == 0)
                    runStart = first + part.first;
                runLength += part.count;
            } else {
                flush();
            }
            first += n;
        }
    }
    flush();
    return drawn;
}

// The slab's merged water where no point light reaches the zone this frame:
// lit only at their corners, larger quads would show a light differently.
int32_t waterListOf(const Chunk& chunk, const ChunkBuffer& slab)
{
    if (!slab.indexBuffers[mergedWaterList])
        return waterList;
    for (const quoral::Vector4f& light : chunk.lightPositions)
        if (light.w > 0)
            return waterList;
    return mergedWaterList;
}

// Where the slab's own origin lies in render space.
quoral::Vector3f slabOrigin(const zarn::Zone& zone, const ChunkBuffer& slab, int64_t originOffsetX,
                            int64_t originOffsetY)
{
    return {float(int64_t{zone.zoneX} * 64 * 65536 + originOffsetX) / 65536.0f,
            float(int64_t{zone.zoneY} * 64 * 65536 + originOffsetY) / 65536.0f, float(slab.baseHeight)};
}

quoral::Matrix slabWorldMatrix(const zarn::Zone& zone, const ChunkBuffer& slab, int64_t originOffsetX,
                               int64_t originOffsetY)
{
    const quoral::Vector3f o = slabOrigin(zone, slab, originOffsetX, originOffsetY);
    quoral::Matrix m;
    m.translate(o.x, o.y, o.z);
    return m;
}

} // namespace

void Renderer::drawTerrain(const quoral::Vector4f& front, const quoral::Vector4f& back,
                           const quoral::Vector3f& direction, const quoral::Vector4f& ambient)
{
    Graphics* graphics = graphicsOf(*world);
    setRenderMode(0);
    setWhite(0);
    const quoral::Vector3f eye = eyeOf(viewMatrix);
    prepareOcclusion();
    for (zarn::Zone* zone : visibleZones) {
        if (!isMeshed(zone) || isZoneHidden(*zone->chunk))
            continue;
        Chunk& chunk = *zone->chunk;
        setPointLights(chunk.lightPositions, chunk.lightColours);
        for (ChunkBuffer* slab : chunk.buffers) {
            const quoral::Matrix m = slabWorldMatrix(*zone, *slab, originOffsetX, originOffsetY);
            for (int32_t list : {0, 4, 5}) {
                if (!slab->indexBuffers[list])
                    continue;
                setWorldMatrix(m);
                const bool drawn = list == 0
                    ? drawSolidFaces(graphics, *slab, chunk, eye, frustumPlanes, occlusion, originOffsetX,
                                     originOffsetY, slabOrigin(*zone, *slab, originOffsetX, originOffsetY))
                    : drawList(graphics, *slab, list);
                if (drawn)
                    afterDraw();
            }
            if (slab->indexBuffers[lavaList]) {
                setLight({1, 1, 0.5f, 1}, {0.5f, 0.3f, 0, 1}, {0, 0, 1}, {0.4f, 0.4f, 0.4f, 1});
                setWorldMatrix(m);
                if (drawList(graphics, *slab, lavaList))
                    afterDraw();
                setLight(front, back, direction, ambient);
            }
        }
    }
}

void Renderer::drawWater()
{
    Graphics* graphics = graphicsOf(*world);
    setRenderMode(5);
    setWhite(0);
    setGlow(0);
    setMaterialColor(materialColour);
    clearPointLights();
    setAlpha(1);
    auto eachWaterSlab = [&](auto&& draw) {
        for (zarn::Zone* zone : visibleZones)
            if (isMeshed(zone) && !isZoneHidden(*zone->chunk))
                for (ChunkBuffer* slab : zone->chunk->buffers)
                    if (slab->indexBuffers[waterList])
                        draw(*zone, *slab, waterListOf(*zone->chunk, *slab));
    };
    // The depth of the nearest surface first, so that the blended pass
    // shows only it, unless no pixel can be given two surfaces: from an eye
    // out of the water, over water whose every face is a top.
    bool depthFirst = !leaveOutHidden ||
        world->getBlockAt(cameraPosition.x, cameraPosition.y, cameraPosition.z).type != zarn::BlockType::empty;
    eachWaterSlab([&](const zarn::Zone&, const ChunkBuffer& slab, int32_t) {
        depthFirst = depthFirst || !slab.waterTopsOnly;
    });
    if (depthFirst)
        eachWaterSlab([&](const zarn::Zone& zone, const ChunkBuffer& slab, int32_t list) {
            setWorldMatrix(slabWorldMatrix(zone, slab, originOffsetX, originOffsetY));
            drawList(graphics, slab, list);
        });
    setRenderMode(9);
    setViewMatrix(viewMatrix);
    setProjectionMatrix(projectionMatrix);
    eachWaterSlab([&](const zarn::Zone& zone, const ChunkBuffer& slab, int32_t list) {
        setPointLights(zone.chunk->lightPositions, zone.chunk->lightColours);
        setWorldMatrix(slabWorldMatrix(zone, slab, originOffsetX, originOffsetY));
        drawList(graphics, slab, list);
    });
    setAlpha(1);
}

void Renderer::drawParticles(const std::vector<zarn::Particle>& particles)
{
    setRenderMode(2);
    setWhite(0);
    for (const zarn::Particle& p : particles) {
        // A lifetime of 0 or less counts as over: nothing divides by it.
        if (scalesWithLife(p.kind) && p.lifetime <= 0)
            continue;
        if (!isSphereVisible(p.position, p.size, detailDistance))
            continue;
        const bool lit = isWorldLit(p.kind);
        const float l = lit ? float(world->getLightAt(p.position.x, p.position.y, p.position.z, 0)) / 255.0f : 1.0f;
        const quoral::Vector4f& m = materialColour;
        quoral::Vector4f colour(p.colour.x * m.x, p.colour.y * m.y, p.colour.z * m.z,
                                p.colour.w * m.w * std::max(0.2f, l));
        if (!lit)
            colour.w = 1.0f;
        int32_t slot = unitBoxSlot;
        float k = 1.0f, shininess = 0.0f;
        const float lifeLeft = scalesWithLife(p.kind) ? 1.0f - float(p.age) / float(p.lifetime) : 1.0f;
        if (p.kind == 7) {
            slot = noteSlot;
            k = lifeLeft * 0.03f;
            shininess = 1.0f;
        } else if (p.kind == 8) {
            k = lifeLeft;
        }
        zarn::Sprite* model = world->spriteManager ? world->spriteManager->getSprite(slot) : nullptr;
        if (!model)
            continue;
        setMaterialColor(colour);
        setGlow(lit ? 0.0f : 1.0f);
        setShininess(shininess);
        quoral::Matrix w;
        w.translate(float(p.position.x + originOffsetX) / 65536.0f, float(p.position.y + originOffsetY) / 65536.0f,
                    float(p.position.z) / 65536.0f);
        w.rotate(p.rotation.z, 0, 0, 1);
        w.rotate(p.rotation.y, 0, 1, 0);
        w.rotate(p.rotation.x, 1, 0, 0);
        const float s = k * p.size;
        if (s != 1.0f)
            w.scale(s, s, s);
        w.multiply(p.matrix);
        w.translate(-float(model->getSizeX()) / 2.0f, -float(model->getSizeY()) / 2.0f,
                    -float(model->getSizeZ()) / 2.0f);
        setWorldMatrix(w);
        model->draw();
    }
}

} // namespace gfx
