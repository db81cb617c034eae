// The handshake's messages and proofs, and the sealed link both ends then
// speak, without a network.
#include "platform/online/handshake.h"
#include "platform/online/sealed_link.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace hs = platform::online::handshake;
using platform::online::Identity;
using platform::online::SealedLink;

// Gives each test three identities kept on disk, reached by index in `ids`: 0 is ann, 1 is bo, 2
// is cy. Ann and bo play the two ends; cy stands for someone outside the session.
class Handshake : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A run that stopped before TearDown leaves its folder behind, so it is cleared before any
        // identity is opened.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        std::string error;
        for (const char* name : {"ann", "bo", "cy"})
            ids.push_back(Identity::open((folder / name).string(), error));
        // A fatal failure here keeps the test body from running, so tests may dereference `ids`
        // unchecked.
        ASSERT_TRUE(ids[0] && ids[1] && ids[2]) << error;
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // Only the public half of `ephemeral` goes into the hello; the caller keeps the object for
    // `sessionKeys`. Each call draws a new instance, so a test must reuse one hello wherever both
    // ends have to see the same.
    hs::Hello helloOf(size_t who, const hs::Ephemeral& ephemeral) const
    {
        return {ids[who]->publicKey(), ephemeral.publicKey(), hs::freshInstance()};
    }

    std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "handshake_ids";
    std::vector<std::unique_ptr<Identity>> ids;
};

// Starts from one good encoding and spoils a fresh copy in one way per row, so a refusal can be
// put down to that damage alone.
TEST_F(Handshake, MessagesAreReadOnlyWhenWhole)
{
    const hs::Ephemeral ephemeral;
    const hs::Hello hello = helloOf(0, ephemeral);
    std::vector<uint8_t> bytes = hs::encodeHello(hello);
    ASSERT_EQ(bytes.size(), hs::helloSize);
    const auto read = hs::decodeHello(bytes.data(), bytes.size());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->identity, hello.identity);
    EXPECT_EQ(read->ephemeral, hello.ephemeral);
    EXPECT_EQ(read->instance, hello.instance);
    struct Damage {
        const char* what;
        size_t at; // byte changed, or the size cut to when cut is set
        bool cut;
    };
    for (const Damage& d : {Damage{"tag", 0, false}, Damage{"version", 4, false},
                            Damage{"short", hs::helloSize - 1, true}, Damage{"empty", 0, true}}) {
        std::vector<uint8_t> damaged = bytes;
        if (d.cut)
            damaged.resize(d.at);
        else
            damaged[d.at] ^= 0x5a;
        EXPECT_FALSE(hs::decodeHello(damaged.data(), damaged.size())) << d.what;
    }
    // One byte too many, after one too few above, pins the accepted length to exactly `helloSize`.
    bytes.push_back(0);
    EXPECT_FALSE(hs::decodeHello(bytes.data(), bytes.size())) << "long";

    // Any transcript will do here: `decodeProof` is given none, so it can judge only the form, not
    // whether the proof fits a session.
    const auto wire = hs::encodeProof(hs::prove(*ids[0], {1, 2, 3}, hs::Role::dialler));
    ASSERT_EQ(wire.size(), hs::proofSize);
    ASSERT_TRUE(hs::decodeProof(wire.data(), wire.size()));
    EXPECT_FALSE(hs::decodeProof(wire.data(), wire.size() - 1));

    // The datagrams they travel in: a dial is as long as an answer, and
    // neither reads as the other; each is told apart from ENet's.
    const auto dial = hs::encodeDial(hello);
    const auto answer = hs::encodeAnswer({hello, *hs::decodeProof(wire.data(), wire.size())});
    // Equal lengths mean an answer is no larger than the dial that asked for it. They also mean
    // length cannot tell the two apart, so the crossed decodes below must fail on content.
    ASSERT_EQ(dial.size(), hs::answerSize);
    ASSERT_EQ(answer.size(), hs::answerSize);
    ASSERT_TRUE(hs::decodeDial(dial.data(), dial.size()));
    ASSERT_TRUE(hs::decodeAnswer(answer.data(), answer.size()));
    EXPECT_EQ(hs::decodeDial(dial.data(), dial.size())->ephemeral, hello.ephemeral);
    EXPECT_EQ(hs::decodeAnswer(answer.data(), answer.size())->hello.identity, hello.identity);
    EXPECT_FALSE(hs::decodeDial(answer.data(), answer.size()));
    EXPECT_FALSE(hs::decodeAnswer(dial.data(), dial.size()));
    EXPECT_FALSE(hs::decodeDial(dial.data(), dial.size() - 1));
    for (const auto* d : {&dial, &answer, &wire})
        EXPECT_TRUE(hs::isHandshakeDatagram(d->data(), d->size()));
    const uint8_t enetDatagram[] = {0x80, 0x00, 0x12, 0x34, 0x05, 0xFF, 0x00, 0x01};
    EXPECT_FALSE(hs::isHandshakeDatagram(enetDatagram, sizeof enetDatagram));
}

