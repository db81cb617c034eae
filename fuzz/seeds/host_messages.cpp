#include "fuzz/seeds/seed_items.h"
#include "fuzz/seeds/seed_registry.h"
#include "net/payloads.h"

namespace {

struct Sent {
    uint8_t who; // 0, 1 friends; 2 a stranger; 3 the local client
    zarn::ByteBuffer message;
};

std::vector<uint8_t> seed(std::initializer_list<Sent> messages)
{
    std::vector<uint8_t> bytes;
    for (const Sent& s : messages) {
        const auto length = static_cast<uint16_t>(s.message.size());
        bytes.push_back(static_cast<uint8_t>(length));
        bytes.push_back(static_cast<uint8_t>(length >> 8));
        bytes.push_back(s.who);
        bytes.insert(bytes.end(), s.message.data.begin(), s.message.data.end());
    }
    return bytes;
}

} // namespace

FUZZ_SEEDS(host_messages)
{
    using namespace zarn;
    EntityData state;
    state.kind = 0;
    state.linkedCreatureId = 2;
    state.itemInUse = fuzz::seedItems()[0];
    HitRecord hit;
    hit.attackerId = 1;
    hit.targetId = 2;
    hit.damage = 10.0f;
    Interaction request;
    request.kind = Interaction::pickUp;
    return {
        seed({{0, messageOf(MessageJoin)}, {1, messageOf(MessageJoin)}, {2, messageOf(MessageJoin)},
              {3, messageOf(MessageJoin)}}),
        seed({{0, messageOf(MessageJoin)}, {0, creatureUpdateMessage(1, EntityData{}, state, true)},
              {0, interactionMessage(request)}, {0, hitMessage(hit)}, {0, chatRequestMessage(u"hi")},
              {0, zoneRequestMessage(1, 2)}, {0, messageOf(MessageLeave)}}),
        seed({{0, messageOf(MessageJoin)}, {0, inventoryMessage(Inventory{})},
              {0, creatureUpdateMessage(1, EntityData{}, state, true)}, {0, hitMessage(hit)}}),
        seed({{1, messageOf(MessageJoin)}, {1, messageOf(MessageJoin)},
              {1, creatureUpdateMessage(2, EntityData{}, state, true)}, {2, versionMismatchMessage()}}),
    };
}
