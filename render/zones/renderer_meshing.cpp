/*
 * Forwards the renderer's zone meshing calls to the free functions of the same names, passing its
 * world.
 */
#include "render/models/sprite_manager.h"
#include "render/renderer/renderer.h"
#include "render/zones/zone_mesher.h"
#include "render/zones/zone_neighbourhood.h"
#include "world/world.h"

namespace gfx {

void Renderer::buildZoneMesh(int32_t zoneX, int32_t zoneY)
{
    // Does nothing until the world has a sprite manager with graphics.
    if (world->spriteManager && world->spriteManager->getGraphics())
        gfx::buildZoneMesh(*world, *world->spriteManager->getGraphics(), zoneX, zoneY);
}

bool Renderer::isZoneNeighbourhoodLoaded(int32_t zoneX, int32_t zoneY) const
{
    return gfx::isZoneNeighbourhoodLoaded(*world, zoneX, zoneY);
}

} // namespace gfx
