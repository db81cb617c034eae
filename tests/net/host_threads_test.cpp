// The multiplayer screen's calls (invite, kick, queries) from the main
// thread while the host thread ticks and players send.
#include "tests/net/host_fixture.h"

#include <gtest/gtest.h>

#include <atomic>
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
        peerSends(*friendPeer, creatureUpdateMessage(1, EntityData{}, state, true));
        peerSends(*secondFriendPeer, messageOf(MessageJoin));
        peerSends(*secondFriendPeer, chatRequestMessage(u"hey"));
        client.send(hostId, messageOf(MessageJoin));
        host->invite(strangerId);
        (void)host->isInvited(strangerId);
        (void)host->hasConnection(friendId);
        host->kick(round % 2 ? friendId : secondFriendId);
        if (round % 50 == 0)
            host->disconnectAll();
    }
    stop = true;
    hostThread.join();

    host->update(16);
    std::lock_guard lock(host->connectionsLock);
    for (const auto& [peer, connection] : host->connections) {
        EXPECT_GE(connection->creatureId, 1);
        EXPECT_LE(connection->creatureId, Host::maxPlayers);
    }
}

} // namespace
