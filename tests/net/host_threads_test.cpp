// The multiplayer screen's calls (invite, kick, queries) from the main
// thread while the host thread ticks and players send.
#include "tests/net/host_fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

namespace {

using namespace zarn;
using nettest::friendId;
using nettest::hostId;
using nettest::secondFriendId;
using nettest::strangerId;

class HostThreads : public nettest::HostFixture {};

TEST_F(HostThreads, KickAndInviteDuringTicks)
{
    std::atomic<bool> stop{false};
    std::thread hostThread([&] {
        while (!stop.load()) {
            hostTransport->runCallbacks();
            host->update(16);
            std::this_thread::yield();
        }
    });

    EntityData state;
    state.kind = creature_kind::kPlayer;
    for (int round = 0; round < 200; ++round) {
        peerSends(*friendPeer, messageOf(MessageJoin));
        // Id 1 is a guess: in some rounds it may belong to the other player or to nobody, and the
        // host then has to ignore the update.
        peerSends(*friendPeer, creatureUpdateMessage(1, EntityData{}, state, true));
        peerSends(*secondFriendPeer, messageOf(MessageJoin));
        peerSends(*secondFriendPeer, chatRequestMessage(u"hey"));
        client->send(hostId, messageOf(MessageJoin));
        host->invite(strangerId);
        (void)host->isInvited(strangerId);
        (void)host->hasConnection(friendId);
        // Odd rounds kick the friend, even ones the second friend; rounds 0, 50, 100 and 150 clear
        // the whole house as well.
        host->kick(round % 2 ? friendId : secondFriendId);
        if (round % 50 == 0)
            host->disconnectAll();
    }
    stop = true;
    hostThread.join();

    // The host thread is joined by now, so this last update runs alone and works off what is still
    // queued.
    host->update(16);
    std::lock_guard lock(host->connectionsLock);
    // Who is left depends on the timing, so the test checks that each survivor holds an id in
    // range, not how many there are.
    for (const auto& [peer, connection] : host->connections) {
        EXPECT_GE(connection->creatureId, 1);
        EXPECT_LE(connection->creatureId, Host::maxPlayers);
    }
}

// The zone thread streams zones around a moving player while the host
// ticks, players ask for zones and the world state is saved on stop.
TEST_F(HostThreads, ZoneThreadBesideTheTick)
{
    const std::filesystem::path streamed = folder / "streamed";
    std::filesystem::create_directories(streamed);
    {
        // The scope matters: leaving it ends this host, which saves the world state, before
        // another one opens the same folder.
        Host zoneHost(nullptr, *hostTransport, streamed.string());
        zoneHost.setLocalClient(client.get(), &Client::deliverLocalMessage);
        client->localHost = &zoneHost;
        client->send(hostId, messageOf(MessageJoin));
        zoneHost.update(16);
        const int64_t id = zoneHost.connections.at(hostId)->creatureId;
        EntityData state;
        state.kind = creature_kind::kPlayer;
        for (int round = 0; round < 40; ++round) {
            EntityData next = state;
            // The player moves 40 blocks a round, 1600 in all, so the zones around it keep
            // changing while the zone thread works.
            next.position.x += 65536LL * 40;
            client->send(hostId, creatureUpdateMessage(id, state, next, round == 0));
            client->send(hostId, zoneRequestMessage(round % 3, 0));
            state = next;
            zoneHost.update(16);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // Declared after zoneHost, so the lock is released before the host's destructor runs.
        std::lock_guard lock(zoneHost.world.mainMutex());
        zoneHost.world.worldState.dayCount = 77;
    }
    // zoneHost is destroyed by now, and the client must not keep a pointer to it.
    client->localHost = host.get();
    Host reopened(nullptr, *hostTransport, streamed.string(), false);
    EXPECT_EQ(reopened.world.worldState.dayCount.value(), 77);
}

} // namespace
