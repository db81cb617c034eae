// Messages from two players to a host, dispatched as its tick does. Each
// message is a 2-byte length, a byte that picks the sender (the first or
// the second friend, a stranger, or the local client through the queue;
// with bit 7 set a tick follows the message) and the message bytes.
#include "fuzz/fuzz_check.h"
#include "fuzz/promises.h"
#include "net/host.h"
#include "net/messages.h"
#include "platform/online/memory_transport.h"

#include <set>

namespace {

constexpr platform::PeerId hostId = 1000;
constexpr platform::PeerId senders[] = {2001, 2002, 3001};
constexpr size_t maxMessages = 32;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    platform::MemoryNetwork network;
    auto hostTransport = network.join(hostId, "Host");
    hostTransport->setFriends({senders[0], senders[1]});
    std::vector<std::shared_ptr<platform::MemoryTransport>> peers;
    for (platform::PeerId id : senders) {
        peers.push_back(network.join(id, "Peer"));
        hostTransport->acceptSession(id);
    }
    // No save folder: the host's world keeps nothing on disk; no zone thread,
    // so every run is the same.
    zarn::Host host(nullptr, *hostTransport, "/nonexistent-fuzz-folder", false);

    size_t at = 0;
    for (size_t n = 0; n < maxMessages && at + 3 <= size; ++n) {
        const size_t length = std::min<size_t>(data[at] | (data[at + 1] << 8), size - at - 3);
        const uint8_t who = data[at + 2] % 4;
        const bool tickAfter = (data[at + 2] & 0x80) != 0;
        const uint8_t* bytes = data + at + 3;
        at += 3 + length;
        if (who == 3) {
            host.enqueueLocalMessage(hostId, zarn::ByteBuffer(std::vector<uint8_t>(bytes, bytes + length)));
        } else if (length > 0) {
            peers[who]->sendPacket(hostId, bytes, static_cast<uint32_t>(length), zarn::clientChannel);
        }
        if (tickAfter)
            host.update(16);
    }
    host.update(16);

    std::lock_guard lock(host.connectionsLock);
    std::set<int64_t> ids;
    for (const auto& [peer, connection] : host.connections) {
        FUZZ_CHECK(peer != senders[2]);
        FUZZ_CHECK(connection->creatureId >= 1 && connection->creatureId <= zarn::Host::maxPlayers);
        FUZZ_CHECK(ids.insert(connection->creatureId).second);
        FUZZ_CHECK(connection->requestedZones.size() <= zarn::Host::maxQueuedZoneRequests);
        FUZZ_CHECK(std::set<int64_t>(connection->requestedZones.begin(), connection->requestedZones.end()).size()
                   == connection->requestedZones.size());
        for (const zarn::ChatMessage& line : connection->pendingChat)
            FUZZ_CHECK(!line.text.empty() && line.text.size() <= static_cast<size_t>(zarn::maxChatLength));
        std::lock_guard worldLock(host.world.mainMutex());
        if (const zarn::Creature* c = host.world.getCreature(connection->creatureId)) {
            fuzz::checkEntity(c->entity);
            FUZZ_CHECK(c->entity.kind == zarn::creature_kind::kPlayer);
            FUZZ_CHECK(c->carrierId() == 0 && c->linkId() == 0);
            FUZZ_CHECK(c->accountId() == static_cast<int64_t>(peer));
            for (const zarn::Interaction& request : c->interactions)
                fuzz::checkItem(request.item);
        }
    }
    FUZZ_CHECK(host.world.creatures.size() <= static_cast<size_t>(zarn::Host::maxPlayers));
    return 0;
}
