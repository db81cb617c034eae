/*
 * Encodes messages with the builders of net/payloads.h, pairs each with its sender byte and joins
 * them into three sequences for a client. The first runs from a join through a creature update,
 * clocks, events and chat; the others bring in invites, a version mismatch and leaving.
 */
#include "fuzz/seeds/seed_items.h"
#include "fuzz/seeds/seed_registry.h"
#include "fuzz/seeds/sent_messages.h"
#include "net/payloads.h"

// Who sent a message: 0 the own host, 1 the host played on, 2 another friend; bit 7 a frame after.

FUZZ_SEEDS(client_messages)
{
    using namespace zarn;
    EntityData state;
    state.kind = 3;
    state.itemInUse = fuzz::seedItems()[0];
    WorldUpdate events;
    HitRecord hit;
    hit.attackerId = 5;
    hit.targetId = 2;
    events.hits.push_back(hit);
    // 0x81 is 0x80 | 1, the host played on with the frame bit set.
    return {
        fuzz::sentMessages({{1, joinAcceptedMessage(2)}, {1, creatureUpdateMessage(5, EntityData{}, state, true)},
              {1, messageOf(MessageCreatureListEnd)}, {1, worldClockMessage(3, 1000.0f)},
              {0x81, worldUpdateMessage(events)}, {1, chatMessage(5, u"hello")}, {0x81, worldClockMessage(4, 0.0f)}}),
        fuzz::sentMessages({{2, inviteMessage()}, {2, inviteMessage()}, {2, creatureUpdateMessage(6, EntityData{}, state, true)},
              {0x82, versionMismatchMessage()}, {2, messageOf(MessageLeave)}}),
        fuzz::sentMessages({{1, creatureUpdateMessage(5, EntityData{}, state, true)}, {0x81, messageOf(MessageLeave)},
              {0, joinAcceptedMessage(1)}, {0x80, messageOf(MessageCreatureListEnd)}}),
    };
}
