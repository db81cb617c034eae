#pragma once

namespace gfx {

// Lets zones and creatures own their render chunk and drawer from now on.
// Called once at start-up by programs that draw, before any zone or creature
// exists; headless programs never call it.
void installRenderAttachments();

} // namespace gfx
