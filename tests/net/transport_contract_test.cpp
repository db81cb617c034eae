// What the game needs of any peer transport, checked on the in-memory one
// and on the UDP one over loopback.
#include "tests/platform/online/transport_rigs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace transporttest;

// Runs one set of tests against each rig type, with three endpoints opened and befriended before
// the body starts. A test sends from one endpoint and then polls through the rig's settle, because
// arrival need not be immediate. What the polls drain is kept from one poll to the next and
// compared afterwards. Session acceptance is part of what is tested, so each test that needs it
// accepts directly or installs a handler, and pumps runCallbacks inside the polled condition where
// it waits for requests.
template <typename Rig>
class TransportContract : public ::testing::Test {
protected:
    // 0 the host, 1 Ann, 2 Bo: all friends of each other.
    void SetUp() override
    {
        rig.open({"Host", "Ann", "Bo"});
        rig.befriend(0, {1, 2});
        rig.befriend(1, {0, 2});
        rig.befriend(2, {0, 1});
    }
    PeerTransport& host() { return rig.at(0); }

    // Reads of the channel until `count` have arrived.
    std::vector<Read> collect(PeerTransport& t, int channel, size_t count)
    {
        std::vector<Read> reads;
        // The result of settle is dropped on purpose of the return value: if the wait ends early,
        // the shorter list goes back and the caller's comparison shows what is missing. One drain
        // may also push the list past `count`.
        rig.settle([&] {
            for (Read& r : drain(t, channel))
                reads.push_back(std::move(r));
            return reads.size() >= count;
        });
        return reads;
    }
    // Keeps arrival order within one sender. Callers compare per sender because the interleaving
    // of Ann's and Bo's packets is left open.
    static std::vector<std::string> from(const std::vector<Read>& reads, PeerId sender)
    {
        std::vector<std::string> texts;
        for (const Read& r : reads)
            if (r.sender == sender)
                texts.push_back(r.bytes);
        return texts;
    }

    Rig rig;
};

using Rigs = ::testing::Types<MemoryRig, EnetRig>;
class RigNames {
public:
    // GoogleTest calls this to name each instantiation, so a failure shows the rig's kind instead
    // of an index.
    template <typename T>
    static std::string GetName(int) { return T::kind; }
};
TYPED_TEST_SUITE(TransportContract, Rigs, RigNames);

TYPED_TEST(TransportContract, PacketsWaitForAcceptanceThenArriveInOrderPerChannel)
{
    auto& rig = this->rig;
    std::set<PeerId> requests;
    this->host().setSessionRequestHandler([&](PeerId p) { requests.insert(p); });
    send(rig.at(1), rig.id(0), "a1", 1);
    send(rig.at(1), rig.id(0), "a-zero", 0);
    send(rig.at(2), rig.id(0), "b1", 1);
    send(rig.at(1), rig.id(0), "a2", 1);
    // Both requests must show up before anything is accepted, while the four packets already sent
    // are still waiting.
    ASSERT_TRUE(rig.settle([&] {
        this->host().runCallbacks();
        return requests.size() == 2;
    }));
    EXPECT_EQ(requests, (std::set<PeerId>{rig.id(1), rig.id(2)}));
    uint32_t size = 0;
    EXPECT_FALSE(this->host().isPacketAvailable(size, 1)); // held until accepted

    // Accepted in the opposite order to the first sends. The held "b1" must still come out ahead
    // of "b2", which is sent after acceptance.
    this->host().acceptSession(rig.id(2));
    this->host().acceptSession(rig.id(1));
    send(rig.at(2), rig.id(0), "b2", 1);
    // Four packets belong to channel 1: a1, a2, b1 and b2. "a-zero" was sent between a1 and a2 but
    // must stay on channel 0.
    const auto reads = this->collect(this->host(), 1, 4);
    EXPECT_EQ(this->from(reads, rig.id(1)), (std::vector<std::string>{"a1", "a2"}));
    EXPECT_EQ(this->from(reads, rig.id(2)), (std::vector<std::string>{"b1", "b2"}));
    EXPECT_EQ(this->collect(this->host(), 0, 1), (std::vector<Read>{{rig.id(1), "a-zero"}}));
    // A session is asked for once.
    this->host().runCallbacks();
    EXPECT_EQ(requests.size(), 2u);

    // Who sent first needs no acceptance for the answers.
    send(this->host(), rig.id(1), "welcome", 0);
    EXPECT_EQ(this->collect(rig.at(1), 0, 1), (std::vector<Read>{{rig.id(0), "welcome"}}));
}

