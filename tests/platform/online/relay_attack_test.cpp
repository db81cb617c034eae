// A third party between two friends: one that forwards their datagrams, and
// one that speaks the handshake to each and passes on what the other says.
// Neither learns what they say, changes it, or passes as either.
#include "platform/online/handshake.h"
#include "tests/platform/online/forged_datagrams.h"
#include "tests/platform/online/raw_peer.h"
#include "tests/platform/online/transport_rigs.h"
#include "tests/platform/online/udp_relay.h"

#include <enet/enet.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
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

TEST(LinkBirth, NothingForgedWhileALinkIsMadeEndsItSlowsItOrKeepsAFriendOut)
{
    // Over a path of 100 ms there and back, a link is made twenty times,
    // dialled by Ann and by the host in turn. From before the dialler's
    // hello until the link has carried play, someone who sees none of it
    // sends each end, under the other's address and port as that end hears
    // it, to the first slots in every session: DISCONNECTs, acknowledgements
    // of the first commands, a bandwidth limit of 1 byte a second, and
    // throttles that would leave one datagram in flight for good.
    SpoofingSender spoofer;
    REQUIRE_RAW_SOCKET(spoofer);
    using Clock = std::chrono::steady_clock;
    using std::chrono::milliseconds;
    constexpr uint32_t delayMs = 50;
    constexpr milliseconds pathRoundTrip{2 * delayMs};
    Clock::duration slowestJoin{};
    std::vector<Clock::duration> middles;
    for (int trial = 0; trial < 20; ++trial) {
        const bool annDials = trial % 2 == 0;
        SCOPED_TRACE(std::string(annDials ? "Ann dials, trial " : "the host dials, trial ") + std::to_string(trial));
        EnetRig rig;
        rig.open({"Host", "Ann"}, 60000);
        const size_t dialler = annDials ? 1 : 0, listener = 1 - dialler;
        UdpRelay relay(rig.ends[listener]->port());
        relay.delay(delayMs);
        platform::online::Friend listenerEntry = rig.entryOf(listener);
        listenerEntry.port = relay.port();
        rig.ends[dialler]->setFriends({listenerEntry});
        rig.befriend(listener, {dialler});
        auto& host = *rig.ends[0];
        auto& ann = *rig.ends[1];
        for (auto* end : {&host, &ann})
            end->setSessionRequestHandler([end](PeerId p) { end->acceptSession(p); });
        const uint16_t toListener[2] = {relay.backPort(), rig.ends[listener]->port()};
        const uint16_t toDialler[2] = {relay.port(), rig.ends[dialler]->port()};
        int kind = 0;
        auto spray = [&] {
            for (uint16_t slot = 0; slot < 4; ++slot)
                for (uint16_t session = 0; session < 4; ++session) {
                    const std::vector<uint8_t> d = forged::linkControl(kind, slot, session);
                    EXPECT_TRUE(spoofer.send(toListener[0], toListener[1], d));
                    EXPECT_TRUE(spoofer.send(toDialler[0], toDialler[1], d));
                }
            kind = (kind + 1) % 4;
        };
        // The friend joins: the dialler's first word opens the link; the
        // host welcomes Ann once it hears her join.
        bool invited = false, joined = false, welcomed = false;
        spray();
        const auto start = Clock::now();
        if (annDials)
            send(ann, rig.id(0), "join", 1);
        else
            send(host, rig.id(1), "invite", 0);
        // Then play: the host sends Ann 1 KB every 20 ms, and answers each
        // of her pings, one at a time, behind it.
        std::vector<Clock::duration> pings;
        auto pingSent = Clock::now();
        auto lastLoad = Clock::now();
        bool pingOut = false;
        const std::string load(1024, 'l');
        ASSERT_TRUE(rig.settle([&] {
            spray();
            host.runCallbacks();
            ann.runCallbacks();
            for (const Read& r : drain(ann, 0)) {
                if (r.bytes == "invite" && !invited) {
                    invited = true;
                    send(ann, rig.id(0), "join", 1);
                } else if (r.bytes == "welcome") {
                    welcomed = true;
                    slowestJoin = std::max(slowestJoin, Clock::now() - start);
                } else if (r.bytes == "pong") {
                    pings.push_back(Clock::now() - pingSent);
                    pingOut = false;
                }
            }
            for (const Read& r : drain(host, 1)) {
                if (r.bytes == "join" && !joined) {
                    joined = true;
                    send(host, rig.id(1), "welcome", 0);
                } else if (r.bytes == "ping") {
                    send(host, rig.id(1), "pong", 0);
                }
            }
            if (welcomed && Clock::now() - lastLoad >= milliseconds(20)) {
                send(host, rig.id(1), load, 0);
                lastLoad = Clock::now();
            }
            if (welcomed && !pingOut && pings.size() < 10) {
                send(ann, rig.id(0), "ping", 1);
                pingSent = Clock::now();
                pingOut = true;
            }
            std::this_thread::sleep_for(milliseconds(1));
            return pings.size() == 10;
        })) << "joined " << joined << ", welcomed " << welcomed << ", pings " << pings.size() << "; links lost "
            << host.lostLinks() << " and " << ann.lostLinks();
        std::sort(pings.begin(), pings.end());
        middles.push_back(pings[pings.size() / 2]);
        EXPECT_LE(pings[pings.size() / 2], 2 * pathRoundTrip) << "play was held back";
        EXPECT_EQ(host.lostLinks() + ann.lostLinks(), 0u);
        EXPECT_GT(host.droppedDatagrams() + ann.droppedDatagrams(), 0u);
    }
    std::sort(middles.begin(), middles.end());
    std::printf("slowest join %lld ms; middle ping %lld to %lld ms over a %lld-ms path\n",
                static_cast<long long>(std::chrono::duration_cast<milliseconds>(slowestJoin).count()),
                static_cast<long long>(std::chrono::duration_cast<milliseconds>(middles.front()).count()),
                static_cast<long long>(std::chrono::duration_cast<milliseconds>(middles.back()).count()),
                static_cast<long long>(pathRoundTrip.count()));
    // What the issue asks, with room for a loaded machine: an honest join
    // here takes about four round trips.
    EXPECT_LT(slowestJoin, std::chrono::seconds(2));
}