TEST_F(Handshake, BothSidesAgreeOnKeysAndAProofFitsOnlyItsOwnSession)
{
    const hs::Ephemeral annKey, boKey;
    const hs::Hello ann = helloOf(0, annKey), bo = helloOf(1, boKey);
    // Each end combines its own ephemeral with the other's public one under opposite roles, so one
    // end's transmit key must be the other's receive key.
    const auto annKeys = hs::sessionKeys(hs::Role::dialler, annKey, bo.ephemeral);
    const auto boKeys = hs::sessionKeys(hs::Role::listener, boKey, ann.ephemeral);
    ASSERT_TRUE(annKeys && boKeys);
    EXPECT_EQ(annKeys->transmit, boKeys->receive);
    EXPECT_EQ(annKeys->receive, boKeys->transmit);
    EXPECT_NE(annKeys->transmit, annKeys->receive);
    // Two listeners (a relay dialled each) never share keys.
    const auto annListening = hs::sessionKeys(hs::Role::listener, annKey, bo.ephemeral);
    EXPECT_NE(annListening->transmit, boKeys->receive);
    // A weak ephemeral key is refused.
    EXPECT_FALSE(hs::sessionKeys(hs::Role::dialler, annKey, hs::EphemeralKey{}));

    // The dialler's hello goes first; the swapped row below shows that the order counts.
    const std::vector<uint8_t> session = hs::transcript(ann, bo);
    const auto proof = hs::prove(*ids[0], session, hs::Role::dialler);
    EXPECT_TRUE(hs::verifyProof(proof, session, ids[0]->publicKey(), hs::Role::dialler));
    const hs::Ephemeral relayKey;
    // Keeps bo's identity and instance and replaces only the ephemeral key, as a relay in the
    // middle would have to.
    hs::Hello relayed = bo;
    relayed.ephemeral = relayKey.publicKey();
    hs::Hello restarted = ann;
    restarted.instance = hs::freshInstance();
    // Each row departs in one respect from the call that succeeded above.
    struct Misuse {
        const char* what;
        std::vector<uint8_t> transcript;
        // Index of the identity whose public key is checked against; the proof itself is always
        // signed by `ids[0]`.
        size_t signer;
        hs::Role role;
    };
    const Misuse misuses[] = {
        {"another ephemeral key (a relay's own)", hs::transcript(ann, relayed), 0, hs::Role::dialler},
        {"the roles swapped", hs::transcript(bo, ann), 0, hs::Role::dialler},
        {"taken as the listener's proof", session, 0, hs::Role::listener},
        {"claimed for another identity", session, 2, hs::Role::dialler},
        {"another run of the program", hs::transcript(restarted, bo), 0, hs::Role::dialler},
    };
    for (const Misuse& m : misuses)
        EXPECT_FALSE(hs::verifyProof(proof, m.transcript, ids[m.signer]->publicKey(), m.role)) << m.what;
}

TEST(SealedLink, OnlyTheNextUnalteredPacketOfItsChannelOpens)
{
    const hs::Ephemeral annKey, boKey;
    SealedLink ann(*hs::sessionKeys(hs::Role::dialler, annKey, boKey.publicKey()));
    SealedLink bo(*hs::sessionKeys(hs::Role::listener, boKey, annKey.publicKey()));
    const std::string text = "a chat line";
    // Every call uses up a counter value on its channel, so the order of calls fixes which packet
    // counts as older.
    auto seal = [&](int channel) {
        return ann.seal(channel, reinterpret_cast<const uint8_t*>(text.data()), text.size());
    };
    const std::vector<uint8_t> first = seal(1), second = seal(1), third = seal(1), onZero = seal(0);
    EXPECT_EQ(first.size(), text.size() + SealedLink::overhead);
    EXPECT_EQ(std::string(first.begin() + 8, first.end()).find(text), std::string::npos) << "in the clear";

    std::vector<uint8_t> plain;
    ASSERT_TRUE(bo.open(1, first.data(), first.size(), plain));
    EXPECT_EQ(std::string(plain.begin(), plain.end()), text);
    // `second` is held back on purpose: once `third` has opened, it is behind the last counter and
    // must be refused below.
    ASSERT_TRUE(bo.open(1, third.data(), third.size(), plain)) << "a gap: a packet lost on the way";
    std::vector<uint8_t> tampered = first;
    tampered[12] ^= 1;
    std::vector<uint8_t> bumped = seal(1); // the counter moved forward by hand
    // A raised counter still looks newer than `third`, so being in order cannot be what refuses
    // it; the seal has to cover the counter.
    bumped[0] += 7;
    // `plain` still holds the text opened from `third`, so bo seals the same line under his own
    // transmit key, which differs from the one he receives with.
    std::vector<uint8_t> reflected = bo.seal(1, plain.data(), plain.size());
    struct Refused {
        const char* what;
        int channel;
        std::vector<uint8_t> bytes;
    };
    // `third` is offered on channel 0 before bo has opened anything there, so no earlier counter
    // on that channel can explain the refusal.
    const Refused refused[] = {
        {"a replay", 1, first},
        {"older than the last opened", 1, second},
        {"altered", 1, tampered},
        {"counter changed", 1, bumped},
        {"on another channel", 0, third},
        {"sent back by the other side's own key", 1, reflected},
        {"cut short", 0, std::vector<uint8_t>(onZero.begin(), onZero.begin() + 10)},
        {"no game channel", 2, onZero},
    };
    for (const Refused& r : refused)
        EXPECT_FALSE(bo.open(r.channel, r.bytes.data(), r.bytes.size(), plain)) << r.what;
    // None of them moved a counter.
    EXPECT_TRUE(bo.open(0, onZero.data(), onZero.size(), plain));
    // Ann's fifth packet on channel 1, `bumped` being the fourth. Had bo kept the raised counter,
    // at least 7 past the fourth, this one would look old and be refused.
    const std::vector<uint8_t> next = seal(1);
    EXPECT_TRUE(bo.open(1, next.data(), next.size(), plain));
}

} // namespace
