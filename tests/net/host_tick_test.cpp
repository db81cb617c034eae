// The host's tick: what each player is sent, how the world's events are
// spread over the players, and how the world is stepped.
#include "net/record_codecs.h"
#include "tests/net/host_fixture.h"
#include "world/zone.h"
#include "world/zone_key.h"

#include <gtest/gtest.h>

namespace {

using namespace zarn;
using nettest::friendId;
using nettest::hostId;
using nettest::HostFixture;
using nettest::secondFriendId;
using nettest::strangerId;

// 65536 position units make a block, so blocksAt(2) has x = 131072 and, by default, z = 655360.
// The common z keeps the distances between the tests' creatures along x and y.
WorldPosition blocksAt(int64_t x, int64_t y = 0, int64_t z = 10)
{
    return {x * 65536, y * 65536, z * 65536};
}

EntityData tickPlayerAt(int64_t blockX, int64_t blockY = 0)
{
    EntityData e;
    e.kind = creature_kind::kPlayer;
    e.position = blocksAt(blockX, blockY);
    return e;
}

class HostTick : public HostFixture {
protected:
    void addMonster(int64_t id, int64_t blockX, uint32_t flags = 0)
    {
        std::lock_guard lock(host->world.mainMutex());
        auto* monster = new Creature(id);
        monster->entity.kind = creature_kind::kHostile;
        monster->entity.position = blocksAt(blockX);
        monster->entity.appearance.flags = flags;
        host->world.addCreature(std::unique_ptr<Creature>(monster));
    }

