// The UDP transport's own promises: who gets through the handshake, and
// how a silent peer ends. The rogue peers here speak raw ENet.
#include "platform/online/handshake.h"
#include "tests/platform/online/forged_datagrams.h"
#include "tests/platform/online/raw_peer.h"
#include "tests/platform/online/transport_rigs.h"

#include <enet/enet.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <deque>
#include <thread>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace transporttest;
namespace hs = platform::online::handshake;

class EnetTransport : public ::testing::Test {
protected:
    // 0 the host, 1 Ann (its friend), 2 Cy (who knows the host, but whom
    // the host does not know), 3 a rogue's own identity.
    void open(uint32_t timeoutMs = 10000, uint32_t handshakeMs = 5000)
    {
        rig.open({"Host", "Ann", "Cy", "Rogue"}, timeoutMs, handshakeMs);
        rig.befriend(0, {1});
        rig.befriend(1, {0});
        rig.befriend(2, {0});
        host().setSessionRequestHandler([this](PeerId p) {
            requests.push_back(p);
            host().acceptSession(p);
        });
    }
    platform::online::EnetTransport& host() { return *rig.ends[0]; }
    // Ann sends the host "0", which dials it, and the host answers "0".
    bool annAndHostHearEachOther()
    {
        auto& ann = *rig.ends[1];
        send(ann, rig.id(0), "0", 1);
        if (!hostSettles([&] { return drain(host(), 1).size() == 1; }))
            return false;
        send(host(), rig.id(1), "0", 0);
        return rig.settle([&] { return drain(ann, 0).size() == 1; });
    }
    const platform::online::Identity& identity(size_t i) { return *rig.identities[i]; }

    // Runs the host's callbacks until the condition holds.
    template <typename Condition>
    bool hostSettles(Condition condition)
    {
        return rig.settle([&] {
            host().runCallbacks();
            return condition();
        });
    }

    EnetRig rig;
    std::vector<PeerId> requests;
};

TEST_F(EnetTransport, APeerThatCannotProveItsIdIsRefused)
{
    open();
    using Count = uint64_t (platform::online::EnetTransport::*)() const;
    struct Case {
        const char* what;
        size_t claimedKeyOf; // whose key the rogue's hello carries
        bool answered;       // whether the host answers its hello
        bool handshake;      // false: ENet's dial with no handshake
        Count counted;
    };
    using T = platform::online::EnetTransport;
    const Case cases[] = {
        {"a friend's key, signed with another", 1, true, true, &T::refusedConnections},
        {"the host's own key", 0, false, true, &T::refusedConnections},
        {"a key the host does not know", 3, false, true, &T::refusedConnections},
        {"ENet's dial before any handshake", 3, false, false, &T::refusedAttempts},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint64_t before = (host().*c.counted)();
        const uint64_t attemptsBefore = host().refusedAttempts();
        RawPeer rogue(host().port());
        if (c.answered) {
            // What the rogue can sign: with its own key.
            ASSERT_TRUE(dialHandshake(rogue, identity(3), identity(c.claimedKeyOf).publicKey()));
        } else {
            if (c.handshake) {
                const hs::Ephemeral ephemeral;
                rogue.sendRaw(hs::encodeDial({identity(c.claimedKeyOf).publicKey(), ephemeral.publicKey(), hs::freshInstance()}));
            }
            rogue.connect(nullptr);
        }
        // ENet's dial that follows, tagged or not, gets no slot.
        EXPECT_TRUE(hostSettles([&] {
            rogue.service();
            return (host().*c.counted)() > before && host().refusedAttempts() > attemptsBefore;
        }));
    }
    EXPECT_TRUE(requests.empty());
    EXPECT_FALSE(host().isConnected(rig.id(1)));
    uint32_t size = 0;
    EXPECT_FALSE(host().isPacketAvailable(size, 1));
}

