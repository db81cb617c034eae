// A friend turned hostile floods the host over UDP on loopback while another
// friend keeps playing: the honest one's moves are taken every tick, and
// what the flood leaves held, and the work it makes, stays small.
#include "net/host.h"
#include "net/messages.h"
#include "net/payloads.h"
#include "tests/net/host_fixture.h"
#include "tests/platform/online/transport_rigs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace {

using namespace zarn;
using namespace transporttest;
using nettest::playerAt;

// The largest inventory a copy may carry, every stack empty: a few hundred
// bytes on the wire that inflate to most of a megabyte.
Inventory emptyStacks(int32_t money)
{
    Inventory inventory;
    inventory.money = money;
    inventory.bags.assign(static_cast<size_t>(maxInventoryBags),
                          ItemBag(static_cast<size_t>(maxInventoryStacks / maxInventoryBags)));
    return inventory;
}

// A host on loopback with Ann (turned hostile) and Bo (honest), both
// joined and their creatures in its world.
class HostUdpFlood : public ::testing::Test {
protected:
    void SetUp() override
    {
        rig.open({"Host", "Ann", "Bo"});
        rig.befriend(0, {1, 2});
        rig.befriend(1, {0});
        rig.befriend(2, {0});
        auto& hostEnd = *rig.ends[0];
        hostEnd.setSessionRequestHandler([&hostEnd](PeerId p) { hostEnd.acceptSession(p); });
        const auto folder = rig.folder / "host";
        std::filesystem::create_directories(folder);
        host = std::make_unique<Host>(nullptr, hostEnd, folder.string(), false);
        sendFrom(1, messageOf(MessageJoin));
        sendFrom(2, messageOf(MessageJoin));
        ASSERT_TRUE(rig.settle([&] {
            tick();
            return creatureOf(1) != 0 && creatureOf(2) != 0;
        }));
        ann = creatureOf(1);
        bo = creatureOf(2);
        sendFrom(1, creatureUpdateMessage(ann, EntityData{}, playerAt(0), true));
        sendFrom(2, creatureUpdateMessage(bo, EntityData{}, playerAt(1), true));
        ASSERT_TRUE(rig.settle([&] { return waiting(1) == 1 && waiting(2) == 1; }));
    }
    void TearDown() override { host.reset(); }

    void sendFrom(size_t who, const ByteBuffer& message)
    {
        rig.ends[who]->sendPacket(rig.id(0), message.data.data(), static_cast<uint32_t>(message.size()),
                                  clientChannel);
    }
    void tick()
    {
        rig.ends[0]->runCallbacks();
        const auto begun = std::chrono::steady_clock::now();
        host->update(32);
        longestTickMs = std::max(
            longestTickMs, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begun).count());
        ++ticks;
        for (size_t who : {1, 2})
            drain(*rig.ends[who], hostChannel);
    }
    // What the host's transport holds from endpoint who, not yet read by a tick.
    size_t waiting(size_t who) { return rig.ends[0]->waitingFrom(rig.id(who), clientChannel); }
    // Sends count copies from endpoint who and waits until they are all at
    // the host: loopback delivers late on a busy machine, and a tick before
    // the delivery would blame the host for the wait.
    void deliverFrom(size_t who, const ByteBuffer& message, size_t count = 1)
    {
        const size_t before = waiting(who);
        for (size_t i = 0; i < count; ++i)
            sendFrom(who, message);
        EXPECT_TRUE(rig.settle([&] { return waiting(who) == before + count; }))
            << waiting(who) - before << " of " << count << " delivered";
    }
    int64_t creatureOf(size_t who)
    {
        std::lock_guard lock(host->connectionsLock);
        auto found = host->connections.find(rig.id(who));
        return found == host->connections.end() ? 0 : found->second->creatureId;
    }
    // Where the host has Bo, in blocks along x.
    int64_t boAt()
    {
        std::lock_guard lock(host->world.mainMutex());
        const Creature* c = host->world.getCreature(bo);
        return c ? c->entity.position.x / 65536 : int64_t{-1};
    }
    // Bo takes steps 2 to lastStep, one a tick, each at the host behind
    // Ann's flood of the tick, and afterTick looks at the host after each;
    // the ticks after which the host had not Bo's step of the tick.
    template <typename Flood, typename Check>
    int64_t boWalksThrough(int64_t lastStep, Flood flood, Check afterTick)
    {
        int64_t lagging = 0;
        for (int64_t step = 2; step <= lastStep; ++step) {
            flood();
            deliverFrom(2, creatureUpdateMessage(bo, playerAt(step - 1), playerAt(step), false));
            tick();
            if (boAt() != step)
                ++lagging;
            afterTick();
        }
        return lagging;
    }

    EnetRig rig;
    std::unique_ptr<Host> host;
    int64_t ann = 0;
    int64_t bo = 0;
    int ticks = 0;
    double longestTickMs = 0.0;
};

TEST_F(HostUdpFlood, AHostileFriendsFloodLeavesTheHonestFriendPlaying)
{
    HitRecord blow;
    blow.attackerId = ann;
    blow.targetId = bo;
    const ByteBuffer hit = hitMessage(blow), line = chatRequestMessage(u"spam spam spam");
    // All of it waits at the host before Bo's first step, ahead of it.
    deliverFrom(1, hit, 9000);
    deliverFrom(1, line, 3000);

    // Bo takes a step a tick; the host has each step in the tick it came.
    const int64_t lagging = boWalksThrough(39, [] {}, [&] {
        std::lock_guard lock(host->connectionsLock);
        for (const auto& [id, connection] : host->connections)
            ASSERT_LE(connection->pendingChat.size(), Host::chatLinesPerSender * host->connections.size());
    });
    EXPECT_EQ(lagging, 0) << "ticks in which Bo's moves waited behind the flood";
    EXPECT_TRUE(rig.settle([&] {
        tick();
        return boAt() == 39;
    }));
    EXPECT_GT(host->refusedRecords(), 0u);
    EXPECT_TRUE(host->hasConnection(rig.id(2)));
}

TEST_F(HostUdpFlood, AnInventoryFloodIsReadOnceASenderATick)
{
    const ByteBuffer bloated = inventoryMessage(emptyStacks(1));
    ASSERT_LT(bloated.size(), 1024);
    // A tick's worth of messages each tick, then a last copy of its own.
    const int ticksBefore = ticks;
    const int64_t lagging = boWalksThrough(
        11,
        [&] { deliverFrom(1, bloated, Host::messagesPerTick); },
        [] {});
    sendFrom(1, inventoryMessage(emptyStacks(777)));
    auto annsCopy = [&] {
        std::lock_guard lock(host->connectionsLock);
        const auto& copy = host->connections.at(rig.id(1))->inventory;
        return copy ? copy->money : 0;
    };
    EXPECT_TRUE(rig.settle([&] {
        tick();
        return annsCopy() == 777;
    })) << "the newest copy is the one kept";
    const int flooded = ticks - ticksBefore;
    EXPECT_LE(host->inventoriesRead(), static_cast<uint64_t>(flooded))
        << "of " << 10 * Host::messagesPerTick + 1 << " copies sent over " << flooded << " ticks";
    EXPECT_EQ(lagging, 0) << "ticks in which Bo's moves waited behind the flood";
    EXPECT_TRUE(host->hasConnection(rig.id(2)));
    std::printf("inventory flood: %d bytes a copy, %d ticks, %llu copies read, longest tick %.1f ms\n",
                bloated.size(), flooded, static_cast<unsigned long long>(host->inventoriesRead()), longestTickMs);
}

} // namespace
