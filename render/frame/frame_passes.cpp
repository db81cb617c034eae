#include "render/creatures/creature_drawer.h"
#include "render/creatures/creature_pose.h"
#include "render/map/world_map.h"
#include "render/renderer/renderer.h"

#include <algorithm>
#include <cmath>

// The passes of the frame that other parts of the renderer fill in: each
// does here what exists of it so far, and the frame calls every one of them
// at its place.
namespace gfx {

// The world map over the finished world, through its own camera and in a
// fixed light. The map thread may be adding or pruning tiles meanwhile, so
// the tile lock is held from the collection to the last draw.
void Renderer::drawMapOverlay(const zarn::WorldPosition& centre, int32_t zoomPower, const quoral::Vector2f& anchor,
                              float scale, bool compact)
{
    if (!worldMap)
        return;
    std::lock_guard tiles(*worldMap);
    setRenderMode(0);
    // Never flatter than 120 degrees from level.
    const quoral::Vector3f angles(std::min(-cameraAngles.x, -120.0f), 0.0f, -cameraAngles.z);
    worldMap->draw(mapList, centre, int32_t(float(screenWidth) * anchor.x), int32_t(float(screenHeight) * anchor.y),
                   screenWidth, screenHeight, angles, zoomPower, scale, compact);
    setMaterialColor(quoral::Vector4f(1, 1, 1, 1));
    setLight(quoral::Vector4f(0.75f, 0.7f, 0.3f, 1), quoral::Vector4f(0.5f, 0.5f, 0.5f, 1),
             quoral::Vector3f(0.2f / std::sqrt(1.29f), 0.5f / std::sqrt(1.29f), 1.0f / std::sqrt(1.29f)),
             quoral::Vector4f(0.25f, 0.3f, 0.7f, 1));
    clearPointLights();
    setFogDistance(20000.0f);
    setViewMatrix(worldMap->viewMatrix);
    setProjectionMatrix(worldMap->projectionMatrix);
    if (compact && layKeptMapPicture())
        return;
    // Every mode these lists are drawn in culls back faces: the faces
    // turned away from the map's eye, the tiles' undersides among them, are
    // left out before they cost the rasterizer anything.
    drawDrawList(mapList, passFacingMapEye);
    drawTranslucentList(mapList, passFacingMapEye);
    if (compact)
        finishMapPicture();
}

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
