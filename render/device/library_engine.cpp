/*
 * Holds the installed engine draw function, null until the first install.
 */
#include "render/device/library_engine.h"

namespace gfx {

namespace {
EngineRender installed = nullptr;
}

void installEngineRender(EngineRender render) { installed = render; }

EngineRender engineRender() { return installed; }

} // namespace gfx
