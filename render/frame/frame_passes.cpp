#include "render/renderer/renderer.h"

// The passes of the frame that other parts of the renderer fill in: each
// does here what exists of it so far, and the frame calls every one of them
// at its place.
namespace gfx {

// Creatures are not collected into the scene yet.
void Renderer::collectCreatures() {}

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

// Creatures have no posed body yet; the ring keeps the place for one.
void Renderer::drawCreatureOnScreen(zarn::Creature&) {}

} // namespace gfx
