// The UDP transport's own promises: who gets through the handshake, and
// how a silent peer ends. The rogue peers here speak raw ENet.
#include "platform/online/handshake.h"
#include "tests/platform/online/transport_rigs.h"

#include <enet/enet.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using namespace transporttest;
namespace hs = platform::online::handshake;

// A peer that speaks ENet to a transport without being one.
class RawPeer {
public:
    explicit RawPeer(uint16_t port)
    {
        enet_initialize();
        host_ = enet_host_create(nullptr, 1, 3, 0, 0);
        ENetAddress address{};
        enet_address_set_host(&address, "127.0.0.1");
        address.port = port;
        peer_ = enet_host_connect(host_, &address, 3, 0);
    }
    ~RawPeer() { enet_host_destroy(host_); }

    // The next event of the type within ten seconds; received bytes go to data.
    bool waitFor(ENetEventType type, std::vector<uint8_t>* data = nullptr)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            ENetEvent event;
            if (enet_host_service(host_, &event, 5) <= 0)
                continue;
            const ENetEventType got = event.type;
            if (got == ENET_EVENT_TYPE_RECEIVE) {
                if (data)
                    data->assign(event.packet->data, event.packet->data + event.packet->dataLength);
                enet_packet_destroy(event.packet);
            }
            if (got == type)
                return true;
            if (got == ENET_EVENT_TYPE_DISCONNECT)
                return false;
        }
        return false;
    }
    void send(int channel, const std::vector<uint8_t>& bytes)
    {
        enet_peer_send(peer_, static_cast<enet_uint8>(channel),
                       enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
        enet_host_flush(host_);
    }

private:
    ENetHost* host_ = nullptr;
    ENetPeer* peer_ = nullptr;
};

class EnetTransport : public ::testing::Test {
protected:
    // 0 the host, 1 Ann (its friend), 2 Cy (who knows the host, but whom
    // the host does not know), 3 a rogue's own identity.
    void open(uint32_t timeoutMs = 10000)
    {
        rig.open({"Host", "Ann", "Cy", "Rogue"}, timeoutMs);
        rig.befriend(0, {1});
        rig.befriend(1, {0});
        rig.befriend(2, {0});
        host().setSessionRequestHandler([this](PeerId p) {
            requests.push_back(p);
            host().acceptSession(p);
        });
    }
    platform::online::EnetTransport& host() { return *rig.ends[0]; }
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
    struct Case {
        const char* what;
        size_t claimedKeyOf; // whose key the rogue's hello carries
        bool dataFirst;      // game data before any hello
    };
    const Case cases[] = {
        {"a friend's key, signed with another", 1, false},
        {"the host's own key", 0, false},
        {"game data before the handshake", 3, true},
    };
    uint64_t refused = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RawPeer rogue(host().port());
        std::vector<uint8_t> hostHello;
        ASSERT_TRUE(rogue.waitFor(ENET_EVENT_TYPE_CONNECT));
        ASSERT_TRUE(rogue.waitFor(ENET_EVENT_TYPE_RECEIVE, &hostHello));
        const auto theirs = hs::decodeHello(hostHello.data(), hostHello.size());
        ASSERT_TRUE(theirs);
        if (c.dataFirst) {
            rogue.send(1, {1, 0, 0, 0});
        } else {
            rogue.send(2, hs::encodeHello({identity(c.claimedKeyOf).publicKey(), hs::freshNonce()}));
            // What the rogue can sign: with its own key.
            rogue.send(2, hs::encodeProof(hs::prove(identity(3), theirs->nonce, theirs->key)));
        }
        EXPECT_TRUE(rogue.waitFor(ENET_EVENT_TYPE_DISCONNECT));
        EXPECT_TRUE(hostSettles([&] { return host().refusedConnections() == refused + 1; }));
        refused = host().refusedConnections();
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
    EXPECT_EQ(reads.front(), (Read{rig.id(2), "again"}));
    EXPECT_EQ(requests.back(), rig.id(2));
}