TEST(LinkReplaced, AJoinSentOnALinkTheHostLostIsSentAgainOnTheOneThatTakesOver)
{
    // Ann dials the host through a relay; the host loses the link on its
    // own (nothing it sends reaches her, and its timeout is short), dials
    // her again at once, and the link it makes takes over from hers, which
    // still looks alive to her: her join went on a link the host dropped.
    EnetRig rig;
    rig.open({"Host", "Ann"}, 1000);
    rig.ends[1] = rig.restart(1, 0, {0}); // her timeout is ENet's usual ten seconds
    ASSERT_TRUE(rig.ends[1]);
    UdpRelay relay(rig.ends[0]->port());
    platform::online::Friend hostEntry = rig.entryOf(0);
    hostEntry.port = relay.port();
    rig.ends[1]->setFriends({hostEntry});
    rig.befriend(0, {1});
    auto& host = *rig.ends[0];
    auto& ann = *rig.ends[1];
    // Each game, asked for a session, takes it up and says again what the
    // peer must hear: her join, the host's welcome.
    int annSessions = 0, hostSessions = 0;
    ann.setSessionRequestHandler([&](PeerId p) {
        ann.acceptSession(p);
        ++annSessions;
        send(ann, rig.id(0), "join", 1);
    });
    host.setSessionRequestHandler([&](PeerId p) {
        host.acceptSession(p);
        ++hostSessions;
    });
    int joins = 0;
    auto play = [&] {
        host.runCallbacks();
        ann.runCallbacks();
        for (const Read& r : drain(host, 1))
            if (r.bytes == "join") {
                ++joins;
                send(host, rig.id(1), "welcome", 0);
            }
        drain(ann, 0);
    };
    send(ann, rig.id(0), "join", 1);
    ASSERT_TRUE(rig.settle([&] {
        play();
        return joins == 1;
    }));
    using Clock = std::chrono::steady_clock;
    relay.cutToDialler(true);
    std::optional<Clock::time_point> hostLost, annNoticed;
    ASSERT_TRUE(rig.settle([&] {
        send(host, rig.id(1), "state", 0); // what the host cannot get through
        play();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (!hostLost && host.lostLinks() == 1)
            hostLost = Clock::now();
        if (hostLost && !annNoticed && annSessions == 1)
            annNoticed = Clock::now();
        return joins == 2;
    })) << "the host lost " << host.lostLinks() << " links; Ann's sessions " << annSessions;
    ASSERT_TRUE(hostLost && annNoticed);
    const auto noticed = std::chrono::duration_cast<std::chrono::milliseconds>(*annNoticed - *hostLost);
    std::printf("Ann took the host's new link %lld ms after it lost hers\n", static_cast<long long>(noticed.count()));
    EXPECT_LT(noticed, std::chrono::seconds(1));
    EXPECT_EQ(hostSessions, 2) << "the new link is a new session at the host as well";
    EXPECT_EQ(ann.lostLinks(), 0u) << "hers was taken over, not lost";
}

TEST(RelayedHandshake, AThirdPartyPassingEachSideTheOthersHandshakeIsRefusedByBoth)
{
    EnetRig rig;
    rig.open({"Ann", "Bo"});
    rig.befriend(0, {1});
    rig.befriend(1, {0});
    // The relay dials both in the other's name, so both listen, and hands
    // each the proof the other answered with.
    RawPeer toAnn(rig.ends[0]->port()), toBo(rig.ends[1]->port());
    const hs::Ephemeral relayKey;
    auto dialAs = [&](RawPeer& to, size_t claimed) {
        const auto reply = to.exchange(hs::encodeDial({rig.identities[claimed]->publicKey(), relayKey.publicKey(),
                                                       hs::freshInstance()}));
        return reply ? hs::decodeAnswer(reply->data(), reply->size()) : std::nullopt;
    };
    const auto annAnswer = dialAs(toAnn, 1);
    const auto boAnswer = dialAs(toBo, 0);
    ASSERT_TRUE(annAnswer && boAnswer) << "each answers the hello it was given";
    toAnn.sendRaw(hs::encodeProof(boAnswer->proof));
    toBo.sendRaw(hs::encodeProof(annAnswer->proof));
    EXPECT_TRUE(rig.settle([&] { return rig.ends[0]->refusedConnections() == 1 && rig.ends[1]->refusedConnections() == 1; }));
    // ENet's dial, tagged with what the relay's keys would be, gets no slot.
    for (size_t end = 0; end < 2; ++end) {
        RawPeer& to = end == 0 ? toAnn : toBo;
        const auto keys = hs::sessionKeys(hs::Role::dialler, relayKey, (end == 0 ? annAnswer : boAnswer)->hello.ephemeral);
        ASSERT_TRUE(keys);
        to.connect(&*keys);
        EXPECT_TRUE(rig.settle([&] {
            to.service();
            return rig.ends[end]->refusedAttempts() > 0;
        }));
    }
    EXPECT_FALSE(rig.ends[0]->isConnected(rig.id(1)));
    EXPECT_FALSE(rig.ends[1]->isConnected(rig.id(0)));
}

} // namespace
