#include "fuzz/seeds/seed_items.h"
#include "fuzz/seeds/seed_registry.h"
#include "net/payloads.h"

namespace {

struct ClientSent {
    uint8_t who; // 0 the own host, 1 the host played on, 2 another friend; bit 7 a frame after
    zarn::ByteBuffer message;
};

std::vector<uint8_t> clientSeed(std::initializer_list<ClientSent> messages)
{
    std::vector<uint8_t> bytes;
    for (const ClientSent& s : messages) {
        const auto length = static_cast<uint16_t>(s.message.size());
        bytes.push_back(static_cast<uint8_t>(length));
        bytes.push_back(static_cast<uint8_t>(length >> 8));
        bytes.push_back(s.who);
        bytes.insert(bytes.end(), s.message.data.begin(), s.message.data.end());
    }
    return bytes;
}

} // namespace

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
    return {
        clientSeed({{1, joinAcceptedMessage(2)}, {1, creatureUpdateMessage(5, EntityData{}, state, true)},
              {1, messageOf(MessageCreatureListEnd)}, {1, worldClockMessage(3, 1000.0f)},
              {0x81, worldUpdateMessage(events)}, {1, chatMessage(5, u"hello")}, {0x81, worldClockMessage(4, 0.0f)}}),
        clientSeed({{2, inviteMessage()}, {2, inviteMessage()}, {2, creatureUpdateMessage(6, EntityData{}, state, true)},
              {0x82, versionMismatchMessage()}, {2, messageOf(MessageLeave)}}),
        clientSeed({{1, creatureUpdateMessage(5, EntityData{}, state, true)}, {0x81, messageOf(MessageLeave)},
              {0, joinAcceptedMessage(1)}, {0x80, messageOf(MessageCreatureListEnd)}}),
    };
}