TEST_F(EnetTransport, OnlyFriendsAndInvitedPeersGetThrough)
{
    open();
    send(*rig.ends[2], rig.id(0), "from a stranger", 1);
    ASSERT_TRUE(hostSettles([&] { return host().refusedConnections() == 1; }));
    EXPECT_TRUE(requests.empty());
    EXPECT_FALSE(host().isConnected(rig.id(2)));
    // A friend's packet gets through meanwhile.
    send(*rig.ends[1], rig.id(0), "from Ann", 1);
    ASSERT_TRUE(hostSettles([&] { return !drain(host(), 1).empty(); }));
    EXPECT_EQ(requests, std::vector<PeerId>{rig.id(1)});

    // Invited, the stranger is heard, under the name the invitation gave.
    host().invitePeer(rig.entryOf(2));
    EXPECT_EQ(host().personaName(rig.id(2)), "Cy");
    EXPECT_FALSE(host().isFriend(rig.id(2)));
    std::vector<Read> reads;
    ASSERT_TRUE(hostSettles([&] {
        // The refused connection's packet is gone with it: send again until heard.
        if (!rig.ends[2]->isConnected(rig.id(0)))
            rig.ends[2]->sendPacket(rig.id(0), "again", 5, 1);
        for (Read& r : drain(host(), 1))
            reads.push_back(r);
        return !reads.empty();
    }));
    // What it sent before may come first: its dial waited, unanswered.
    EXPECT_EQ(reads.front().sender, rig.id(2));
    EXPECT_EQ(requests.back(), rig.id(2));
}

TEST_F(EnetTransport, ASilentPeerIsDisconnectedAfterTheTimeout)
{
    open(1000);
    // Ann's own game is not running (the host would dial it again when the
    // link ends); a raw peer speaks with her key: a full handshake, then
    // silence.
    rig.ends[1].reset();
    RawPeer ann(host().port());
    const auto session = dialHandshake(ann, identity(1), identity(1).publicKey());
    ASSERT_TRUE(session && session->keys);
    // The host proved itself to Ann, over the same session.
    EXPECT_TRUE(hs::verifyProof(session->theirProof, session->transcript, identity(0).publicKey(), hs::Role::listener));
    ASSERT_TRUE(ann.waitFor(ENET_EVENT_TYPE_CONNECT));
    // What she sends now is heard only sealed.
    platform::online::SealedLink sealed(*session->keys);
    const std::vector<uint8_t> hello = {'h', 'i'};
    ann.send(1, sealed.seal(1, hello.data(), hello.size()));
    ASSERT_TRUE(hostSettles([&] { return host().isConnected(rig.id(1)); }));
    EXPECT_EQ(hostSettles([&] { return !drain(host(), 1).empty(); }), true);
    EXPECT_EQ(requests, std::vector<PeerId>{rig.id(1)});
    // Ann no longer answers.
    ASSERT_TRUE(hostSettles([&] { return !host().isConnected(rig.id(1)); }));
}

TEST_F(EnetTransport, TwoPeersDiallingEachOtherAtOnceLoseNothing)
{
    open();
    auto& ann = *rig.ends[1];
    ann.setSessionRequestHandler([&ann](PeerId p) { ann.acceptSession(p); });
    // Both open a link before either has heard of the other's: one of the
    // two is given up, and what either carried still arrives, in order.
    for (int i = 0; i < 20; ++i) {
        send(host(), rig.id(1), "to Ann " + std::to_string(i), 0);
        send(ann, rig.id(0), "to host " + std::to_string(i), 1);
    }
    std::vector<std::string> atHost;
    std::vector<std::string> atAnn;
    ASSERT_TRUE(rig.settle([&] {
        host().runCallbacks();
        ann.runCallbacks();
        for (const Read& r : drain(host(), 1))
            atHost.push_back(r.bytes);
        for (const Read& r : drain(ann, 0))
            atAnn.push_back(r.bytes);
        return atHost.size() >= 20 && atAnn.size() >= 20;
    }));
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(atHost[i], "to host " + std::to_string(i));
        EXPECT_EQ(atAnn[i], "to Ann " + std::to_string(i));
    }
    EXPECT_TRUE(rig.settle([&] { return host().isConnected(rig.id(1)) && ann.isConnected(rig.id(0)); }));
}

TEST_F(EnetTransport, AFriendWhoseGameStartsLaterIsSeenAndReached)
{
    rig.open({"Host", "Ann"}, 10000, 300);
    rig.befriend(0, {1});
    rig.befriend(1, {0});
    // Ann's game is not running yet: her port is known, nobody answers.
    const uint16_t annPort = rig.ends[1]->port();
    rig.ends[1].reset();
    send(host(), rig.id(1), "invitation 1", 0);
    // Asked and dialled, and the dial given up, never seen playing meanwhile.
    EXPECT_TRUE(rig.settle([&] {
        EXPECT_FALSE(host().isPlayingThisGame(rig.id(1)));
        return host().refusedConnections() >= 1;
    })) << "an unanswered dial is given up";

    auto ann = rig.restart(1, annPort, {0});
    ASSERT_TRUE(ann);
    ann->setSessionRequestHandler([&](PeerId p) { ann->acceptSession(p); });
    EXPECT_TRUE(rig.settle([&] { return host().isPlayingThisGame(rig.id(1)); }));
    // The host asks again, as it does every few seconds, and is heard.
    send(host(), rig.id(1), "invitation 2", 0);
    std::vector<Read> reads;
    ASSERT_TRUE(rig.settle([&] {
        ann->runCallbacks();
        for (Read& r : drain(*ann, 0))
            reads.push_back(r);
        return !reads.empty();
    }));
    EXPECT_EQ(reads.back(), (Read{rig.id(0), "invitation 2"}));
}