    HostConnection& connectionOf(uint64_t id) { return *host->connections.at(id); }
};

TEST_F(HostTick, OneTicksMessagesToAPlayer)
{
    const int64_t a = joined(*friendPeer);
    appears(*friendPeer, a, tickPlayerAt(0));
    const int64_t b = joined(*secondFriendPeer);
    appears(*secondFriendPeer, b, tickPlayerAt(3));
    receivedIds(*friendPeer);

    tick();
    std::vector<ByteBuffer> messages;
    EXPECT_EQ(receivedIds(*friendPeer, &messages),
              (std::vector<int32_t>{MessageCreatureUpdate, MessageCreatureListEnd, MessageWorldClock,
                                    MessageWorldUpdate}));
    int64_t sentId = 0;
    ByteBuffer delta;
    ASSERT_TRUE(readCreatureUpdate(messages[0], sentId, delta));
    EXPECT_EQ(sentId, b); // never its own creature

    // A chat line ends the tick's messages; one line a tick.
    peerSends(*secondFriendPeer, chatRequestMessage(u"one"));
    peerSends(*secondFriendPeer, chatRequestMessage(u"two"));
    tick();
    EXPECT_EQ(receivedIds(*friendPeer),
              (std::vector<int32_t>{MessageCreatureUpdate, MessageCreatureListEnd, MessageWorldClock,
                                    MessageWorldUpdate, MessageChat}));
    // Both lines were read in one tick and one of them was sent; the other waits for the next
    // tick.
    EXPECT_EQ(connectionOf(friendId).pendingChat.size(), 1u);

    // The local player is served through the in-process link alike.
    client->send(hostId, messageOf(MessageJoin));
    tick();
    const int64_t local = host->connections.at(hostId)->creatureId;
    client->send(hostId, creatureUpdateMessage(local, EntityData{}, tickPlayerAt(5), true));
    tick();
    {
        std::lock_guard lock(client->receiveLock);
        client->received.clear();
    }
    tick();
    const auto ids = nettest::receivedIds(*client);
    ASSERT_GE(ids.size(), 4u);
    // The number of creature updates ahead depends on the creatures in view, so the list end is
    // counted from the back: the clock and the world update follow it.
    EXPECT_EQ(ids[ids.size() - 3], MessageCreatureListEnd);
}

TEST_F(HostTick, APlayerWithoutACreatureIsSentNothing)
{
    const int64_t a = joined(*friendPeer);
    appears(*friendPeer, a, tickPlayerAt(0));
    // Joining alone gives a connection and an id; the creature comes with the player's first
    // state, which this player never sends.
    ASSERT_NE(joined(*secondFriendPeer), 0);
    for (int i = 0; i < 3; ++i)
        tick();
    EXPECT_TRUE(receivedIds(*secondFriendPeer).empty());
    EXPECT_FALSE(receivedIds(*friendPeer).empty());
}

// Ten monsters appearing at once enter a player's view one a tick, except
// those whose appearance lets them in at once.
TEST_F(HostTick, NewcomersEnterOneATick)
{
    struct Case {
        uint32_t flags3;
        uint32_t flags7;
        std::vector<size_t> known; // creatures known to the player after each tick
    };
    // With both flags set, the first tick lets in the two flagged monsters and one more, 3 in all.
    // The other seven follow one a tick, so 10 are known from the eighth tick on.
    const std::vector<Case> cases = {
        {0, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {0x800, 0x2000, {3, 4, 5, 6, 7, 8, 9, 10, 10, 10}},
    };
    for (const Case& c : cases) {
        // Clears players and creatures alike, so the same monster ids can be added again and the
        // player starts out knowing none.
        host->disconnectAll();
        const int64_t a = joined(*friendPeer);
        appears(*friendPeer, a, tickPlayerAt(0));
        for (int64_t i = 0; i < 10; ++i)
            addMonster(100 + i, 5 + i, i == 3 ? c.flags3 : i == 7 ? c.flags7 : 0);
        std::vector<size_t> known;
        for (int t = 0; t < 10; ++t) {
            tick();
            known.push_back(connectionOf(friendId).lastSent.size());
        }
        EXPECT_EQ(known, c.known) << "flags " << c.flags3;
    }
}

TEST_F(HostTick, FarPlayersAreSentFarMonstersAreNot)
{
    const int64_t a = joined(*friendPeer);
    appears(*friendPeer, a, tickPlayerAt(0));
    const int64_t b = joined(*secondFriendPeer);
    appears(*secondFriendPeer, b, tickPlayerAt(2000));
    // The limit for monsters lies between these two, 271 and 269 blocks from the first player,
    // while the other player is known even at 2000.
    addMonster(100, 271);
    addMonster(101, 269);
    // Newcomers enter one a tick, so the other player and the near monster may need two ticks; the
    // third would let the far monster in if it counted.
    for (int t = 0; t < 3; ++t)
        tick();
    const auto& seen = connectionOf(friendId).lastSent;
    EXPECT_TRUE(seen.count(b));
    EXPECT_TRUE(seen.count(101));
    EXPECT_FALSE(seen.count(100));
    EXPECT_TRUE(connectionOf(secondFriendId).lastSent.count(a));
}

// Sounds and particle bursts reach the players that can hear and see them;
// block changes and hits reach every player.
TEST_F(HostTick, EventsAreFilteredPerPlayer)
{
    const int64_t a = joined(*friendPeer);
    appears(*friendPeer, a, tickPlayerAt(0));
    const int64_t b = joined(*secondFriendPeer);
    appears(*secondFriendPeer, b, tickPlayerAt(100));
    host->invite(strangerId);
    const int64_t c = joined(*stranger); // no creature yet
    ASSERT_NE(c, 0);
    // Events that the joins and ticks left behind would spoil the counts. No tick runs after this,
    // so pending still holds what broadcastEvents put there.
    for (auto& [id, connection] : host->connections)
        connection->pending = WorldUpdate{};

    WorldUpdate events;
    SoundEvent own;
    own.position = blocksAt(0);
    own.emitterId = a;
    SoundEvent near;
    // Player a stands at block 0 and player b at 100, so this sound is 255 and 155 blocks away and
    // the far one 257 and 357. The near one is heard by both, the far one by neither.
    near.position = blocksAt(255);
    near.emitterId = 100;
    SoundEvent far;
    far.position = blocksAt(-257);
    events.sounds = {own, near, far};
    ParticleBurst inside;
    // At 256 blocks from a the burst is still passed on, so the limit itself belongs to the range;
    // the outside one is 257 away.
    inside.position = blocksAt(256);
    ParticleBurst outside;
    outside.position = blocksAt(0, 257);
    events.particleBursts = {inside, outside};
    events.hits.resize(2);
    events.blockChanges.resize(1);
    events.newDays = {0};
    events.notices = {u"local only"};
    host->broadcastEvents(events);

    const WorldUpdate& toA = connectionOf(friendId).pending;
    ASSERT_EQ(toA.sounds.size(), 1u); // not its own, not the far one
    EXPECT_EQ(toA.sounds[0].position, near.position);
    ASSERT_EQ(toA.particleBursts.size(), 1u);
    EXPECT_EQ(toA.particleBursts[0].position, inside.position);

    const WorldUpdate& toB = connectionOf(secondFriendId).pending;
    ASSERT_EQ(toB.sounds.size(), 2u); // a's sound and the near one
    EXPECT_EQ(toB.sounds[0].emitterId, a);
    EXPECT_EQ(toB.particleBursts.size(), 1u);

    // Nothing is kept for a player whose creature has not come: it would
    // pile up for as long as the creature never came.
    const WorldUpdate& toC = connectionOf(strangerId).pending;
    EXPECT_TRUE(toC.sounds.empty());
    EXPECT_TRUE(toC.particleBursts.empty());
    EXPECT_TRUE(toC.hits.empty());
    EXPECT_TRUE(toC.blockChanges.empty());
    for (const WorldUpdate* p : {&toA, &toB}) {
        EXPECT_EQ(p->hits.size(), 2u);
        EXPECT_EQ(p->blockChanges.size(), 1u);
        EXPECT_EQ(p->newDays, std::vector<int32_t>{0});
        EXPECT_TRUE(p->notices.empty());
    }
}

TEST_F(HostTick, ZoneRequestsAreAnsweredFromLoadedZones)
{
    const int64_t a = joined(*friendPeer);
    appears(*friendPeer, a, tickPlayerAt(0));
    // The first zone has nothing changed, the second gets three block edits and changed ground
    // items. Both end up in syncedZones, but just the second adds records to the answer.
    Zone* quiet = host->world.insertZone(new Zone(&host->world, 0, 0));
    Zone* edited = host->world.insertZone(new Zone(&host->world, -1, 2));
    {
        std::lock_guard lock(host->world.mainMutex());
        edited->blockEdits.resize(3);
        edited->groundItemsChanged = 1;
    }
    ASSERT_NE(quiet, nullptr);
    connectionOf(friendId).pending = WorldUpdate{};

    peerSends(*friendPeer, zoneRequestMessage(0, 0));
    peerSends(*friendPeer, zoneRequestMessage(0, 0)); // asked twice, answered once
    peerSends(*friendPeer, zoneRequestMessage(7, 7)); // not loaded: no answer
    peerSends(*friendPeer, zoneRequestMessage(-1, 2));
    tick();
    const WorldUpdate& pending = connectionOf(friendId).pending;
    EXPECT_EQ(pending.syncedZones, (std::vector<int64_t>{zoneKey(0, 0), zoneKey(-1, 2)}));
    EXPECT_EQ(pending.blockChanges.size(), 3u);
    ASSERT_EQ(pending.groundItemUpdates.size(), 1u);
    EXPECT_EQ(pending.groundItemUpdates[0].zoneX, -1);
    EXPECT_EQ(pending.groundItemUpdates[0].zoneY, 2);
    EXPECT_TRUE(pending.objectUpdates.empty());
    // The request for the unloaded zone is dropped, not kept until the zone loads, so the player
    // has to ask again.
    EXPECT_TRUE(connectionOf(friendId).requestedZones.empty());

    // The answer leaves in the next tick's world update.
    receivedIds(*friendPeer);
    tick();
    std::vector<ByteBuffer> messages;
    const auto ids = receivedIds(*friendPeer, &messages);
    // With no other creature about there is no creature update: the list end, the clock and the
    // world update remain, the last at index 2.
    ASSERT_EQ(ids.size(), 3u);
    WorldUpdate received;
    ASSERT_TRUE(readWorldUpdate(messages[2], received));
    EXPECT_EQ(received.syncedZones.size(), 2u);
}

TEST_F(HostTick, ZoneRequestsAreBoundedPerPlayer)
{
    const int64_t a = joined(*friendPeer);
    appears(*friendPeer, a, tickPlayerAt(0));
    // The zones are all different, since a repeated request is answered once and would not fill
    // the queue.
    for (int i = 0; i < 300; ++i)
        peerSends(*friendPeer, zoneRequestMessage(i, 0));
    // The queue holds no more than its bound; a tick answers a few and
    // leaves the rest for later ticks.
    tick();
    // All 300 requests are read in this one tick before any is answered, so what exceeds
    // maxQueuedZoneRequests is dropped and zoneAnswersPerTick are taken off the rest.
    EXPECT_EQ(connectionOf(friendId).requestedZones.size(),
              Host::maxQueuedZoneRequests - Host::zoneAnswersPerTick);
    tick();
    EXPECT_EQ(connectionOf(friendId).requestedZones.size(),
              Host::maxQueuedZoneRequests - 2 * Host::zoneAnswersPerTick);
}

TEST_F(HostTick, ANewDaySendsEveryCreatureWhole)
{
    const int64_t a = joined(*friendPeer);
    appears(*friendPeer, a, tickPlayerAt(0));
    const int64_t b = joined(*secondFriendPeer);
    appears(*secondFriendPeer, b, tickPlayerAt(3));
    tick();
    ASSERT_FALSE(connectionOf(friendId).lastSent.empty());
    ASSERT_FALSE(connectionOf(secondFriendId).lastSent.empty());
    {
        std::lock_guard lock(host->world.mainMutex());
        // A day has 86,400,000 ms. Just below that size neighbouring floats lie 8 apart, so this
        // is the last value before midnight and the next tick goes past it.
        host->world.worldState.timeOfDay = 86400000.0f - 8.0f;
    }
    const int32_t day = host->world.worldState.dayCount.value();
    tick();
    ASSERT_EQ(host->world.worldState.dayCount.value(), day + 1);
    // With nothing remembered as sent, the next update has no earlier state to build on and
    // carries each creature whole.
    EXPECT_TRUE(connectionOf(friendId).lastSent.empty());
    EXPECT_TRUE(connectionOf(secondFriendId).lastSent.empty());
    EXPECT_EQ(connectionOf(friendId).pending.newDays, std::vector<int32_t>{0});
}

TEST_F(HostTick, ElapsedTimeIsSplitIntoSteps)
{
    struct Case {
        float elapsed;
        std::vector<float> steps;
    };
    // Steps of 16 with the remainder last: 40 gives 16, 16 and 8, while 48 divides evenly and gets
    // no extra step of 0. No elapsed time still gives one step, of length 0.
    const std::vector<Case> cases = {
        {0, {0}}, {16, {16}}, {17, {16, 1}}, {40, {16, 16, 8}}, {48, {16, 16, 16}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Host::worldSteps(c.elapsed), c.steps) << c.elapsed;

    // A tick runs at most a second of world time.
    const float before = host->world.elapsedMs;
    host->update(5000);
    EXPECT_FLOAT_EQ(host->world.elapsedMs - before, 1000.0f);
    host->update(0);
    EXPECT_FLOAT_EQ(host->world.elapsedMs - before, 1000.0f);
}

TEST_F(HostTick, SilentPlayersAreDropped)
{
    const int64_t a = joined(*friendPeer);
    appears(*friendPeer, a, tickPlayerAt(0));
    const int64_t b = joined(*secondFriendPeer);
    appears(*secondFriendPeer, b, tickPlayerAt(3));
    client->send(hostId, messageOf(MessageJoin));
    tick();

    now += 4000;
    peerSends(*friendPeer, creatureUpdateMessage(a, tickPlayerAt(0), tickPlayerAt(1), false));
    tick();
    receivedIds(*secondFriendPeer);
    // 4000 + silenceLimitMs - 3999 puts the second friend's last message silenceLimitMs + 1 ago,
    // one past the limit. The first friend spoke at 4000 and has been silent for silenceLimitMs -
    // 3999.
    now += Host::silenceLimitMs - 3999;
    tick();
    EXPECT_TRUE(host->hasConnection(friendId)); // heard from 5,000 ms ago at most
    EXPECT_FALSE(host->hasConnection(secondFriendId));
    EXPECT_EQ(creature(b), nullptr);
    EXPECT_EQ(receivedIds(*secondFriendPeer), std::vector<int32_t>{MessageLeave});
    EXPECT_TRUE(host->hasConnection(hostId)); // the local player is never timed out
}

// A clock that moves while the tick runs: a player heard during dispatch,
// after the tick noted its start, is not silent.
TEST_F(HostTick, APlayerJoiningDuringATickIsNotSilent)
{
    // Each reading is one later than the last, so the time noted for a message can lie after the
    // tick's start. The difference is then negative and must not be taken for a long silence.
    host->clock = [this] { return now++; };
    const int64_t a = joined(*friendPeer);
    ASSERT_NE(a, 0);
    appears(*friendPeer, a, tickPlayerAt(0));
    EXPECT_TRUE(host->hasConnection(friendId));
}

TEST_F(HostTick, InvitationsAreRenewedUntilTheFriendJoins)
{
    peerSends(*stranger, zoneRequestMessage(0, 0)); // opens its side of the session
    host->invite(strangerId);
    EXPECT_EQ(receivedIds(*stranger), std::vector<int32_t>{MessageInvite});
    // Exactly 5000 is not enough for a renewal; the 1 added further down tips it over.
    now += 5000;
    tick();
    EXPECT_TRUE(receivedIds(*stranger).empty());
    now += 1;
    tick();
    EXPECT_EQ(receivedIds(*stranger), std::vector<int32_t>{MessageInvite});

    ASSERT_NE(joined(*stranger), 0);
    // The message after 4000 restarts the count of silence. Another 2000 brings the total to 6000
    // since the last invitation, past the 5000 of a renewal, yet none is sent to a connected
    // player.
    now += 4000;
    peerSends(*stranger, zoneRequestMessage(0, 0));
    tick();
    now += 2000;
    tick();
    EXPECT_TRUE(receivedIds(*stranger).empty());
}

} // namespace
