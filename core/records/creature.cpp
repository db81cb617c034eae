/*
 * Ties a creature's drawer to its lifetime through optional hooks.
 */
#include "core/records/creature.h"

#include "core/records/render_attachments.h"

namespace zarn {

Creature::Creature(int64_t id) : id(id)
{
    // Members already hold their initial values when the hook receives the creature.
    if (auto create = renderAttachments().createDrawer)
        drawer = create(*this);
}

Creature::~Creature()
{
    player.reset();
    if (drawer != nullptr)
        if (auto destroy = renderAttachments().destroyDrawer)
            destroy(drawer);
}

} // namespace zarn
