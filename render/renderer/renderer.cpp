#include "render/renderer/renderer.h"

#include "render/frame/culling.h"
#include "render/frame/worker_pool.h"
#include "render/lights/light_reach.h"
#include "render/map/world_map.h"
#include "render/models/sprite.h"
#include "render/zones/chunk.h"
#include "world/world.h"
#include "world/zone.h"

#include <cmath>

namespace gfx {

static_assert(DrawableModel<zarn::Sprite>, "the game's lists draw its voxel models");

Renderer::Renderer(zarn::World* world, zarn::WorldMap* worldMap) : world(world), worldMap(worldMap) {}

Renderer::~Renderer() = default;

void Renderer::clearPointLights()
{
    const quoral::Vector4f off[16] = {};
    setPointLights(off, off);
}

void Renderer::setZonePointLights(const quoral::Matrix& matrix, const quoral::Vector3f& size)
{
    const quoral::Vector3f p = matrix.transformPoint({size.x * 0.5f, size.y * 0.5f, size.z * 0.5f});
    // Render space back to absolute fixed point; the offsets wrap rather
    // than overflow for a point far outside the world.
    const auto absolute = [](float renderCoordinate, int64_t offset) {
        return int64_t(uint64_t(zarn::fixedFromFloat(renderCoordinate)) - uint64_t(offset));
    };
    const int32_t zx = zarn::fixedToZone(absolute(p.x, originOffsetX));
    const int32_t zy = zarn::fixedToZone(absolute(p.y, originOffsetY));
    if (!world) {
        clearPointLights();
        return;
    }
    // The frame holds the world's main lock, which every change of the zone
    // map takes as well, so the map is read without the zone lock: taking it
    // here, inside the main lock, would invert the order in which a zone
    // being inserted takes the two.
    const zarn::ZoneMap& zones = world->zoneStore().zones;
    const auto found = zones.find(zarn::zoneKey(zx, zy));
    const zarn::Zone* zone = found == zones.end() ? nullptr : found->second;
    if (!zone || !zone->chunk) {
        clearPointLights();
        return;
    }
    // A model no light of its zone reaches is drawn without them, which
    // would add exactly nothing to its corners at a cost for every one.
    const auto reached = [&] {
        float lo[3], hi[3];
        modelBox(matrix, size, lo, hi);
        return mayAnyLightBox(zone->chunk->lightPositions, lo, hi);
    };
    if (leaveOutHidden && !reached())
        clearPointLights();
    else
        setPointLights(zone->chunk->lightPositions, zone->chunk->lightColours);
}

void Renderer::placeOnScreen(const DrawInstance& instance)
{
    const float w = float(screenWidth), h = float(screenHeight);
    quoral::Matrix projection;
    projection.m[12] = 2.0f * (instance.screenX - w / 2.0f) / w;
    projection.m[13] = -2.0f * (instance.screenY - h / 2.0f) / h;
    projection.m[14] = -0.5f;
    projection.multiply(projectionMatrix);
    setProjectionMatrix(projection);
}

quoral::Vector3f Renderer::passEye(int32_t passFlags) const
{
    const quoral::Vector3f everyFace(std::nanf(""), std::nanf(""), std::nanf(""));
    if ((passFlags & passOnScreen) || !leaveOutFacesTurnedAway)
        return everyFace;
    if (passFlags & passFacingEye)
        return pointMappedTo(viewMatrix, quoral::Vector3f(0, 0, 0));
    if ((passFlags & passFacingMapEye) && worldMap)
        return pointMappedTo(worldMap->viewMatrix, quoral::Vector3f(0, 0, 0));
    return everyFace;
}

void Renderer::setInstanceValues(const DrawInstance& instance)
{
    setMaterialColor(instance.colour);
    setShininess(instance.shininess);
    setGlow(instance.glow);
    setAlpha(instance.alpha);
    setWhite(instance.white);
    setDepthOffset(instance.depthOffset);
}

} // namespace gfx
