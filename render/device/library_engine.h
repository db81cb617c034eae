#pragma once

#include <cstdint>

namespace quoral {
class Engine;
}

namespace gfx {

// How the renderer reaches the scene library's engine without depending on
// it: the library's own frame draw (begin frame, its node tree drawn with the
// flags, end frame) on the shared device context, returning its first
// per-frame counter. The library installs it when it starts; until then the
// renderer draws no widgets. Set once at start-up on the main thread.
using EngineRender = int32_t (*)(quoral::Engine& engine, int32_t flags);

void installEngineRender(EngineRender render);
EngineRender engineRender();

} // namespace gfx
