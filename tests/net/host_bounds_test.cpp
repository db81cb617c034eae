// What a hostile player can make the host hold and do in a tick, while an
// honest one keeps playing beside it.
#include "tests/net/host_fixture.h"
#include "world/projectiles/projectile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

using namespace zarn;
using nettest::friendId;
using nettest::HostFixture;
using nettest::playerAt;
using nettest::secondFriendId;
using nettest::strangerId;


// Floods a host with messages from one player, or from a peer without a join, and checks that what
// it stores stays bounded while another player is still served. The fixture puts two players in
// the world; messages then go either through a peer and are read in a tick, or straight to the
// handler, so that records pile up until the next tick. Afterwards the tests look into the host's
// own lists and connections, under its lock where they walk the connections. Time is the fixture's
// counter, moved by hand to reach the limits on silence and on log lines.
template <typename T>
size_t heldFrom(const std::vector<Host::Inbound<T>>& list, int64_t sender)
{
    return static_cast<size_t>(
        std::count_if(list.begin(), list.end(), [&](const auto& in) { return in.sender == sender; }));
}

class HostBounds : public HostFixture {
protected:
    // Ann turned hostile; Bo plays honestly.
    void SetUp() override
    {
        ann = joined(*friendPeer);
        appears(*friendPeer, ann, playerAt(0));
        bo = joined(*secondFriendPeer);
        appears(*secondFriendPeer, bo, playerAt(2));
        // What the host sent during the joins is taken out here, so that a test sees only the
        // answers to its own messages.
        receivedIds(*friendPeer);
        receivedIds(*secondFriendPeer);
    }
    // Hands a message to the host without a tick, so nothing empties the inbound lists between
    // calls. The message is taken by value because its cursor is set back and moved by reading;
    // the caller can send the same one thousands of times.
    void dispatch(uint64_t sender, ByteBuffer message)
    {
        std::lock_guard lock(host->connectionsLock);
        message.cursor = 0;
        host->handleMessage(sender, message);
    }
    // These are creature ids, by which the inbound lists name a sender. Peers and connections go
    // by friendId and secondFriendId instead, and the two must not be mixed.
    int64_t ann = 0;
    int64_t bo = 0;
};

TEST_F(HostBounds, EventRecordsAreTakenUpToAFigureAPlayerATick)
{
    HitRecord hit;
    hit.attackerId = ann;
    struct Kind {
        const char* name;
        ByteBuffer message;
        uint32_t limit;
        std::function<size_t(int64_t)> held;
    };
    // One entry for each limited kind of record, with its own limit and its own list to count in.
    // A new kind of record with a limit belongs here.
    const std::vector<Kind> kinds{
        {"hits", hitMessage(hit), Host::hitsPerTick, [&](int64_t s) { return heldFrom(host->inHits, s); }},
        {"sounds", soundMessage(SoundEvent{}), Host::soundsPerTick,
         [&](int64_t s) { return heldFrom(host->inSounds, s); }},
        {"status effects", statusEffectMessage(StatusEffectEvent{}), Host::statusEffectsPerTick,
         [&](int64_t s) { return heldFrom(host->inStatusEffects, s); }},
        {"projectiles", projectileMessage(Projectile{}), Host::projectilesPerTick,
         [&](int64_t s) { return heldFrom(host->inProjectiles, s); }},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        // The refusal count runs on through all kinds, so each round compares with its value at
        // the start.
        const uint64_t refused = host->refusedRecords();
        for (int i = 0; i < 5000; ++i)
            dispatch(friendId, kind.message);
        dispatch(secondFriendId, kind.message);
        EXPECT_EQ(kind.held(ann), kind.limit);
        EXPECT_EQ(kind.held(bo), 1u) << "the honest player's record is still taken";
        // Exactly the flood's surplus is refused; Bo's record, sent after it, adds nothing to the
        // count.
        EXPECT_EQ(host->refusedRecords(), refused + 5000 - kind.limit);
        // The next tick takes as many again.
        tick();
        dispatch(friendId, kind.message);
        // One, not the limit plus one: the tick has emptied the list as well as renewed the
        // allowance.
        EXPECT_EQ(kind.held(ann), 1u);
        // Clears the last record, so the next kind begins with a fresh tick.
        tick();
    }
}

TEST_F(HostBounds, AChatFloodHoldsAFewLinesAndTheHonestLineStillGoesOut)
{
    std::vector<ByteBuffer> toBo;
    bool boHeardHimself = false;
    // Bo's line goes in on the second tick and must come back before this many ticks are over; the
    // loop ends as soon as it does.
    for (int t = 0; t < 3 * int(Host::chatLinesPerSender) && !boHeardHimself; ++t) {
        for (int i = 0; i < 500; ++i)
            peerSends(*friendPeer, chatRequestMessage(u"spam spam spam spam"));
        if (t == 1)
            peerSends(*secondFriendPeer, chatRequestMessage(u"hello"));
        peerSends(*secondFriendPeer, creatureUpdateMessage(bo, playerAt(2), playerAt(2 + t), false));
        tick();
        {
            std::lock_guard lock(host->connectionsLock);
            for (const auto& [id, connection] : host->connections)
                EXPECT_LE(connection->pendingChat.size(), Host::chatLinesPerSender * host->connections.size());
        }
        toBo.clear();
        const auto ids = receivedIds(*secondFriendPeer, &toBo);
        EXPECT_NE(std::find(ids.begin(), ids.end(), MessageWorldClock), ids.end()) << "Bo is sent the world each tick";
        for (ByteBuffer& message : toBo) {
            int64_t sender = 0;
            std::u16string text;
            // Skips the 4-byte message id. The sender and then the text are read in the condition
            // below, in that order, as each read moves the cursor.
            message.cursor = 4;
            if (message.data[0] == MessageChat && message.readInt64(sender) && readChatText(message, text))
                boHeardHimself = boHeardHimself || (sender == bo && text == u"hello");
        }
        receivedIds(*friendPeer);
    }
    EXPECT_TRUE(boHeardHimself) << "his line waits behind a few of hers at most";
}