TEST_F(EnetTransport, ASilentPeerIsDisconnectedAfterTheTimeout)
{
    open(1000);
    // Ann's own key, spoken raw: a full handshake, then silence.
    RawPeer ann(host().port());
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ann.waitFor(ENET_EVENT_TYPE_CONNECT));
    ASSERT_TRUE(ann.waitFor(ENET_EVENT_TYPE_RECEIVE, &bytes));
    const auto theirs = hs::decodeHello(bytes.data(), bytes.size());
    ASSERT_TRUE(theirs);
    const hs::Nonce nonce = hs::freshNonce();
    ann.send(2, hs::encodeHello({identity(1).publicKey(), nonce}));
    ASSERT_TRUE(ann.waitFor(ENET_EVENT_TYPE_RECEIVE, &bytes));
    const auto proof = hs::decodeProof(bytes.data(), bytes.size());
    ASSERT_TRUE(proof);
    // The host proved itself to Ann.
    EXPECT_TRUE(hs::verifyProof(*proof, nonce, theirs->key, identity(1).publicKey()));
    ann.send(2, hs::encodeProof(hs::prove(identity(1), theirs->nonce, theirs->key)));
    ASSERT_TRUE(hostSettles([&] { return host().isConnected(rig.id(1)); }));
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

TEST(Handshake, MessagesAreReadOnlyWhenWholeAndProofsBindBothKeysAndTheChallenge)
{
    std::string error;
    const auto folder = std::filesystem::path(::testing::TempDir()) / "handshake_ids";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    auto signer = platform::online::Identity::open((folder / "a").string(), error);
    auto verifier = platform::online::Identity::open((folder / "b").string(), error);
    auto other = platform::online::Identity::open((folder / "c").string(), error);
    ASSERT_TRUE(signer && verifier && other);

    const hs::Hello hello{signer->publicKey(), hs::freshNonce()};
    std::vector<uint8_t> bytes = hs::encodeHello(hello);
    ASSERT_EQ(bytes.size(), hs::helloSize);
    const auto read = hs::decodeHello(bytes.data(), bytes.size());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->key, hello.key);
    EXPECT_EQ(read->nonce, hello.nonce);
    struct Damage {
        const char* what;
        size_t at;     // byte changed, or the size cut to when cut is set
        bool cut;
    };
    for (const Damage& d : {Damage{"tag", 0, false}, Damage{"version", 4, false}, Damage{"short", 68, true},
                            Damage{"empty", 0, true}}) {
        std::vector<uint8_t> damaged = bytes;
        if (d.cut)
            damaged.resize(d.at);
        else
            damaged[d.at] ^= 0x5a;
        EXPECT_FALSE(hs::decodeHello(damaged.data(), damaged.size())) << d.what;
    }
    bytes.push_back(0);
    EXPECT_FALSE(hs::decodeHello(bytes.data(), bytes.size())) << "long";

    const hs::Nonce challenge = hs::freshNonce();
    const auto proof = hs::prove(*signer, challenge, verifier->publicKey());
    const auto wire = hs::encodeProof(proof);
    ASSERT_EQ(wire.size(), hs::proofSize);
    ASSERT_TRUE(hs::decodeProof(wire.data(), wire.size()));
    EXPECT_FALSE(hs::decodeProof(wire.data(), wire.size() - 1));
    EXPECT_TRUE(hs::verifyProof(proof, challenge, signer->publicKey(), verifier->publicKey()));
    EXPECT_FALSE(hs::verifyProof(proof, hs::freshNonce(), signer->publicKey(), verifier->publicKey()))
        << "another challenge";
    EXPECT_FALSE(hs::verifyProof(proof, challenge, signer->publicKey(), other->publicKey()))
        << "made for another verifier";
    EXPECT_FALSE(hs::verifyProof(proof, challenge, other->publicKey(), verifier->publicKey()))
        << "claimed for another key";
    std::filesystem::remove_all(folder);
}

} // namespace