TEST_F(EnetTransport, AFriendWhoseGameRestartedIsHeardWithoutWaitingForTheOldLink)
{
    // A long timeout: the old link does not end on its own within the test.
    open(60000);
    auto& ann = *rig.ends[1];
    ann.setSessionRequestHandler([&ann](PeerId p) { ann.acceptSession(p); });
    send(ann, rig.id(0), "first run", 1);
    ASSERT_TRUE(hostSettles([&] { return drain(host(), 1).size() == 1; }));
    send(host(), rig.id(1), "to the first run", 0);
    ASSERT_TRUE(rig.settle([&] { return drain(ann, 0).size() == 1; }));

    // Her game crashed and started again, on another port; the first run's
    // link still looks alive to the host.
    auto again = rig.restart(1, 0, {0});
    ASSERT_TRUE(again);
    again->setSessionRequestHandler([&](PeerId p) { again->acceptSession(p); });
    send(*again, rig.id(0), "second run", 1);
    std::vector<Read> atHost;
    ASSERT_TRUE(hostSettles([&] {
        for (Read& r : drain(host(), 1))
            atHost.push_back(r);
        return !atHost.empty();
    }));
    EXPECT_EQ(atHost.front(), (Read{rig.id(1), "second run"}));
    EXPECT_EQ(requests, (std::vector<PeerId>{rig.id(1), rig.id(1)})) << "a new session, accepted again";
    send(host(), rig.id(1), "to the second run", 0);
    std::vector<Read> atAnn;
    ASSERT_TRUE(rig.settle([&] {
        again->runCallbacks();
        for (Read& r : drain(*again, 0))
            atAnn.push_back(r);
        return !atAnn.empty();
    }));
    EXPECT_EQ(atAnn.front(), (Read{rig.id(0), "to the second run"}));
    EXPECT_TRUE(drain(ann, 0).empty()) << "nothing more on the dead run's link";
}

TEST_F(EnetTransport, TwoListedKeysSharingOneIdNameNobody)
{
    open();
    // Cy's key listed under Ann's id, as two keys whose hashes begin alike
    // would be: neither may speak as that id.
    platform::online::Friend twin = rig.entryOf(2);
    twin.id = rig.id(1);
    host().setFriends({rig.entryOf(1), twin});
    EXPECT_EQ(host().personaName(rig.id(1)), "");
    EXPECT_FALSE(host().sendPacket(rig.id(1), "x", 1, 0));
    send(*rig.ends[1], rig.id(0), "from Ann", 1);
    EXPECT_TRUE(hostSettles([&] { return host().refusedConnections() == 1; }));
    EXPECT_FALSE(host().isConnected(rig.id(1)));
}

