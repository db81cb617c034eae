#include "render/creatures/creature_drawer.h"
#include "render/creatures/creature_pose.h"
#include "render/renderer/renderer.h"
#include "render/zones/chunk.h"
#include "world/world.h"
#include "world/zone.h"

#include <algorithm>

// The passes of the frame that other parts of the renderer fill in: each
// does here what exists of it so far, and the frame calls every one of them
// at its place.
namespace gfx {

namespace {

void clearLightSlots(Chunk& chunk)
{
    chunk.lightCount = 0;
    std::fill(std::begin(chunk.lightPositions), std::end(chunk.lightPositions), quoral::Vector4f());
    std::fill(std::begin(chunk.lightColours), std::end(chunk.lightColours), quoral::Vector4f());
}

float squaredBlocks(const zarn::WorldPosition& a, const zarn::WorldPosition& b)
{
    auto axis = [](int64_t d) { return float(d) * (1.0f / 65536.0f); };
    const float dx = axis(a.x - b.x), dy = axis(a.y - b.y), dz = axis(a.z - b.z);
    return dx * dx + dy * dy + dz * dz;
}

} // namespace

// The zones around the camera: every meshed one gets its light slots
// emptied for this frame's lights, those in view join visibleZones nearest
// first. Decorations, objects, creatures, items and projectiles are not
// collected yet.
void Renderer::collectScene(const zarn::ZoneObjectRef&)
{
    const int32_t zx = zarn::fixedToZone(cameraPosition.x);
    const int32_t zy = zarn::fixedToZone(cameraPosition.y);
    // The frame holds the main lock, under which the zone map is read.
    for (int32_t x = zx - zoneRadius; x <= zx + zoneRadius; ++x)
        for (int32_t y = zy - zoneRadius; y <= zy + zoneRadius; ++y) {
            zarn::Zone* zone = world->findZone(x, y);
            if (!zone || !zone->chunk || zone->chunk->buffers.empty())
                continue;
            Chunk& chunk = *zone->chunk;
            clearLightSlots(chunk);
            if (!isBoxVisible(chunk.boundsMin, chunk.boundsMax, viewDistance + 64.0f))
                continue;
            chunk.cameraDistanceSq = squaredBlocks(chunk.centre, cameraPosition);
            visibleZones.push_back(zone);
        }
    std::sort(visibleZones.begin(), visibleZones.end(), [](const zarn::Zone* a, const zarn::Zone* b) {
        return a->chunk->cameraDistanceSq < b->chunk->cameraDistanceSq;
    });
    std::sort(billboards.begin(), billboards.end(),
              [](const Billboard& a, const Billboard& b) { return a.cameraDistanceSq > b.cameraDistanceSq; });
}

// No world light reaches the zones yet: their slots stay as the scene
// collection emptied them.
void Renderer::gatherLights(const std::vector<zarn::GameLight>&) {}

// The effect lists are not drawn as models yet.
void Renderer::drawModels() {}

// No clouds yet; the render mode the pass ends in is what the stars use.
void Renderer::drawClouds(const quoral::Vector4f&, const quoral::Vector4f&, const quoral::Vector3f&,
                          const quoral::Vector4f&)
{
    setRenderMode(10);
}

// The world map is not drawn over the frame yet.
void Renderer::drawMapOverlay(const zarn::WorldPosition&, int32_t, const quoral::Vector2f&, float, bool) {}

// At the base matrix's origin, in full colour, with nothing ridden.
void Renderer::drawCreatureOnScreen(zarn::Creature& creature)
{
    if (!creature.drawer || !world || !world->spriteManager)
        return;
    const int64_t noOffset = 0;
    creature.drawer->draw(screenList, *world->spriteManager, elapsedMs, quoral::Vector4f(1, 1, 1, 1), 1.0f,
                          &noOffset, &noOffset, nullptr, zarn::displayOf(creature));
}

} // namespace gfx