TYPED_TEST(TransportContract, FriendsAndTheirNames)
{
    auto& rig = this->rig;
    // SetUp already befriended these two. Naming them again in another order must leave the count
    // at 2, not 4.
    rig.befriend(0, {2, 1});
    EXPECT_EQ(this->host().friendCount(), 2);
    // Compared as a set, so the order of friend indices is not part of the contract.
    EXPECT_EQ((std::set<PeerId>{this->host().friendByIndex(0), this->host().friendByIndex(1)}),
              (std::set<PeerId>{rig.id(1), rig.id(2)}));
    // An index past the end or below zero gives id 0 instead of failing.
    EXPECT_EQ(this->host().friendByIndex(5), 0u);
    EXPECT_EQ(this->host().friendByIndex(-1), 0u);
    EXPECT_TRUE(this->host().isFriend(rig.id(1)));
    EXPECT_FALSE(this->host().isFriend(rig.id(0)));
    EXPECT_EQ(this->host().personaName(rig.id(1)), "Ann");
    EXPECT_EQ(this->host().personaName(rig.id(2)), "Bo");
    // Asked of a friend whose game runs, the answer comes once it has said so.
    EXPECT_TRUE(rig.settle([&] { return this->host().isPlayingThisGame(rig.id(1)); }));
    EXPECT_EQ(this->host().localId(), rig.id(0));
}

TYPED_TEST(TransportContract, ALargeMessageArrivesWholeBetweenSmallOnes)
{
    auto& rig = this->rig;
    this->host().setSessionRequestHandler([&](PeerId p) { this->host().acceptSession(p); });
    std::string large(200 * 1024, '\0');
    // A varying pattern makes lost or shifted bytes visible, which a uniform fill would hide: i =
    // 1 gives 7919 >> 3 = 989, kept as the low byte 221.
    for (size_t i = 0; i < large.size(); ++i)
        large[i] = static_cast<char>((i * 7919u) >> 3);
    send(rig.at(1), rig.id(0), "before", 1);
    send(rig.at(1), rig.id(0), large, 1);
    send(rig.at(1), rig.id(0), "after", 1);
    std::vector<Read> reads;
    ASSERT_TRUE(rig.settle([&] {
        this->host().runCallbacks();
        for (Read& r : drain(this->host(), 1))
            reads.push_back(std::move(r));
        return reads.size() >= 3;
    }));
    ASSERT_EQ(reads.size(), 3u);
    EXPECT_EQ(reads[0].bytes, "before");
    // Compared inside EXPECT_TRUE so that a failure prints the size, not 200 KiB of bytes.
    EXPECT_TRUE(reads[1].bytes == large) << "size " << reads[1].bytes.size();
    EXPECT_EQ(reads[2].bytes, "after");
}

TYPED_TEST(TransportContract, BadSendsFailAndASmallBufferLeavesThePacket)
{
    auto& rig = this->rig;
    PeerTransport& ann = rig.at(1);
    // Only the channel is wrong here: 2 and -1 both lie outside the channels 0 and 1 used
    // elsewhere.
    EXPECT_FALSE(ann.sendPacket(rig.id(0), "x", 1, 2));
    EXPECT_FALSE(ann.sendPacket(rig.id(0), "x", 1, -1));
    EXPECT_FALSE(ann.sendPacket(rig.id(0), "x", 0, 0));
    EXPECT_FALSE(ann.sendPacket(rig.id(0), nullptr, 1, 0));
    // 1,048,577 bytes, one more than 1 MiB.
    const std::string tooLarge((1u << 20) + 1, 'x');
    EXPECT_FALSE(ann.sendPacket(rig.id(0), tooLarge.data(), static_cast<uint32_t>(tooLarge.size()), 0));

    // Accepting ahead of the first packet is allowed, so no request handler is needed here.
    this->host().acceptSession(rig.id(1));
    send(ann, rig.id(0), "longer", 0);
    uint32_t size = 0;
    ASSERT_TRUE(rig.settle([&] { return this->host().isPacketAvailable(size, 0); }));
    char small[2];
    PeerId sender = 0;
    // Six bytes do not fit in two. The read must fail without consuming the packet, so the caller
    // can retry with a buffer of the reported size.
    EXPECT_FALSE(this->host().readPacket(small, 2, size, sender, 0));
    EXPECT_TRUE(this->host().isPacketAvailable(size, 0));
    EXPECT_EQ(size, 6u);
    EXPECT_FALSE(this->host().isPacketAvailable(size, 2));
}

} // namespace
