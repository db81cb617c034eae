// A third party between two friends: one that forwards their datagrams, and
// one that speaks the handshake to each and passes on what the other says.
// Neither learns what they say, changes it, or passes as either.
#include "platform/online/handshake.h"
#include "tests/platform/online/raw_peer.h"
#include "tests/platform/online/transport_rigs.h"
#include "tests/platform/online/udp_relay.h"

#include <enet/enet.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace transporttest;
bool contains(const std::vector<uint8_t>& bytes, const std::string& text)
{
    return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
}

class RelayAttack : public ::testing::Test {
protected:
    // 0 Ann, who dials; 1 Bo, the host she dials, whose address she was
    // given as the relay's.
    void SetUp() override
    {
        rig.open({"Ann", "Bo"});
        relay = std::make_unique<UdpRelay>(rig.ends[1]->port());
        platform::online::Friend bo = rig.entryOf(1);
        bo.port = relay->port();
        rig.ends[0]->setFriends({bo});
        rig.befriend(1, {0});
        bo_().setSessionRequestHandler([this](PeerId p) { bo_().acceptSession(p); });
    }
    platform::online::EnetTransport& ann() { return *rig.ends[0]; }
    platform::online::EnetTransport& bo_() { return *rig.ends[1]; }

    // What Bo has read from Ann so far, after waiting for `count` of it.
    bool hear(size_t count)
    {
        return rig.settle([&] {
            bo_().runCallbacks();
            for (const Read& r : drain(bo_(), 1)) {
                EXPECT_EQ(r.sender, rig.id(0));
                heard.push_back(r.bytes);
            }
            return heard.size() >= count;
        });
    }
    // Lets the relay change the next datagram that carries one of Ann's
    // packets, sending fillers until it has.
    bool tamperNextSend(std::function<void(std::vector<uint8_t>&, size_t at, size_t length)> change)
    {
        relay->tamperOnce([change](std::vector<uint8_t>& d) {
            const auto found = UdpRelay::reliableSend(d, 1);
            if (!found)
                return false;
            change(d, found->first, found->second);
            return true;
        });
        return rig.settle([&] {
            if (relay->tampered())
                return true;
            send(ann(), rig.id(1), "secret filler " + std::to_string(sent++ % 10), 1);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            return false;
        });
    }

    EnetRig rig;
    std::unique_ptr<UdpRelay> relay;
    std::vector<std::string> heard;
    int sent = 0;
};

TEST_F(RelayAttack, ARelayOnThePathReadsNothingAndWhatItChangesIsDropped)
{
    // One at a time, so that each crosses the relay in a datagram of its own.
    for (size_t i = 0; i < 5; ++i) {
        send(ann(), rig.id(1), "secret words " + std::to_string(i), 1);
        ASSERT_TRUE(hear(i + 1));
    }
    EXPECT_EQ(heard.front(), "secret words 0");
    for (const auto& datagram : relay->seen())
        ASSERT_FALSE(contains(datagram, "secret")) << "the relay read a packet";

    // Ann's packets as they crossed the relay, sealed.
    std::vector<std::vector<uint8_t>> sealed;
    for (const auto& datagram : relay->seen())
        if (const auto found = UdpRelay::reliableSend(datagram, 1))
            sealed.emplace_back(datagram.begin() + long(found->first),
                                datagram.begin() + long(found->first + found->second));
    ASSERT_FALSE(sealed.empty());
    std::vector<uint8_t> firstDatagram;
    for (const auto& datagram : relay->seen())
        if (firstDatagram.empty() && UdpRelay::reliableSend(datagram, 1))
            firstDatagram = datagram;

    struct Attack {
        const char* what;
        std::function<void(std::vector<uint8_t>&, size_t, size_t)> change;
    };
    auto plain = [](std::vector<uint8_t> message) {
        return [message](std::vector<uint8_t>& d, size_t at, size_t length) {
            std::fill(d.begin() + long(at), d.begin() + long(at + length), 0);
            std::copy_n(message.begin(), std::min(length, message.size()), d.begin() + long(at));
        };
    };
    // A chat line in Ann's name as her game would write it: id 14, a
    // length, the text.
    std::vector<uint8_t> chat = {14, 0, 0, 0, 8, 0, 0, 0};
    for (char c : std::string("I resign"))
        chat.insert(chat.end(), {uint8_t(c), 0});
    const Attack attacks[] = {
        {"a spoofed chat line", plain(chat)},
        {"a spoofed leave", plain({2, 0, 0, 0})},
        {"an old packet of hers again", [&](std::vector<uint8_t>& d, size_t at, size_t length) {
             const auto& old = sealed.front();
             std::copy_n(old.begin(), std::min(length, old.size()), d.begin() + long(at));
         }},
        {"one bit changed", [](std::vector<uint8_t>& d, size_t at, size_t length) { d[at + length / 2] ^= 4; }},
        {"a datagram of hers again, whole", [&](std::vector<uint8_t>& d, size_t, size_t) { d = firstDatagram; }},
    };
    // Each is dropped before ENet reads it, so ENet sends the packet the
    // relay changed again.
    uint64_t dropped = 0;
    for (const Attack& attack : attacks) {
        SCOPED_TRACE(attack.what);
        ASSERT_TRUE(tamperNextSend(attack.change));
        EXPECT_TRUE(rig.settle([&] { return bo_().droppedDatagrams() == dropped + 1; }));
        dropped = bo_().droppedDatagrams();
        // The session goes on: Ann's next words arrive.
        const size_t before = heard.size();
        send(ann(), rig.id(1), "secret after", 1);
        ASSERT_TRUE(rig.settle([&] {
            hear(before + 1);
            return std::find(heard.begin() + long(before), heard.end(), "secret after") != heard.end();
        }));
    }
    for (const std::string& line : heard)
        EXPECT_EQ(line.rfind("secret", 0), 0u) << "Bo read something Ann never sent";
    EXPECT_EQ(bo_().droppedPackets(), 0u) << "nothing changed reached the sealed packets";
    EXPECT_TRUE(bo_().isConnected(rig.id(0)));
}