TEST_F(EnetTransport, AConnectionFloodFromAnotherAddressLeavesAFriendItsSlot)
{
    open();
    // A stranger on 127.0.0.2 dials the host over and over and never speaks,
    // and sprays datagrams that look like attempts and datagrams of noise.
    enet_initialize();
    ENetAddress from{};
    enet_address_set_host(&from, "127.0.0.2");
    ENetHost* flood = enet_host_create(&from, 64, 3, 0, 0);
    ASSERT_NE(flood, nullptr);
    ENetAddress target{};
    enet_address_set_host(&target, "127.0.0.1");
    target.port = host().port();
    ENetSocket noise = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
    ENetAddress noiseFrom{};
    enet_address_set_host(&noiseFrom, "127.0.0.3");
    enet_socket_bind(noise, &noiseFrom);
    size_t mostHeld = 0;
    bool annHeard = false;
    uint32_t seed = 7;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    auto flooding = [&] {
        size_t held = 0;
        for (size_t i = 0; i < flood->peerCount; ++i) {
            ENetPeer& peer = flood->peers[i];
            if (peer.state == ENET_PEER_STATE_DISCONNECTED)
                enet_host_connect(flood, &target, 3, 0);
            else if (peer.state == ENET_PEER_STATE_CONNECTED)
                ++held;
        }
        mostHeld = std::max(mostHeld, held);
        ENetEvent event;
        while (enet_host_service(flood, &event, 0) > 0)
            if (event.type == ENET_EVENT_TYPE_RECEIVE)
                enet_packet_destroy(event.packet);
        for (int i = 0; i < 200; ++i) {
            uint8_t bytes[48];
            for (uint8_t& b : bytes)
                b = static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 24);
            if (i % 2 == 0) { // names no slot, as an attempt does
                bytes[0] |= 0x0F;
                bytes[1] = 0xFF;
            }
            ENetBuffer buffer{bytes, sizeof bytes};
            enet_socket_send(noise, &target, &buffer, 1);
        }
    };
    // Ann dials once the flood is on.
    for (int i = 0; i < 20; ++i) {
        flooding();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    send(*rig.ends[1], rig.id(0), "from Ann", 1);
    while (std::chrono::steady_clock::now() < end || !annHeard) {
        flooding();
        host().runCallbacks();
        annHeard = annHeard || !drain(host(), 1).empty();
        if (std::chrono::steady_clock::now() > end + std::chrono::seconds(10))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(annHeard);
    EXPECT_LE(mostHeld, platform::online::ConnectionGate::Limits{}.unprovenPerAddress);
    EXPECT_GT(host().refusedAttempts(), 0u);
    enet_socket_destroy(noise);
    enet_host_destroy(flood);
}

TEST_F(EnetTransport, APacketAFriendNeverFinishesEndsTheLinkAfterENetsTimeout)
{
    // ENet ends nothing here: the peer answers its pings.
    open(3000);
    // Ann's key, spoken by a raw peer that proves it and then starts a game
    // packet in two pieces and never sends the second: ENet holds all that
    // follows on the channel behind it and goes on acknowledging.
    rig.ends[1].reset();
    RawPeer ann(host().port());
    ASSERT_TRUE(dialHandshake(ann, identity(1), identity(1).publicKey()));
    ASSERT_TRUE(ann.waitFor(ENET_EVENT_TYPE_CONNECT));
    ASSERT_TRUE(hostSettles([&] {
        ann.service(); // her word that the host's answer came
        return host().isConnected(rig.id(1));
    }));
    const std::vector<uint8_t> fragment = forged::unfinishedFragment(0, 0, 1, 1);
    ann.sendDatagram(std::vector<uint8_t>(fragment.begin() + 4, fragment.end())); // its own header
    EXPECT_TRUE(hostSettles([&] {
        ann.service();
        return host().stalledLinks() == 1;
    }));
    // Held only as the fragment was Ann's own, tagged.
    EXPECT_EQ(host().lostLinks(), 1u) << "taken as lost, and dialled again";
}

TEST_F(EnetTransport, NothingSentUnderAFriendsAddressTouchesAProvenLink)
{
    // A long timeout: ENet itself ends nothing within the test.
    open(60000);
    SpoofingSender spoofer;
    REQUIRE_RAW_SOCKET(spoofer);
    auto& ann = *rig.ends[1];
    std::vector<PeerId> annRequests;
    ann.setSessionRequestHandler([&](PeerId p) {
        annRequests.push_back(p);
        ann.acceptSession(p);
    });
    ASSERT_TRUE(annAndHostHearEachOther());
    ASSERT_TRUE(drain(ann, 0).empty() && drain(host(), 1).empty());

    // Someone who saw none of it sends each side, under the other's address
    // and port, to every slot and session: at once 5,000 whole reliable
    // packets numbered just ahead of the traffic; then, every 3 s for 30 s,
    // the start of a packet that never ends, DISCONNECTs, and
    // acknowledgements of everything near what was sent.
    using Clock = std::chrono::steady_clock;
    const std::pair<uint16_t, uint16_t> ways[] = {{ann.port(), host().port()}, {host().port(), ann.port()}};
    std::deque<std::pair<size_t, std::vector<uint8_t>>> forgedQueue;
    auto forgeToEverySlot = [&](auto datagram) {
        for (size_t way = 0; way < 2; ++way)
            for (uint16_t slot = 0; slot < 32; ++slot)
                for (uint16_t session = 0; session < 4; ++session)
                    for (uint8_t channel = 0; channel < 2; ++channel)
                        forgedQueue.emplace_back(way, datagram(slot, session, channel));
    };
    int sent = 0;
    auto near = [&] { return uint16_t(std::max(1, sent - 16)); };
    size_t forged = 0;
    int round = 0;
    constexpr int rounds = 10;
    constexpr auto every = std::chrono::seconds(3);

    // Both games send a numbered message every 20 ms; each side's arrivals
    // must be every number in order, with no long gap between two.
    int hostHeard = 0, annHeard = 0;
    auto start = Clock::now(), lastSend = start;
    const auto deadline = start + rounds * every + std::chrono::seconds(40);
    auto hostLast = start, annLast = start;
    Clock::duration hostGap{}, annGap{};
    auto hear = [&](PeerTransport& t, int channel, int& heard, Clock::time_point& last, Clock::duration& gap) {
        for (const Read& r : drain(t, channel)) {
            EXPECT_EQ(r.bytes, std::to_string(heard + 1));
            heard = std::stoi(r.bytes);
            const auto now = Clock::now();
            gap = std::max(gap, now - last);
            last = now;
        }
    };
    bool done = false;
    while (!done && Clock::now() < deadline) {
        const auto now = Clock::now();
        host().runCallbacks();
        ann.runCallbacks();
        if (now - lastSend >= std::chrono::milliseconds(20)) {
            ++sent;
            send(ann, rig.id(0), std::to_string(sent), 1);
            send(host(), rig.id(1), std::to_string(sent), 0);
            lastSend = now;
        }
        // The attack begins on a link in play, once ENet has timed its
        // round trip; a new link's first resends wait half a second.
        if (round == 0 && std::min(hostHeard, annHeard) >= 25)
            start = now;
        if (round < rounds && std::min(hostHeard, annHeard) >= 25 && now - start >= round * every) {
            if (round == 0) // 20 to each slot, session and channel: 5,120 each way
                forgeToEverySlot([&](uint16_t slot, uint16_t session, uint8_t channel) {
                    return forged::reliable(slot, session, channel, near(), 20, 32);
                });
            forgeToEverySlot([&](uint16_t slot, uint16_t session, uint8_t channel) {
                return forged::unfinishedFragment(slot, session, channel, uint16_t(sent + 8));
            });
            for (size_t way = 0; way < 2; ++way)
                for (uint16_t slot = 0; slot < 32; ++slot)
                    for (uint16_t session = 0; session < 4; ++session)
                        forgedQueue.emplace_back(way, forged::disconnect(slot, session));
            forgeToEverySlot([&](uint16_t slot, uint16_t session, uint8_t channel) {
                return forged::acknowledgements(slot, session, channel, near(), 64);
            });
            ++round;
        }
        // Sent as fast as the two can read them, not faster than loopback
        // holds: what the kernel drops would be the honest datagrams too.
        for (int i = 0; i < 16 && !forgedQueue.empty(); ++i, ++forged) {
            const auto& [way, datagram] = forgedQueue.front();
            EXPECT_TRUE(spoofer.send(ways[way].first, ways[way].second, datagram));
            forgedQueue.pop_front();
        }
        hear(host(), 1, hostHeard, hostLast, hostGap);
        hear(ann, 0, annHeard, annLast, annGap);
        done = round == rounds && forgedQueue.empty() && hostHeard == sent && annHeard == sent;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(done) << "the host heard " << hostHeard << ", Ann " << annHeard << " of " << sent;
    using std::chrono::milliseconds;
    std::printf("%zu forged datagrams, %llu and %llu dropped; the longest wait for the next message: "
                "%lld ms at the host, %lld ms at Ann\n",
                forged, static_cast<unsigned long long>(host().droppedDatagrams()),
                static_cast<unsigned long long>(ann.droppedDatagrams()),
                static_cast<long long>(std::chrono::duration_cast<milliseconds>(hostGap).count()),
                static_cast<long long>(std::chrono::duration_cast<milliseconds>(annGap).count()));
    // Play went on: no link lost or made again, no new session, no gap
    // above half a second.
    EXPECT_EQ(host().lostLinks() + ann.lostLinks(), 0u);
    EXPECT_EQ(host().stalledLinks() + ann.stalledLinks(), 0u);
    EXPECT_EQ(requests, std::vector<PeerId>{rig.id(1)});
    EXPECT_TRUE(annRequests.empty()) << "her own sending opened the session";
    EXPECT_LT(hostGap, milliseconds(500));
    EXPECT_LT(annGap, milliseconds(500));
    EXPECT_EQ(host().droppedPackets() + ann.droppedPackets(), 0u) << "nothing forged reached the sealed packets";
    EXPECT_GT(host().droppedDatagrams(), 0u);
    EXPECT_GT(ann.droppedDatagrams(), 0u);
    EXPECT_GT(host().taggedDatagrams(), 0u);
    EXPECT_GT(ann.taggedDatagrams(), 0u);
}

TEST_F(EnetTransport, NothingForgedWhileALinkIsMadeHoldsItOnceProven)
{
    // A long timeout: ENet itself ends nothing within the test.
    open(60000);
    SpoofingSender spoofer;
    REQUIRE_RAW_SOCKET(spoofer);
    auto& ann = *rig.ends[1];
    ann.setSessionRequestHandler([&](PeerId p) { ann.acceptSession(p); });
    // While Ann dials the host and the two prove themselves, someone sends
    // the host, under her address and port, to the first slots in every
    // session, the start of her first game packet, one that never ends,
    // again and again: before the proof no datagram is tagged.
    using Clock = std::chrono::steady_clock;
    int sent = 0, hostHeard = 0, annHeard = 0;
    std::optional<Clock::time_point> proven;
    auto forge = [&] {
        for (uint16_t slot = 0; slot < 4; ++slot)
            for (uint16_t session = 0; session < 4; ++session)
                for (uint8_t channel = 0; channel < 2; ++channel)
                    EXPECT_TRUE(spoofer.send(ann.port(), host().port(),
                                             forged::unfinishedFragment(slot, session, channel, 1)));
    };
    // Then both play past the time a held packet ends a link.
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    auto lastSend = Clock::now() - std::chrono::seconds(1);
    bool done = false;
    while (!done && Clock::now() < deadline) {
        host().runCallbacks();
        ann.runCallbacks();
        if (!proven)
            forge();
        if (!proven && host().isConnected(rig.id(1)))
            proven = Clock::now();
        if (Clock::now() - lastSend >= std::chrono::milliseconds(20)) {
            ++sent;
            send(ann, rig.id(0), std::to_string(sent), 1);
            send(host(), rig.id(1), std::to_string(sent), 0);
            lastSend = Clock::now();
        }
        hostHeard += int(drain(host(), 1).size());
        annHeard += int(drain(ann, 0).size());
        done = proven && Clock::now() - *proven > std::chrono::seconds(6)
               && hostHeard == sent && annHeard == sent;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(done) << "the host heard " << hostHeard << ", Ann " << annHeard << " of " << sent;
    EXPECT_EQ(host().stalledLinks() + host().lostLinks() + ann.lostLinks(), 0u);
    EXPECT_GT(host().droppedDatagrams(), 0u);
}

TEST_F(EnetTransport, AFriendDiallingInGetsThroughWhileConnectsAreSentUnderItsAddress)
{
    open();
    SpoofingSender spoofer;
    REQUIRE_RAW_SOCKET(spoofer);
    const uint16_t annPort = rig.ends[1]->port();
    uint32_t connectId = 0x5000;
    // Ann's game starts three times over while someone sends CONNECTs under
    // her address and port, one every 20 ms or so, naming the slot her
    // dial takes; each time her game dials the host once the flood is on,
    // saying something every 100 ms as a game does, until the host hears her.
    int heard = 0;
    size_t forgedSent = 0;
    for (int round = 0; round < 3; ++round) {
        if (round > 0) {
            rig.ends[1].reset();
            rig.ends[1] = rig.restart(1, annPort, {0});
            ASSERT_TRUE(rig.ends[1]);
        }
        auto& ann = *rig.ends[1];
        bool annHeard = false;
        int step = 0;
        EXPECT_TRUE(rig.settle([&] {
            if (step % 20 == 0) {
                EXPECT_TRUE(spoofer.send(annPort, host().port(), forged::connect(connectId++)));
                ++forgedSent;
            }
            if (step >= 200 && step % 100 == 0)
                send(ann, rig.id(0), "from Ann", 1);
            ++step;
            host().runCallbacks();
            annHeard = annHeard || !drain(host(), 1).empty();
            return annHeard;
        })) << "round " << round;
        heard += annHeard ? 1 : 0;
    }
    std::printf("Ann got in %d of 3 times among %zu forged CONNECTs\n", heard, forgedSent);
    EXPECT_EQ(heard, 3);
}

TEST_F(EnetTransport, AnAnswerToAnotherAttemptLeavesADialWaitingForItsOwn)
{
    // Here Ann is told the host is at a plain socket, which makes the
    // host's half of the handshake with its key, reads her attempt and
    // answers with another attempt's id, untagged and tagged.
    open();
    const int listener = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    socklen_t length = sizeof at;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&at), &length);
    platform::online::Friend hostEntry = rig.entryOf(0);
    hostEntry.port = ntohs(at.sin_port);
    auto& ann = *rig.ends[1];
    ann.setFriends({hostEntry});
    send(ann, rig.id(0), "from Ann", 1);

    sockaddr_in annAt{};
    auto next = [&](auto wanted) -> std::optional<std::vector<uint8_t>> {
        std::vector<uint8_t> d(1500);
        std::optional<std::vector<uint8_t>> got;
        rig.settle([&] {
            socklen_t size = sizeof annAt;
            const ssize_t n = ::recvfrom(listener, d.data(), d.size(), MSG_DONTWAIT,
                                         reinterpret_cast<sockaddr*>(&annAt), &size);
            if (n > 0 && wanted(d.data(), size_t(n)))
                got = std::vector<uint8_t>(d.begin(), d.begin() + n);
            return got.has_value();
        });
        return got;
    };
    const auto dial = next([](const uint8_t* d, size_t n) { return hs::decodeDial(d, n).has_value(); });
    ASSERT_TRUE(dial);
    const hs::Hello annHello = *hs::decodeDial(dial->data(), dial->size());
    const hs::Ephemeral ephemeral;
    const hs::Hello hostHello{identity(0).publicKey(), ephemeral.publicKey(), hs::freshInstance()};
    const auto keys = hs::sessionKeys(hs::Role::listener, ephemeral, annHello.ephemeral);
    ASSERT_TRUE(keys);
    const auto answer = hs::encodeAnswer(
        {hostHello, hs::prove(identity(0), hs::transcript(annHello, hostHello), hs::Role::listener)});
    ::sendto(listener, answer.data(), answer.size(), 0, reinterpret_cast<sockaddr*>(&annAt), sizeof annAt);
    platform::online::DatagramTag tag(*keys);

    // Each attempt read, tag stripped, from its CONNECT command on.
    constexpr size_t trailer = platform::online::DatagramTag::trailerSize;
    auto nextAttempt = [&]() -> std::optional<std::vector<uint8_t>> {
        const auto d = next([&](const uint8_t* b, size_t n) {
            const size_t start = (b[0] & 0x80) ? 4 : 2;
            return n >= start + 48 + trailer && (b[start] & 0x0F) == 2 && tag.verify(b, n);
        });
        if (!d)
            return std::nullopt;
        const size_t start = ((*d)[0] & 0x80) ? 4 : 2;
        return std::vector<uint8_t>(d->begin() + ssize_t(start), d->begin() + ssize_t(start + 44));
    };
    const auto attempt = nextAttempt();
    ASSERT_TRUE(attempt) << "the attempt is tagged";
    // The answer, as ENet's listener words it, to the slot the attempt
    // named, but with another attempt's id.
    std::vector<uint8_t> wrong{0x80, 0x00, 0x00, 0x00};
    wrong[0] |= (*attempt)[4] & 0x0F;
    wrong[1] = (*attempt)[5];
    wrong.insert(wrong.end(), attempt->begin(), attempt->end());
    wrong[4] = 0x80 | 3; // VERIFY_CONNECT
    wrong[8] = wrong[9] = 0; // the listener's slot
    wrong[4 + 40] ^= 0x5A;
    ::sendto(listener, wrong.data(), wrong.size(), 0, reinterpret_cast<sockaddr*>(&annAt), sizeof annAt);
    const size_t size = wrong.size();
    wrong.resize(size + trailer);
    tag.sign(wrong.data(), size);
    ::sendto(listener, wrong.data(), wrong.size(), 0, reinterpret_cast<sockaddr*>(&annAt), sizeof annAt);

    // Her dial lives on: ENet sends the same attempt again.
    const auto again = nextAttempt();
    EXPECT_TRUE(again && std::equal(again->begin() + 40, again->end(), attempt->begin() + 40))
        << "the dial was ended";
    ::close(listener);
}

TEST_F(EnetTransport, APeerThatTakesInLessThanItIsSentHoldsABoundedQueue)
{
    open();
    // Ann's key, spoken by a raw peer that proves it and then takes nothing
    // more in: its ENet acknowledges nothing from then on.
    RawPeer ann(host().port());
    ASSERT_TRUE(dialHandshake(ann, identity(1), identity(1).publicKey()));
    ASSERT_TRUE(ann.waitFor(ENET_EVENT_TYPE_CONNECT));
    ASSERT_TRUE(hostSettles([&] {
        ann.service(); // her word that the host's answer came, and no more
        return host().isConnected(rig.id(1));
    }));
    const std::string update(64 << 10, 'u');
    size_t sent = 0;
    EXPECT_TRUE(rig.settle([&] {
        if (sent < 16 * platform::online::EnetTransport::maxQueuedBytesPerPeer) {
            send(host(), rig.id(1), update, 0);
            sent += update.size();
        }
        return host().overfullLinks() > 0;
    }));
    std::printf("%zu bytes sent, at most %zu waited to go\n", sent, host().mostQueuedBytes());
    EXPECT_LE(host().mostQueuedBytes(), platform::online::EnetTransport::maxQueuedBytesPerPeer);
    EXPECT_EQ(host().lostLinks(), 1u) << "ended as a lost link, and dialled again";
}

TEST_F(EnetTransport, HalfOpenHandshakesFromStrangersLeaveAFriendRoomAndGiveTheirPlaceBack)
{
    open(10000, 1000);
    // Five strangers' addresses send hellos in Ann's name, which the host
    // answers, and CONNECTs, and never go on: each handshake waits for a
    // proof that never comes.
    std::vector<int> strangers;
    for (int i = 2; i <= 6; ++i) {
        const int s = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in from{};
        from.sin_family = AF_INET;
        from.sin_addr.s_addr = htonl(0x7F000000u | uint32_t(i));
        ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&from), sizeof from), 0);
        strangers.push_back(s);
    }
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(host().port());
    uint32_t connectId = 1;
    auto flood = [&] {
        for (int s : strangers) {
            const hs::Ephemeral ephemeral;
            for (const std::vector<uint8_t>& d :
                 {forged::connect(connectId++),
                  hs::encodeDial({identity(1).publicKey(), ephemeral.publicKey(), hs::freshInstance()})})
                ::sendto(s, d.data(), d.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
        }
    };
    // The strangers' share is full once their hellos are turned away.
    const uint64_t refusedBefore = host().refusedAttempts();
    ASSERT_TRUE(rig.settle([&] {
        flood();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return host().refusedAttempts() > refusedBefore + 5 * 4;
    }));

    // Ann, from her listed address and port, is heard while the flood goes on.
    send(*rig.ends[1], rig.id(0), "from Ann", 1);
    bool annHeard = false;
    EXPECT_TRUE(rig.settle([&] {
        flood();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        host().runCallbacks();
        annHeard = annHeard || !drain(host(), 1).empty();
        return annHeard;
    }));

    // The flood stops; the strangers' handshakes run out, and Ann's key
    // from yet another address is answered and gets through ENet's door.
    for (int s : strangers)
        ::close(s);
    RawPeer newcomer(host().port(), "127.0.0.9");
    ASSERT_TRUE(dialHandshake(newcomer, identity(1), identity(1).publicKey()));
    EXPECT_TRUE(newcomer.waitFor(ENET_EVENT_TYPE_CONNECT));
}

