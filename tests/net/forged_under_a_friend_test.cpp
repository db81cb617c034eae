// A friend's join sent while someone forges, under her address and over UDP
// on loopback, the start of a packet that never ends and the goodbyes that
// would end her link: the join reaches the host over the link as it is,
// however early in the link's life the forging starts.
#include "net/client.h"
#include "net/host.h"
#include "net/messages.h"
#include "tests/platform/online/forged_datagrams.h"
#include "tests/platform/online/transport_rigs.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace {

using namespace zarn;
using namespace transporttest;

// A host's game and Ann's, each on a transport of its own on loopback,
// friends of each other.
struct Games {
    Games()
    {
        // A long timeout: ENet itself ends nothing within a test.
        rig.open({"Host", "Ann"}, 60000);
        rig.befriend(0, {1});
        rig.befriend(1, {0});
        const auto folder = rig.folder / "host";
        std::filesystem::create_directories(folder);
        host = std::make_unique<Host>(nullptr, *rig.ends[0], folder.string(), false);
        annWorld.initialise(7, "");
        ann = std::make_unique<Client>(annWorld, annEvents, *rig.ends[1], ClientHooks{}, false);
        // As the games do: friends' sessions are accepted, and a new one
        // with a peer already played with tells the client.
        auto& hostEnd = *rig.ends[0];
        auto& annEnd = *rig.ends[1];
        hostEnd.setSessionRequestHandler([&hostEnd](PeerId p) { hostEnd.acceptSession(p); });
        annEnd.setSessionRequestHandler([this, &annEnd](PeerId p) {
            annEnd.acceptSession(p);
            ann->peerSessionRenewed(p);
        });
    }
    struct Parts {
        EnetRig& rig;
        platform::online::EnetTransport& hostEnd;
        platform::online::EnetTransport& annEnd;
        Host& host;
        Client& ann;
    };
    Parts parts() { return {rig, *rig.ends[0], *rig.ends[1], *host, *ann}; }

    EnetRig rig;
    std::unique_ptr<Host> host;
    World annWorld;
    WorldUpdate annEvents;
    std::unique_ptr<Client> ann;
};

TEST(ForgedUnderAFriend, AJoinSentBesideForgedFragmentsAndGoodbyesReachesTheHost)
{
    SpoofingSender spoofer;
    REQUIRE_RAW_SOCKET(spoofer);
    Games games;
    auto [rig, hostEnd, annEnd, host, ann] = games.parts();

    // The host's invitation makes the link; Ann has sent nothing on it.
    host.invite(rig.id(1));
    ASSERT_TRUE(rig.settle([&] { return hostEnd.isConnected(rig.id(1)) && annEnd.isConnected(rig.id(0)); }));
    // Someone who saw none of it sends the host, under Ann's address and
    // port, to every slot and session, the start of a packet that never
    // ends, numbered as Ann's first, and a DISCONNECT.
    for (uint16_t slot = 0; slot < 32; ++slot)
        for (uint16_t session = 0; session < 4; ++session) {
            ASSERT_TRUE(spoofer.send(annEnd.port(), hostEnd.port(),
                                     forged::unfinishedFragment(slot, session, uint8_t(clientChannel), 1)));
            ASSERT_TRUE(spoofer.send(annEnd.port(), hostEnd.port(), forged::disconnect(slot, session)));
        }
    // Every fragment is dropped, and the goodbyes to Ann's slot (ENet itself
    // ignores those to empty slots).
    ASSERT_TRUE(rig.settle([&] { return hostEnd.droppedDatagrams() >= 32 * 4 + 4; }));

    const auto joined = std::chrono::steady_clock::now();
    ann.join(rig.id(0));
    EXPECT_TRUE(rig.settle([&] {
        hostEnd.runCallbacks();
        host.update(32);
        annEnd.runCallbacks();
        ann.receivePass();
        ann.update();
        return host.hasConnection(rig.id(1));
    })) << "the join never reached the host";
    std::printf("joined %lld ms after asking\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                           std::chrono::steady_clock::now() - joined)
                                           .count()));
    EXPECT_EQ(hostEnd.stalledLinks() + hostEnd.lostLinks() + annEnd.lostLinks(), 0u) << "the link was made again";
    EXPECT_TRUE(ann.isHost(rig.id(0))) << "Ann still plays in the host's world";
}

TEST(ForgedUnderAFriend, AJoinSentTheMomentTheLinkIsMadeUnderForgedGoodbyesAndThrottlesReachesTheHost)
{
    // The moment that once hung a join: Ann joins as soon as the host's
    // invitation has made the link, while from before the invitation
    // someone sends each side, under the other's address and port, to the
    // first slots in every session, DISCONNECTs, acknowledgements, bandwidth
    // limits and throttles, until the host has her.
    SpoofingSender spoofer;
    REQUIRE_RAW_SOCKET(spoofer);
    for (int trial = 0; trial < 10; ++trial) {
        SCOPED_TRACE(trial);
        Games games;
        auto [rig, hostEnd, annEnd, host, ann] = games.parts();
        int kind = 0;
        auto spray = [&] {
            for (uint16_t slot = 0; slot < 4; ++slot)
                for (uint16_t session = 0; session < 4; ++session) {
                    const std::vector<uint8_t> d = forged::linkControl(kind, slot, session);
                    EXPECT_TRUE(spoofer.send(annEnd.port(), hostEnd.port(), d));
                    EXPECT_TRUE(spoofer.send(hostEnd.port(), annEnd.port(), d));
                }
            ++kind;
        };
        spray();
        const auto invited = std::chrono::steady_clock::now();
        host.invite(rig.id(1));
        bool asked = false;
        EXPECT_TRUE(rig.settle([&] {
            spray();
            hostEnd.runCallbacks();
            host.update(32);
            annEnd.runCallbacks();
            if (!asked && annEnd.isConnected(rig.id(0))) {
                ann.join(rig.id(0));
                asked = true;
            }
            ann.receivePass();
            ann.update();
            return host.hasConnection(rig.id(1));
        })) << "the join never reached the host";
        const auto took = std::chrono::steady_clock::now() - invited;
        std::printf("trial %d: joined %lld ms after the invitation\n", trial,
                    static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
        // What the issue asks, with room for a loaded machine: on loopback
        // it takes a few milliseconds.
        EXPECT_LT(took, std::chrono::seconds(2));
        EXPECT_EQ(hostEnd.lostLinks() + annEnd.lostLinks(), 0u) << "the link was made again";
        EXPECT_GT(hostEnd.droppedDatagrams() + annEnd.droppedDatagrams(), 0u);
    }
}

} // namespace
