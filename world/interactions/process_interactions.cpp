#include "world/world.h"

#include "world/interactions/interaction_handlers.h"

namespace zarn {

void World::processInteractions(Creature& creature, float)
{
    if (replica)
        return; // the queue waits for the network
    // A player of this world other than its own is a peer: the host checks
    // what it asks for against its creature here. Everything the world
    // itself queued (its own player, the creatures it drives, the skills it
    // simulates) is carried out as it is.
    const bool fromPeer = creature.entity.kind == creature_kind::kPlayer && &creature != localPlayer;
    // A handler may add creatures to the world, never to this queue; take
    // the queue first so that nothing it adds is lost or carried twice.
    std::list<Interaction> queue;
    queue.swap(creature.interactions);
    for (const Interaction& request : queue) {
        if (fromPeer && !interactions::admitPeerRequest(*this, creature, request))
            continue;
        switch (request.kind) {
        case Interaction::useItem: interactions::useItem(*this, creature, request); break;
        case Interaction::useTool: interactions::useTool(*this, creature, request); break;
        case Interaction::talk: interactions::talk(*this, creature, request); break;
        case Interaction::useObject: interactions::useObject(*this, creature, request); break;
        case Interaction::pickUp: interactions::pickUp(*this, creature, request); break;
        case Interaction::throwItem: interactions::throwItem(*this, creature, request); break;
        case Interaction::callPet: interactions::callPet(*this, creature); break;
        case Interaction::shadowClones: interactions::shadowClone(*this, creature); break;
        case Interaction::waterBubble: interactions::waterBubble(*this, creature); break;
        case Interaction::heroicShout: interactions::heroicShout(*this, creature); break;
        default: break; // 4, 6, 9 and unknown kinds do nothing
        }
    }
}

} // namespace zarn
