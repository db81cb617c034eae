/*
 * Answers whether boxes and spheres are in view and eases the view distance, from the camera state
 * the renderer holds. The visibility tests bundle position, origin offsets and stored frustum
 * planes into a CameraView and pass it to the free functions of the same names. The planes are not
 * derived on demand, so updateFrustumPlanes has to run after either matrix changes and before the
 * tests.
 */
#include "core/math/floor_divide.h"
#include "core/math/position_units.h"
#include "core/records/creature.h"
#include "core/rules/action_ids.h"
#include "core/rules/status_effect_types.h"
#include "render/frame/culling.h"
#include "render/renderer/renderer.h"
#include "world/world.h"

namespace gfx {

namespace {

CameraView cameraOf(const Renderer& r)
{
    CameraView c;
    c.position = r.cameraPosition;
    c.originOffsetX = r.originOffsetX;
    c.originOffsetY = r.originOffsetY;
    c.planes = r.frustumPlanes;
    return c;
}

} // namespace

void Renderer::updateFrustumPlanes()
{
    frustumPlanes = gfx::frustumPlanes(projectionMatrix, viewMatrix);
}

bool Renderer::isBoxVisible(const zarn::WorldPosition& lo, const zarn::WorldPosition& hi, float distance) const
{
    return gfx::isBoxVisible(cameraOf(*this), lo, hi, distance);
}

bool Renderer::isSphereVisible(const zarn::WorldPosition& p, float radius, float distance) const
{
    return gfx::isSphereVisible(cameraOf(*this), p, radius, distance);
}

float Renderer::distanceFade(const zarn::WorldPosition& p, float range) const
{
    return gfx::distanceFade(cameraPosition, p, range);
}

void Renderer::updateViewDistance(float elapsed)
{
    // Cleared on each call, so a tint does not outlast the block that gave it or the loss of the
    // local player.
    caveTint = quoral::Vector4f(0, 0, 0, 0);
    const float target = viewDistanceTarget(*world, cameraOf(*this), zoneRadius);
    const zarn::Creature* player = world->localPlayer;
    bool tinted = false, blurred = false, flying = false;
    if (player) {
        const zarn::WorldPosition& p = player->entity.position;
        const zarn::Block here = world->getBlockAt(p.x, p.y, p.z);
        if (here.hasFlag(0x20) && here.hasFlag(0x02)) {
            const quoral::Vector3f tint = world->groundTint(zarn::fixedTruncatedToBlock(p.x), zarn::fixedTruncatedToBlock(p.y));
            caveTint = quoral::Vector4f(tint.x / 255.0f, tint.y / 255.0f, tint.z / 255.0f, 0.0f);
            // A tint of all zeros counts as none, even where both flags are set.
            tinted = tint.x != 0 || tint.y != 0 || tint.z != 0;
        }
        blurred = player->findStatusEffect(zarn::effectSpiritSight) != nullptr;
        flying = player->entity.action == zarn::actionFlightToPoint && player->entity.actionTime > 1000.0f;
    }
    // The old distance is an input to the new one, so a second call with the same elapsed time
    // would apply that step twice.
    viewDistance = nextViewDistance(viewDistance, target, elapsed, flying, tinted || blurred);
}

} // namespace gfx
