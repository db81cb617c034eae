#pragma once
#include "net/client.h"
#include "net/host.h"
#include "net/messages.h"
#include "net/payloads.h"
#include "platform/online/memory_transport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace nettest {

// The ids of the messages waiting in a client's received list, in order.
inline std::vector<int32_t> receivedIds(zarn::Client& client)
{
    std::lock_guard lock(client.receiveLock);
    std::vector<int32_t> ids;
    for (zarn::ReceivedPacket& packet : client.received) {
        int32_t id = -1;
        packet.message->cursor = 0;
        packet.message->readInt32(id);
        packet.message->cursor = 0;
        ids.push_back(id);
    }
    return ids;
}

// A player's state standing at a block of the x axis, above the ground.
inline zarn::EntityData playerAt(int64_t blockX)
{
    zarn::EntityData e;
    e.kind = zarn::creature_kind::kPlayer;
    e.position = {blockX * 65536, 0, 10 * 65536};
    return e;
}

inline constexpr uint64_t hostId = 1000;
inline constexpr uint64_t friendId = 2001;
inline constexpr uint64_t secondFriendId = 2002;
inline constexpr uint64_t strangerId = 3001;

// A host on an in-process network with two friends and a stranger who may
// all reach it; whether they may join is the host's to decide.
class HostFixture : public ::testing::Test {
protected:
    HostFixture()
        : folder(std::filesystem::path(::testing::TempDir())
                 / ("host_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())))
    {
        std::filesystem::create_directories(folder);
        hostTransport = network.join(hostId, "Host");
        hostTransport->setFriends({friendId, secondFriendId});
        hostTransport->setSessionRequestHandler([this](platform::PeerId peer) { hostTransport->acceptSession(peer); });
        friendPeer = network.join(friendId, "Ann");
        secondFriendPeer = network.join(secondFriendId, "Bo");
        stranger = network.join(strangerId, "Stranger");
        host = std::make_unique<zarn::Host>(nullptr, *hostTransport, folder.string(), false);
        host->clock = [this] { return now; };
        // The local player's client, over a world of its own; the tests
        // drive its side of the link by hand.
        clientWorld.initialise(7, "");
        client = std::make_unique<zarn::Client>(clientWorld, clientEvents, *hostTransport, zarn::ClientHooks{}, false);
        client->clock = [this] { return now; };
        client->localHost = host.get();
        host->setLocalClient(client.get(), &zarn::Client::deliverLocalMessage);
    }

    ~HostFixture() override
    {
        client.reset();
        host.reset();
        std::filesystem::remove_all(folder);
    }

    void peerSends(platform::MemoryTransport& peer, const zarn::ByteBuffer& message)
    {
        peer.sendPacket(hostId, message.data.data(), static_cast<uint32_t>(message.size()), zarn::clientChannel);
    }

    void tick()
    {
        hostTransport->runCallbacks();
        host->update(16);
    }

    // The ids of the messages a peer has received from the host, in order.
    static std::vector<int32_t> receivedIds(platform::MemoryTransport& peer,
                                            std::vector<zarn::ByteBuffer>* messages = nullptr)
    {
        std::vector<int32_t> ids;
        uint32_t size = 0;
        while (peer.isPacketAvailable(size, zarn::hostChannel)) {
            zarn::ByteBuffer message;
            message.data.resize(size);
            platform::PeerId sender = 0;
            peer.readPacket(message.data.data(), size, size, sender, zarn::hostChannel);
            int32_t id = -1;
            message.readInt32(id);
            ids.push_back(id);
            if (messages)
                messages->push_back(message);
        }
        return ids;
    }

    // A peer that joined and was accepted; its creature id.
    int64_t joined(platform::MemoryTransport& peer)
    {
        peerSends(peer, zarn::messageOf(zarn::MessageJoin));
        tick();
        std::vector<zarn::ByteBuffer> messages;
        const auto ids = receivedIds(peer, &messages);
        int64_t creatureId = 0;
        if (!ids.empty() && ids.back() == zarn::MessageJoinAccepted)
            messages.back().readInt64(creatureId);
        return creatureId;
    }

    // The peer's first state: its creature appears in the host's world.
    void appears(platform::MemoryTransport& peer, int64_t creatureId, const zarn::EntityData& state)
    {
        peerSends(peer, zarn::creatureUpdateMessage(creatureId, zarn::EntityData{}, state, true));
        tick();
    }

    // A hostile creature of the host's world standing where playerAt puts
    // a player.
    void addHostile(int64_t id, int64_t blockX)
    {
        std::lock_guard lock(host->world.mainMutex());
        auto* hostile = new zarn::Creature(id);
        hostile->entity.kind = zarn::creature_kind::kHostile;
        hostile->entity.position = playerAt(blockX).position;
        host->world.addCreature(std::unique_ptr<zarn::Creature>(hostile));
    }

    // Both friends joined, standing at blocks 0 and 1, beside a hostile
    // at block 2, all held to the world's measures by a tick; the friends'
    // creature ids.
    std::pair<int64_t, int64_t> friendsBesideAHostile(int64_t hostileId)
    {
        const int64_t a = joined(*friendPeer);
        appears(*friendPeer, a, playerAt(0));
        const int64_t b = joined(*secondFriendPeer);
        appears(*secondFriendPeer, b, playerAt(1));
        addHostile(hostileId, 2);
        tick();
        return {a, b};
    }

    zarn::Creature* creature(int64_t id)
    {
        std::lock_guard lock(host->world.mainMutex());
        return host->world.getCreature(id);
    }

    std::filesystem::path folder;
    platform::MemoryNetwork network;
    std::shared_ptr<platform::MemoryTransport> hostTransport;
    std::shared_ptr<platform::MemoryTransport> friendPeer;
    std::shared_ptr<platform::MemoryTransport> secondFriendPeer;
    std::shared_ptr<platform::MemoryTransport> stranger;
    uint32_t now = 1000;
    std::unique_ptr<zarn::Host> host;
    zarn::World clientWorld;
    zarn::WorldUpdate clientEvents;
    std::unique_ptr<zarn::Client> client;
};

} // namespace nettest
