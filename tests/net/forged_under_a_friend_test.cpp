// A friend's join sent while someone forges, under her address and over UDP
// on loopback, the start of a packet that never ends and the goodbyes that
// would end her link: the join reaches the host over the link as it is.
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

TEST(ForgedUnderAFriend, AJoinSentBesideForgedFragmentsAndGoodbyesReachesTheHost)
{
    SpoofingSender spoofer;
    REQUIRE_RAW_SOCKET(spoofer);
    EnetRig rig;
    // A long timeout: ENet itself ends nothing within the test.
    rig.open({"Host", "Ann"}, 60000);
    rig.befriend(0, {1});
    rig.befriend(1, {0});
    auto& hostEnd = *rig.ends[0];
    auto& annEnd = *rig.ends[1];
    const auto folder = rig.folder / "host";
    std::filesystem::create_directories(folder);
    Host host(nullptr, hostEnd, folder.string(), false);
    World annWorld;
    annWorld.initialise(7, "");
    WorldUpdate annEvents;
    Client ann(annWorld, annEvents, annEnd, ClientHooks{}, false);
    // As the games do: friends' sessions are accepted, and a new one with a
    // peer already played with tells the client.
    hostEnd.setSessionRequestHandler([&](PeerId p) { hostEnd.acceptSession(p); });
    annEnd.setSessionRequestHandler([&](PeerId p) {
        annEnd.acceptSession(p);
        ann.peerSessionRenewed(p);
    });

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

} // namespace
