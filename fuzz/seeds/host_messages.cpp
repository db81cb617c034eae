/*
 * Builds four message sequences for a host, each message paired with its sender's number. They
 * hold a join from each of the four senders, a friend's session from joining to leaving, a hit
 * after an empty inventory and a creature state, and a friend who joins twice while a stranger
 * sends a version mismatch.
 */
#include "fuzz/seeds/seed_items.h"
#include "fuzz/seeds/seed_registry.h"
#include "fuzz/seeds/sent_messages.h"
#include "net/payloads.h"

// Who sent a message: 0, 1 friends; 2 a stranger; 3 the local client.

FUZZ_SEEDS(host_messages)
{
    using namespace zarn;
    EntityData state;
    state.kind = 0;
    state.linkedCreatureId = 2;
    state.itemInUse = fuzz::seedItems()[0];
    HitRecord hit;
    // Creature 1 is the one whose state sender 0 sends below, and 2 the one it links to.
    hit.attackerId = 1;
    hit.targetId = 2;
    hit.damage = 10.0f;
    Interaction request;
    request.kind = Interaction::pickUp;
    return {
        fuzz::sentMessages({{0, messageOf(MessageJoin)}, {1, messageOf(MessageJoin)}, {2, messageOf(MessageJoin)},
              {3, messageOf(MessageJoin)}}),
        fuzz::sentMessages({{0, messageOf(MessageJoin)}, {0, creatureUpdateMessage(1, EntityData{}, state, true)},
              {0, interactionMessage(request)}, {0, hitMessage(hit)}, {0, chatRequestMessage(u"hi")},
              {0, zoneRequestMessage(1, 2)}, {0, messageOf(MessageLeave)}}),
        fuzz::sentMessages({{0, messageOf(MessageJoin)}, {0, inventoryMessage(Inventory{})},
              {0, creatureUpdateMessage(1, EntityData{}, state, true)}, {0, hitMessage(hit)}}),
        fuzz::sentMessages({{1, messageOf(MessageJoin)}, {1, messageOf(MessageJoin)},
              {1, creatureUpdateMessage(2, EntityData{}, state, true)}, {2, versionMismatchMessage()}}),
    };
}
