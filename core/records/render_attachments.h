#pragma once

// Drawing state that simulation records own without depending on the
// renderer. A zone owns its render chunk and a creature its drawer, but the
// headless simulation library must never need the GPU: the records hold them
// through these forward-declared pointers, and the view library installs the
// factories when it starts. Headless programs leave the factories empty, and
// the records then carry null.
namespace gfx {
class Chunk;
}

namespace zarn {

class Zone;
class Creature;
class CreatureDrawer;

struct RenderAttachments {
    gfx::Chunk* (*createChunk)(Zone& zone) = nullptr;
    void (*destroyChunk)(gfx::Chunk* chunk) = nullptr;
    CreatureDrawer* (*createDrawer)(Creature& creature) = nullptr;
    void (*destroyDrawer)(CreatureDrawer* drawer) = nullptr;
};

// The process-wide factories; set once at start-up, before any zone or
// creature exists, and only read afterwards.
RenderAttachments& renderAttachments();

} // namespace zarn
