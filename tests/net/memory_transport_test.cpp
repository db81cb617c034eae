// The in-process peer network that the networking tests stand on.
#include "platform/online/memory_transport.h"
#include "tests/platform/online/transport_rigs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::MemoryNetwork;
using platform::PeerId;

using transporttest::drain;
using transporttest::Read;
using transporttest::send;

// Sends packets between peers joined to one in-process network and checks when each can be read. A
// stranger's packets are held back until the receiver runs its callbacks, hears of the request and
// accepts the session; after that they are read per channel, here 0 and 1.
TEST(MemoryTransport, PacketsWaitForAcceptanceThenArriveInOrderPerChannel)
{
    MemoryNetwork network;
    auto host = network.join(1, "Host");
    auto a = network.join(2, "Ann");
    auto b = network.join(3, "Bo");
    std::vector<PeerId> requests;
    // The handler only notes who asked, so the packets stay held until the test accepts.
    host->setSessionRequestHandler([&](PeerId p) { requests.push_back(p); });

    send(*a, 1, "a1", 1);
    send(*a, 1, "a-zero", 0);
    send(*b, 1, "b1", 1);
    send(*a, 1, "a2", 1);
    uint32_t size = 0;
    EXPECT_FALSE(host->isPacketAvailable(size, 1)); // nobody accepted yet
    EXPECT_TRUE(requests.empty());                  // requests come with the callbacks
    host->runCallbacks();
    // Ann sent three packets but asks once, and the requests keep the order of the first packets.
    EXPECT_EQ(requests, (std::vector<PeerId>{2, 3}));

    host->acceptSession(3);
    host->acceptSession(2);
    send(*b, 1, "b2", 1);
    // Held packets join the queue when their sender is accepted, not by when they were sent: Bo
    // was accepted first, so b1 precedes a1 although a1 was sent earlier. b2 was sent after both
    // acceptances and comes last.
    EXPECT_EQ(drain(*host, 1), (std::vector<Read>{{3, "b1"}, {2, "a1"}, {2, "a2"}, {3, "b2"}}));
    EXPECT_EQ(drain(*host, 0), (std::vector<Read>{{2, "a-zero"}}));

    // Who sent first needs no acceptance for the answers.
    send(*host, 2, "welcome", 0);
    EXPECT_EQ(drain(*a, 0), (std::vector<Read>{{1, "welcome"}}));
}

TEST(MemoryTransport, FriendsNamesAndDroppedPeers)
{
    MemoryNetwork network;
    auto host = network.join(1, "Host");
    auto a = network.join(2, "Ann");
    // Peer 9 never joins: being a friend does not depend on being on the network, but playing the
    // game does.
    host->setFriends({2, 9});
    EXPECT_EQ(host->friendCount(), 2);
    EXPECT_EQ(host->friendByIndex(0), 2u);
    // An index past the end gives id 0, not a failure.
    EXPECT_EQ(host->friendByIndex(5), 0u);
    EXPECT_TRUE(host->isFriend(9));
    EXPECT_FALSE(host->isFriend(3));
    EXPECT_EQ(host->personaName(2), "Ann");
    EXPECT_TRUE(host->isPlayingThisGame(2));
    a->setPlayingThisGame(false);
    EXPECT_FALSE(host->isPlayingThisGame(2));
    EXPECT_FALSE(host->isPlayingThisGame(9));

    host->acceptSession(2);
    send(*a, 1, "before", 1);
    network.drop(2);
    EXPECT_FALSE(a->sendPacket(1, "x", 1, 1));
    EXPECT_FALSE(host->sendPacket(2, "x", 1, 0));
    EXPECT_EQ(drain(*host, 1).size(), 1u); // what arrived before stays

    // Packets a reader cannot hold stay queued; bad channels and sizes fail.
    auto c = network.join(3, "Cy");
    c->acceptSession(1);
    send(*host, 3, "longer", 0);
    std::vector<uint8_t> small(2);
    uint32_t size = 0;
    PeerId sender = 0;
    EXPECT_FALSE(c->readPacket(small.data(), 2, size, sender, 0));
    EXPECT_TRUE(c->isPacketAvailable(size, 0));
    EXPECT_FALSE(host->sendPacket(3, "x", 1, 2));
    EXPECT_FALSE(host->sendPacket(3, "x", 0, 0));
}

} // namespace
