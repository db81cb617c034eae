#include "render/creatures/creature_drawer.h"
#include "render/creatures/creature_pose.h"
#include "render/renderer/renderer.h"

// The passes of the frame that other parts of the renderer fill in: each
// does here what exists of it so far, and the frame calls every one of them
// at its place.
namespace gfx {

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
