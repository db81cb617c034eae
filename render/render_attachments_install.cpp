/*
 * Registers the callbacks that create and delete render chunks and creature drawers. Each destroy
 * callback must be given a pointer from its matching create callback, since they pair new with
 * delete.
 */
#include "render/render_attachments_install.h"

#include "render/creatures/creature_drawer.h"
#include "render/zones/chunk.h"
#include "core/records/render_attachments.h"

namespace gfx {

void installRenderAttachments()
{
    zarn::RenderAttachments& attachments = zarn::renderAttachments();
    attachments.createChunk = [](zarn::Zone&) { return new Chunk; };
    attachments.destroyChunk = [](Chunk* chunk) { delete chunk; };
    attachments.createDrawer = [](zarn::Creature& creature) { return new zarn::CreatureDrawer(creature); };
    attachments.destroyDrawer = [](zarn::CreatureDrawer* drawer) { delete drawer; };
}

} // namespace gfx