TEST_F(EnetTransport, PacketsHeldBeforeAcceptanceEndWithTheirSession)
{
    rig.open({"Host", "Ann"});
    rig.befriend(0, {1});
    rig.befriend(1, {0});
    std::vector<PeerId> asked;
    host().setSessionRequestHandler([&](PeerId p) { asked.push_back(p); }); // not accepted yet
    send(*rig.ends[1], rig.id(0), "first session", 1);
    ASSERT_TRUE(hostSettles([&] { return asked.size() == 1; }));
    // Ann leaves before the host took her up; she comes back.
    rig.ends[1].reset();
    ASSERT_TRUE(rig.settle([&] { return !host().isConnected(rig.id(1)); }));
    auto again = rig.restart(1, 0, {0});
    ASSERT_TRUE(again);
    send(*again, rig.id(0), "second session", 1);
    ASSERT_TRUE(hostSettles([&] { return asked.size() == 2; })) << "asked again for the new session";
    host().acceptSession(rig.id(1));
    std::vector<Read> reads;
    ASSERT_TRUE(rig.settle([&] {
        for (Read& r : drain(host(), 1))
            reads.push_back(r);
        return !reads.empty();
    }));
    EXPECT_EQ(reads, (std::vector<Read>{{rig.id(1), "second session"}}));
}

} // namespace