TEST(LossyLink, BothSidesBeginTaggingWithoutLosingOrRefusingAnythingThoughDatagramsAreLostAndCross)
{
    // The handshake and the first tagged datagrams each way meet a path that
    // loses and reorders, differently each time.
    for (uint32_t seed = 1; seed <= 5; ++seed) {
        SCOPED_TRACE(seed);
        EnetRig rig;
        rig.open({"Ann", "Bo"});
        UdpRelay relay(rig.ends[1]->port());
        relay.loseAndCross(seed * 2654435761u);
        platform::online::Friend bo = rig.entryOf(1);
        bo.port = relay.port();
        auto& ann = *rig.ends[0];
        auto& boEnd = *rig.ends[1];
        ann.setFriends({bo});
        rig.befriend(1, {0});
        boEnd.setSessionRequestHandler([&](PeerId p) { boEnd.acceptSession(p); });
        constexpr int messages = 40;
        for (int i = 1; i <= messages; ++i)
            send(ann, rig.id(1), std::to_string(i), 1);
        int boHeard = 0, annHeard = 0, answered = 0;
        // ENet waits longer each time it resends one datagram: more than the
        // rig's ten seconds may pass where a few are lost in a row.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(40);
        auto allHeard = [&] {
            boEnd.runCallbacks();
            for (const Read& r : drain(boEnd, 1))
                EXPECT_EQ(r.bytes, std::to_string(++boHeard));
            // Bo answers each as it comes.
            for (; answered < boHeard; ++answered)
                send(boEnd, rig.id(0), std::to_string(answered + 1), 0);
            for (const Read& r : drain(ann, 0))
                EXPECT_EQ(r.bytes, std::to_string(++annHeard));
            return annHeard == messages;
        };
        while (!allHeard() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_EQ(annHeard, messages) << "Bo heard " << boHeard << ", Ann " << annHeard << "; dropped " << boEnd.droppedDatagrams() << " and "
             << ann.droppedDatagrams();
        EXPECT_EQ(ann.refusedConnections() + boEnd.refusedConnections(), 0u);
        EXPECT_EQ(ann.lostLinks() + boEnd.lostLinks(), 0u);
        EXPECT_EQ(ann.droppedPackets() + boEnd.droppedPackets(), 0u);
        EXPECT_GT(ann.taggedDatagrams(), 0u);
        EXPECT_GT(boEnd.taggedDatagrams(), 0u);
    }
}

TEST(RelayedHandshake, AThirdPartyPassingEachSideTheOthersHandshakeIsRefusedByBoth)
{
    EnetRig rig;
    rig.open({"Ann", "Bo"});
    rig.befriend(0, {1});
    rig.befriend(1, {0});
    // The relay dials both, so both listen, and hands each the other's
    // hello and then the other's proof.
    RawPeer toAnn(rig.ends[0]->port()), toBo(rig.ends[1]->port());
    std::vector<uint8_t> annHello, boHello, annProof, boProof;
    ASSERT_TRUE(toAnn.waitFor(ENET_EVENT_TYPE_CONNECT) && toBo.waitFor(ENET_EVENT_TYPE_CONNECT));
    ASSERT_TRUE(toAnn.waitFor(ENET_EVENT_TYPE_RECEIVE, &annHello) && toBo.waitFor(ENET_EVENT_TYPE_RECEIVE, &boHello));
    ASSERT_TRUE(hs::decodeHello(annHello.data(), annHello.size()));
    ASSERT_TRUE(hs::decodeHello(boHello.data(), boHello.size()));
    toAnn.send(2, boHello);
    toBo.send(2, annHello);
    ASSERT_TRUE(toAnn.waitFor(ENET_EVENT_TYPE_RECEIVE, &annProof) && toBo.waitFor(ENET_EVENT_TYPE_RECEIVE, &boProof));
    ASSERT_TRUE(hs::decodeProof(annProof.data(), annProof.size())) << "each answers the hello it was given";
    ASSERT_TRUE(hs::decodeProof(boProof.data(), boProof.size()));
    toAnn.send(2, boProof);
    toBo.send(2, annProof);
    EXPECT_TRUE(toAnn.waitFor(ENET_EVENT_TYPE_DISCONNECT));
    EXPECT_TRUE(toBo.waitFor(ENET_EVENT_TYPE_DISCONNECT));
    EXPECT_TRUE(rig.settle([&] { return rig.ends[0]->refusedConnections() == 1 && rig.ends[1]->refusedConnections() == 1; }));
    EXPECT_FALSE(rig.ends[0]->isConnected(rig.id(1)));
    EXPECT_FALSE(rig.ends[1]->isConnected(rig.id(0)));
}

} // namespace