TEST_F(HostBounds, APlayerHeardEarlyInALongTickIsNotDroppedAsSilent)
{
    // Bo's step is read first; then Ann's flood, each message of which
    // costs the host 50 ms of its clock: the tick's reading takes 10 s,
    // twice the silence limit.
    peerSends(*secondFriendPeer, creatureUpdateMessage(bo, playerAt(2), playerAt(3), false));
    for (int i = 0; i < 200; ++i)
        peerSends(*friendPeer, soundMessage(SoundEvent{}));
    // Each look at the clock now costs 50 ms, so time passes while the host is still reading.
    host->clock = [this] { return now += 50; };
    tick();
    // Bo's message was read first and is some 10 s old by the end of the reading; measured against
    // that late time alone he would be dropped.
    EXPECT_TRUE(host->hasConnection(secondFriendId)) << "heard in this very tick";
    EXPECT_TRUE(host->hasConnection(friendId));

    // Silence itself still counts: Ann says nothing more while Bo talks on.
    host->clock = [this] { return now; };
    now += Host::silenceLimitMs + 1;
    // Until this is read Bo has been silent as long as Ann, so the host must read its messages
    // before it judges silence.
    peerSends(*secondFriendPeer, creatureUpdateMessage(bo, playerAt(3), playerAt(4), false));
    tick();
    EXPECT_TRUE(host->hasConnection(secondFriendId));
    EXPECT_FALSE(host->hasConnection(friendId));
}

TEST_F(HostBounds, MessagesWithoutAJoinAreToldOnceASecondASenderWithTheirCount)
{
    // A peer the host accepts but that never joined floods it with
    // creature updates; Ann, who left, sends one more. Each sender's line
    // comes at most once a second, saying how many went untold.
    peerSends(*friendPeer, messageOf(MessageLeave));
    tick();
    now += 1000; // her join's line is a second old
    testing::internal::CaptureStdout();
    // The ticks fall at 0, 250, 500, 750 and 1000 ms, so the stranger's second line is due only in
    // the last. By then 1999 messages of the first tick and 6000 of the next three went untold,
    // which makes the 7999 expected below.
    for (int t = 0; t < 5; ++t) {
        for (int i = 0; i < 2000; ++i)
            peerSends(*stranger, creatureUpdateMessage(1, playerAt(0), playerAt(1), true));
        // Ann's message comes within the stranger's second and is still told at once, as each
        // sender has its own.
        if (t == 2)
            peerSends(*friendPeer, chatRequestMessage(u"still here?"));
        tick();
        now += 250;
    }
    const std::string told = testing::internal::GetCapturedStdout();
    std::vector<std::string> lines;
    // Cuts each line from the marker to its end, leaving out whatever else the host printed.
    for (size_t at = 0; (at = told.find("MESSAGE???", at)) != std::string::npos; ++at)
        lines.push_back(told.substr(at, told.find('\n', at) - at));
    EXPECT_EQ(lines, (std::vector<std::string>{"MESSAGE??? 3", "MESSAGE??? 14",
                                               "MESSAGE??? 3 (7999 more from this sender untold)"}));
    EXPECT_FALSE(host->hasConnection(strangerId));
}

TEST_F(HostBounds, APlayerWhoseCreatureNeverComesIsKeptNothing)
{
    host->invite(strangerId);
    // The stranger joins and gets an id, but no creature of its is ever announced.
    const int64_t lurker = joined(*stranger);
    ASSERT_GT(lurker, 0);
    WorldUpdate events;
    events.hits.resize(20);
    events.projectiles.resize(5);
    events.blockChanges.resize(30);
    for (int t = 0; t < 50; ++t) {
        // No zone is asked for twice, so 2000 different requests arrive over the 50 ticks and the
        // queue cannot stay short merely by dropping repeats.
        for (int z = 0; z < 40; ++z)
            peerSends(*stranger, zoneRequestMessage(t * 40 + z, 0));
        tick();
        host->broadcastEvents(events);
    }
    std::lock_guard lock(host->connectionsLock);
    const HostConnection& lurking = *host->connections.at(strangerId);
    EXPECT_TRUE(lurking.pending.hits.empty());
    EXPECT_TRUE(lurking.pending.projectiles.empty());
    EXPECT_TRUE(lurking.pending.blockChanges.empty());
    EXPECT_LE(lurking.requestedZones.size(), Host::maxQueuedZoneRequests);
    // A player with a creature is kept the last tick's events until its next.
    EXPECT_EQ(host->connections.at(secondFriendId)->pending.hits.size(), events.hits.size());
}

} // namespace
