#include "core/math/floor_divide.h"
#include "core/math/position_units.h"
#include "render/device/graphics.h"
#include "render/frame/culling.h"
#include "render/frame/solid_face_runs.h"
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
#include <utility>
#include <vector>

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

// Runs of list 0. False when nothing was drawn.
bool drawRuns(Graphics* graphics, const ChunkBuffer& slab, const std::vector<SolidFaceRuns::Run>& runs)
{
    if (runs.empty() || !graphics || !slab.vertexBuffer->bind() || !slab.indexBuffers[0]->bind())
        return false;
    graphics->drawIndexedRuns(int32_t(slab.vertexCount), runs);
    return true;
}

// Whether the slab's solid list is drawn with the zone's point lights: its
// groups they may reach, or the whole list.
bool drawsSolidLit(const ChunkBuffer& slab, const SolidFaceRuns& solid)
{
    return slab.indexBuffers[0] && (solid.whole || !solid.litRuns.empty());
}

// Whether the zone has anything to draw with its point lights: solid groups
// they may reach, slabs drawn whole, the other lists.
bool mayDrawLit(const Chunk& chunk, const ZoneVisibility& seen)
{
    auto runs = seen.slabs.begin();
    for (const ChunkBuffer* slab : chunk.buffers) {
        if (drawsSolidLit(*slab, *runs++))
            return true;
        for (int32_t list : {lavaList, 4, 5})
            if (slab->indexBuffers[list])
                return true;
    }
    return false;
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
    prepareOcclusion();
    const size_t near = nearZoneCount;
    if (near > 0) {
        // Answered before the workers go on to the farther occluders,
        // which change the picture the answers read.
        startTerrainVisibility(0, near);
        endTerrainVisibility();
        farOccluderDrawing.start(occlusion, farOccluderList, workers());
        for (size_t z = 0; z < near; ++z)
            drawTerrainZone(graphics, z, front, back, direction, ambient);
        farOccluderDrawing.finish();
    }
    startTerrainVisibility(near, visibleZones.size());
    for (size_t z = near; z < visibleZones.size(); ++z)
        drawTerrainZone(graphics, z, front, back, direction, ambient);
    endTerrainVisibility();
}

void Renderer::drawTerrainZone(Graphics* graphics, size_t z, const quoral::Vector4f& front,
                               const quoral::Vector4f& back, const quoral::Vector3f& direction,
                               const quoral::Vector4f& ambient)
{
    const ZoneVisibility& seen = zoneVisibility(z);
    if (seen.hidden)
        return;
    const zarn::Zone* zone = visibleZones[z];
    Chunk& chunk = *zone->chunk;
    // The solid groups no light reaches first, without the zone's lights;
    // then what they may reach.
    bool lightsOff = false;
    auto runs = seen.slabs.begin();
    for (ChunkBuffer* slab : chunk.buffers) {
        const SolidFaceRuns& solid = *runs++;
        if (!slab->indexBuffers[0] || solid.whole || solid.runs.empty())
            continue;
        if (!std::exchange(lightsOff, true))
            clearPointLights();
        setWorldMatrix(slabWorldMatrix(*zone, *slab, originOffsetX, originOffsetY));
        if (drawRuns(graphics, *slab, solid.runs))
            afterDraw();
    }
    if (!mayDrawLit(chunk, seen))
        return;
    setPointLights(chunk.lightPositions, chunk.lightColours);
    runs = seen.slabs.begin();
    for (ChunkBuffer* slab : chunk.buffers) {
        const SolidFaceRuns& solid = *runs++;
        const quoral::Matrix m = slabWorldMatrix(*zone, *slab, originOffsetX, originOffsetY);
        for (int32_t list : {0, 4, 5}) {
            if (list == 0 ? !drawsSolidLit(*slab, solid) : !slab->indexBuffers[list])
                continue;
            setWorldMatrix(m);
            const bool drawn = list != 0 || solid.whole ? drawList(graphics, *slab, list)
                                                        : drawRuns(graphics, *slab, solid.litRuns);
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

void Renderer::drawWater()
{
    Graphics* graphics = graphicsOf(*world);
    setRenderMode(5);
    setWhite(0);
    setGlow(0);
    setMaterialColor(materialColour);
    clearPointLights();
    setAlpha(1);
    // The zones are asked of the occlusion picture once, for every pass.
    std::vector<const zarn::Zone*> shown;
    for (const zarn::Zone* zone : visibleZones)
        if (isMeshed(zone) && !isZoneHidden(*zone->chunk))
            shown.push_back(zone);
    auto eachWaterSlab = [&](auto&& draw) {
        for (const zarn::Zone* zone : shown)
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
        w.translate(zarn::fixedToFloat(p.position.x + originOffsetX), zarn::fixedToFloat(p.position.y + originOffsetY),
                    zarn::fixedToFloat(p.position.z));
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
