#include "render/renderer/renderer.h"

namespace gfx {

// The world keeps no projectiles yet.
void Renderer::collectProjectiles() {}

} // namespace gfx
