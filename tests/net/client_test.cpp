// Two players' processes without their games: each plays through its client
// on its own host or on the other's, over the in-memory network.
#include "core/math/held_values.h"
#include "net/received_event_lists.h"
#include "net/received_zone_lists.h"
#include "world/zone_key.h"
#include "tests/net/client_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

using namespace zarn;
using nettest::annId;
using nettest::boId;
using nettest::cyId;

constexpr int64_t monsterId = 500;

// Ids of the messages waiting for a peer on the client channel.
std::vector<int32_t> clientMessagesTo(platform::MemoryTransport& peer)
{
    std::vector<int32_t> ids;
    uint32_t size = 0;
    while (peer.isPacketAvailable(size, clientChannel)) {
        ByteBuffer message;
        message.data.resize(size);
        platform::PeerId sender = 0;
        peer.readPacket(message.data.data(), size, size, sender, clientChannel);
        int32_t id = -1;
        message.readInt32(id);
        ids.push_back(id);
    }
    return ids;
}

std::vector<int32_t> localQueueIds(Host& host)
{
    std::lock_guard lock(host.queueLock);
    std::vector<int32_t> ids;
    for (ReceivedPacket& packet : host.localQueue) {
        int32_t id = -1;
        packet.message->cursor = 0;
        packet.message->readInt32(id);
        packet.message->cursor = 0;
        ids.push_back(id);
    }
    return ids;
}

void addMonster(Host& host, const WorldPosition& at)
{
    std::lock_guard lock(host.world.mainMutex());
    auto* monster = new Creature(monsterId);
    monster->entity.kind = creature_kind::kHostile;
    monster->entity.position = at;
    host.world.addCreature(std::unique_ptr<Creature>(monster));
}

using ClientJoin = nettest::ClientPair;

TEST_F(ClientJoin, TheFirstUpdateJoinsTheOwnHostAtOnce)
{
    // The clock is near its start: the never-heard host is not taken for
    // one heard a moment ago.
    now = 10;
    a->client->update();
    EXPECT_EQ(a->client->hostSteamId, annId);
    EXPECT_FALSE(a->client->isConnectedElsewhere());
    EXPECT_EQ(a->world->replica, 1);
    EXPECT_EQ(localQueueIds(*a->host), std::vector<int32_t>{MessageJoin});
    step(6); // accepted, then the first state after the send interval
    EXPECT_EQ(a->player()->id, 1);
    EXPECT_TRUE(a->host->hasConnection(annId));
    std::lock_guard lock(a->host->world.mainMutex());
    ASSERT_NE(a->host->world.getCreature(1), nullptr);
    EXPECT_EQ(a->host->world.getCreature(1)->entity.position, a->player()->entity.position);
}

TEST_F(ClientJoin, AFriendSeesTheHostsCreaturesHitsThemAndHearsBack)
{
    boOnAnnsHost();
    EXPECT_TRUE(b->client->isConnectedElsewhere());
    EXPECT_EQ(b->client->hostSteamId, annId);
    EXPECT_EQ(b->player()->id, 2); // Ann holds 1 on her own host
    EXPECT_FALSE(b->host->hasConnection(boId)); // his own host let him go

    // Ann's creatures appear in Bo's world: Ann herself and a monster.
    addMonster(*a->host, {3 * 65536, 0, 10 * 65536});
    step(3);
    ASSERT_NE(b->seen(1), nullptr);
    ASSERT_NE(b->seen(monsterId), nullptr);
    EXPECT_EQ(b->seen(monsterId)->entity.kind, creature_kind::kHostile);
    EXPECT_EQ(b->seen(monsterId)->entity.position, (WorldPosition{3 * 65536, 0, 10 * 65536}));

    // Bo's blow, made in his frame, goes to Ann's host and lands there.
    float health = 0;
    {
        std::lock_guard lock(a->host->world.mainMutex());
        health = a->host->world.getCreature(monsterId)->entity.health;
    }
    HitRecord hit;
    hit.attackerId = b->player()->id;
    hit.targetId = monsterId;
    hit.damage = 5.0f;
    hit.position = b->seen(monsterId)->entity.position;
    WorldUpdate frame;
    frame.hits.push_back(hit);
    HitRecord notMine = hit;
    notMine.attackerId = monsterId;
    frame.hits.push_back(notMine);
    b->client->collectOwnEvents(frame);
    EXPECT_EQ(b->client->outHits.size(), 1u);
    b->received = {};
    step(3);
    {
        std::lock_guard lock(a->host->world.mainMutex());
        EXPECT_EQ(a->host->world.getCreature(monsterId)->entity.health, health - 5.0f);
    }
    // The host's batch carries the hit back to Bo's received events.
    ASSERT_FALSE(b->received.hits.empty());
    EXPECT_EQ(b->received.hits.front().targetId, monsterId);
    EXPECT_EQ(b->received.hits.front().attackerId, 2);
}

TEST_F(ClientJoin, AKickReturnsTheFriendToHisOwnHost)
{
    boOnAnnsHost();
    step(2);
    ASSERT_NE(b->seen(1), nullptr);
    a->host->kick(boId);
    step(1);
    EXPECT_EQ(b->client->hostSteamId, boId);
    EXPECT_FALSE(b->client->isConnectedElsewhere());
    EXPECT_EQ(b->world->creatures.size(), 1u) << "Ann's creatures stay on her host";
    step(4);
    EXPECT_TRUE(b->host->hasConnection(boId));
    EXPECT_EQ(b->player()->id, 1);
}

TEST_F(ClientJoin, AfterALostLinkWithItsHostTheClientAsksAgainAndSendsItsWholeState)
{
    bothOnTheirOwnHosts();
    // Bo's join goes out on a link that is lost with it.
    b->client->join(annId);
    a->transport->runCallbacks(); // her game accepts his session
    EXPECT_EQ(clientMessagesTo(*a->transport), std::vector<int32_t>{MessageJoin}); // taken off the wire
    step(8);
    ASSERT_FALSE(a->host->hasConnection(boId));
    b->client->peerSessionRenewed(annId); // the transport's new session
    step(8);
    ASSERT_TRUE(a->host->hasConnection(boId)) << "the join asked again";
    EXPECT_EQ(b->player()->id, 2);

    // He steps aside once, and that step is lost too; standing still after
    // it, he sends nothing more of his place.
    auto placeAtAnns = [&] {
        std::lock_guard lock(a->host->world.mainMutex());
        const Creature* bo = a->host->world.getCreature(2);
        return bo ? bo->entity.position : WorldPosition{};
    };
    const WorldPosition aside{5 * 65536, 0, 10 * 65536};
    b->player()->entity.position = aside;
    now += 40;
    b->frame();
    clientMessagesTo(*a->transport);
    step(8);
    ASSERT_NE(placeAtAnns(), aside);
    // A join already answered is not asked again: the same creature takes
    // his whole state.
    b->client->peerSessionRenewed(annId);
    step(8);
    EXPECT_EQ(placeAtAnns(), aside);
    EXPECT_EQ(b->player()->id, 2);
}

TEST_F(ClientJoin, ASilentHostIsLeftAfterFiveSeconds)
{
    boOnAnnsHost();
    network.drop(annId); // her game is gone
    const uint32_t heard = b->client->lastHostContact;
    now = heard + Client::hostSilenceMs;
    b->frame();
    EXPECT_EQ(b->client->hostSteamId, annId);
    now = heard + Client::hostSilenceMs + 1;
    b->frame();
    EXPECT_EQ(b->client->hostSteamId, boId);
}

TEST_F(ClientJoin, TheSilenceIsMeasuredAcrossTheClocksWrap)
{
    now = std::numeric_limits<uint32_t>::max() - 40;
    boOnAnnsHost(); // the clock wraps during the join
    ASSERT_EQ(b->client->hostSteamId, annId);
    network.drop(annId);
    const uint32_t heard = b->client->lastHostContact;
    now = heard + 4000; // past the wrap when heard was before it
    b->frame();
    EXPECT_EQ(b->client->hostSteamId, annId);
    now = heard + 5001;
    b->frame();
    EXPECT_EQ(b->client->hostSteamId, boId);

    // The send and invitation timers wrap too: a send 33 ms after one just
    // before the wrap happens.
    bothOnTheirOwnHosts();
    now = std::numeric_limits<uint32_t>::max() - 10;
    a->tick();
    a->frame();
    const size_t queued = localQueueIds(*a->host).size();
    now += 33;
    a->frame();
    EXPECT_GT(localQueueIds(*a->host).size(), queued);
}

TEST_F(ClientJoin, JoiningWithoutAHostSendsNoLeave)
{
    b->client->join(annId);
    a->transport->acceptSession(boId);
    EXPECT_EQ(clientMessagesTo(*a->transport), std::vector<int32_t>{MessageJoin});
    // A second join of the same host leaves it first.
    b->client->join(annId);
    EXPECT_EQ(clientMessagesTo(*a->transport), (std::vector<int32_t>{MessageLeave, MessageJoin}));
}

TEST_F(ClientJoin, RejoiningTheOwnHostLeavesAndJoinsThroughTheQueue)
{
    bothOnTheirOwnHosts();
    ASSERT_EQ(a->player()->id, 1);
    a->client->joinOwnHost();
    EXPECT_EQ(localQueueIds(*a->host), (std::vector<int32_t>{MessageJoin}))
        << "the host's disconnectAll empties the queue before the join is queued";
    step(4);
    EXPECT_EQ(a->player()->id, 1);
    EXPECT_TRUE(a->host->hasConnection(annId));
}

TEST_F(ClientJoin, AListEndRightAfterAJoinKeepsOnlyTheLocalPlayer)
{
    boOnAnnsHost();
    addMonster(*a->host, {2 * 65536, 0, 10 * 65536});
    step(3);
    ASSERT_NE(b->seen(monsterId), nullptr);
    b->client->join(annId);
    std::lock_guard lock(b->world->mainMutex());
    // The join itself already let them go; a list end keeps it so.
    EXPECT_EQ(b->world->creatures.size(), 1u);
    auto* stray = new Creature(77);
    b->world->addCreature(std::unique_ptr<Creature>(stray));
    ByteBuffer listEnd = messageOf(MessageCreatureListEnd);
    listEnd.cursor = 0;
    b->client->handleMessage(annId, listEnd);
    ASSERT_EQ(b->world->creatures.size(), 1u);
    EXPECT_EQ(b->world->creatures.front().get(), b->player());
}

using ClientMessages = nettest::ClientPair;

TEST_F(ClientMessages, OnlyInvitationsAndLeavesCountFromAFriendWhoIsNotTheHost)
{
    boOnAnnsHost();
    const size_t creatures = b->world->creatures.size();
    const uint32_t heard = b->client->lastHostContact;
    now += 100;
    struct Case {
        const char* what;
        ByteBuffer message;
    };
    EntityData intruder;
    intruder.kind = creature_kind::kHostile;
    std::vector<Case> cases;
    cases.push_back({"creature update", creatureUpdateMessage(777, EntityData{}, intruder, true)});
    cases.push_back({"join accepted", joinAcceptedMessage(9)});
    cases.push_back({"list end", messageOf(MessageCreatureListEnd)});
    cases.push_back({"clock", worldClockMessage(40, 5.0f)});
    cases.push_back({"chat", chatMessage(3, u"psst")});
    for (Case& c : cases) {
        c.message.cursor = 0;
        b->client->handleMessage(cyId, c.message);
        EXPECT_EQ(b->world->creatures.size(), creatures) << c.what;
        EXPECT_EQ(b->seen(777), nullptr) << c.what;
        EXPECT_EQ(b->player()->id, 2) << c.what;
        EXPECT_NE(b->world->worldState.dayCount.value(), 40) << c.what;
        EXPECT_TRUE(b->chat.empty()) << c.what;
        EXPECT_EQ(b->client->lastHostContact, heard) << c.what;
    }
    // A leave from him only drops his invitation; an invitation is kept.
    ByteBuffer invite = inviteMessage();
    invite.cursor = 0;
    b->client->handleMessage(cyId, invite);
    EXPECT_TRUE(b->client->isInvitedBy(cyId));
    ByteBuffer leave = messageOf(MessageLeave);
    leave.cursor = 0;
    b->client->handleMessage(cyId, leave);
    EXPECT_FALSE(b->client->isInvitedBy(cyId));
    EXPECT_EQ(b->client->hostSteamId, annId);
}

// A host's creature state that the world cannot hold is held before the
// game's frames move and show the creature.
TEST_F(ClientMessages, AHostsCreatureStateIsHeldBeforeTheFramesMoveIt)
{
    boOnAnnsHost();
    EntityData wild;
    wild.kind = creature_kind::kHostile;
    wild.position = {std::numeric_limits<int64_t>::min(), 0, 10 * 65536};
    wild.velocity = {-std::numeric_limits<float>::infinity(), 0.0f, 1e30f};
    wild.acceleration = {0.0f, std::numeric_limits<float>::quiet_NaN(), 0.0f};
    ByteBuffer update = creatureUpdateMessage(555, EntityData{}, wild, true);
    update.cursor = 0;
    {
        std::lock_guard lock(b->world->mainMutex());
        b->client->handleMessage(annId, update);
    }
    const Creature* seen = b->seen(555);
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen->entity.position.x, lowestHeldCoordinate);
    EXPECT_EQ(seen->entity.velocity, (Vec3f{0.0f, 0.0f, fastestHeldSpeed}));
    EXPECT_EQ(seen->entity.acceleration, (Vec3f{0.0f, 0.0f, 0.0f}));
    for (int i = 0; i < 4; ++i)
        b->world->update(16.0f);
    b->world->updateDisplayStates(16.0f);
}

TEST_F(ClientMessages, ARepeatedInvitationShowsOneLineAndRefreshesItsTime)
{
    bothOnTheirOwnHosts();
    a->host->invite(boId);
    b->frame();
    ASSERT_EQ(b->chatBox, std::vector<std::u16string>{u"You were invited by Ann.\n"});
    EXPECT_EQ(b->client->invitations.at(annId), now);
    now += 5001;
    a->host->update(16); // renews the invitation
    b->frame();
    EXPECT_EQ(b->chatBox.size(), 1u);
    EXPECT_EQ(b->client->invitations.at(annId), now);
    // Without renewal it goes after 6,000 ms.
    now += 6001;
    b->client->lastHostContact = now; // his own host is alive
    b->client->update();
    EXPECT_FALSE(b->client->isInvitedBy(annId));
}

TEST_F(ClientMessages, PersonaNamesAreReadAsUtf8)
{
    auto zoe = network.join(44, "Zo\xc3\xab \xe2\x98\x85");
    zoe->sendPacket(boId, inviteMessage().data.data(), 8, hostChannel);
    b->transport->acceptSession(44);
    b->frame(); // his first update joins his own host, after handling it
    ASSERT_EQ(b->chatBox.size(), 1u);
    EXPECT_EQ(b->chatBox[0], u"You were invited by Zo\u00eb \u2605.\n");
}

TEST_F(ClientMessages, AnotherVersionIsAnsweredAndNotRecorded)
{
    bothOnTheirOwnHosts();
    struct Case {
        const char* what;
        std::vector<uint8_t> payload;
    };
    const std::vector<Case> cases = {
        {"older", {0xa0, 0x86, 0x01, 0x00}}, // 100000
        {"none", {}},
        {"cut short", {0xa1, 0x86}},
    };
    for (const Case& c : cases) {
        ByteBuffer invite = messageOf(MessageInvite);
        invite.data.insert(invite.data.end(), c.payload.begin(), c.payload.end());
        invite.cursor = 0;
        b->client->handleMessage(cyId, invite);
        EXPECT_FALSE(b->client->isInvitedBy(cyId)) << c.what;
        EXPECT_TRUE(b->chatBox.empty()) << c.what;
        cy->acceptSession(boId);
        uint32_t size = 0;
        ASSERT_TRUE(cy->isPacketAvailable(size, clientChannel)) << c.what;
        ByteBuffer answer;
        answer.data.resize(size);
        platform::PeerId sender = 0;
        cy->readPacket(answer.data.data(), size, size, sender, clientChannel);
        int32_t id = 0;
        int32_t version = 0;
        answer.readInt32(id);
        answer.readInt32(version);
        EXPECT_EQ(id, MessageVersionMismatch) << c.what;
        EXPECT_EQ(version, protocolVersion) << c.what;
    }
}

TEST_F(ClientMessages, AHostDayOtherThanTheWorldsResetsTheDailyState)
{
    bothOnTheirOwnHosts();
    auto questDone = [&] { return b->world->worldState.deadCreatures.count(4242) != 0; };
    auto hostDayIs = [&](int32_t day) {
        std::lock_guard lock(a->host->world.mainMutex());
        a->host->world.worldState.dayCount = day;
    };
    const int32_t today = b->world->worldState.dayCount.value();
    // Ann's calendar ahead of Bo's world, then behind it (as after her host
    // started again), then on the same day.
    const struct {
        const char* what;
        int32_t hostDay;
        bool newDay;
    } cases[] = {{"ahead", today + 5, true}, {"behind", today + 2, true}, {"the same", today + 2, false}};
    b->client->join(annId);
    for (const auto& c : cases) {
        b->world->worldState.deadCreatures.insert(4242);
        hostDayIs(c.hostDay);
        step(8);
        EXPECT_EQ(questDone(), !c.newDay) << c.what;
        EXPECT_EQ(b->world->worldState.dayCount.value(), c.hostDay) << c.what;
    }

    // The reset comes before the new day is set.
    b->world->worldState.deadCreatures.insert(4242);
    ByteBuffer clock = worldClockMessage(b->world->worldState.dayCount.value() - 1, 1234.0f);
    clock.cursor = 0;
    b->client->handleMessage(annId, clock);
    EXPECT_FALSE(questDone());
    EXPECT_EQ(b->world->worldState.timeOfDay, 1234.0f);
}

TEST_F(ClientMessages, ChatFromTheHostReachesTheGameAndOwnLinesGoOnePerSend)
{
    boOnAnnsHost();
    b->client->outChat = {u"hello", u"", u"again"};
    for (int i = 0; i < 8; ++i) {
        now += 40;
        b->frame();
    }
    EXPECT_TRUE(b->client->outChat.empty());
    // The host echoes each line to every player, Bo included, one a tick.
    step(3);
    std::vector<std::u16string> heard;
    for (const ChatMessage& line : b->chat) {
        EXPECT_EQ(line.sender, 2);
        heard.push_back(line.text);
    }
    EXPECT_EQ(heard, (std::vector<std::u16string>{u"hello", u"again"}));
    EXPECT_EQ(a->chat.size(), 2u);
}

TEST_F(ClientMessages, ZoneRequestsGoOnceASecondAndInteractionsOneASend)
{
    boOnAnnsHost();
    b->zonesToRequest = {{0, 0}, {-1, 2}};
    Interaction use;
    use.kind = 3;
    b->player()->interactions.push_back(use);
    b->player()->interactions.push_back(use);
    std::vector<int32_t> ids;
    auto sent = [&] {
        std::vector<int32_t> got = clientMessagesTo(*a->transport);
        ids.insert(ids.end(), got.begin(), got.end());
    };
    clientMessagesTo(*a->transport);
    for (int i = 0; i < 40; ++i) { // 40 sends over 1,320 ms
        now += 33;
        b->frame();
        sent();
    }
    EXPECT_EQ(std::count(ids.begin(), ids.end(), MessageInteraction), 2);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), MessageCreatureUpdate), 40);
    const auto requests = std::count(ids.begin(), ids.end(), MessageZoneRequest);
    EXPECT_GE(requests, 2);
    EXPECT_LE(requests, 4);
    EXPECT_TRUE(b->player()->interactions.empty());
}

TEST_F(ClientMessages, TheReceiveQueueIsBoundedPerPeer)
{
    const ByteBuffer message = messageOf(MessageCreatureListEnd);
    size_t taken = 0;
    for (size_t i = 0; i < Client::maxQueuedPerPeer + 10; ++i)
        taken += b->client->enqueueReceived(cyId, message) ? 1 : 0;
    EXPECT_EQ(taken, Client::maxQueuedPerPeer);
    // Another peer still gets through; an update empties the backlog.
    EXPECT_TRUE(b->client->enqueueReceived(annId, message));
    b->client->update();
    EXPECT_TRUE(b->client->enqueueReceived(cyId, message));
    // Bytes count as well as messages.
    ByteBuffer big;
    big.data.resize(Client::maxQueuedBytesPerPeer / 2 + 1);
    EXPECT_TRUE(b->client->enqueueReceived(44, big));
    EXPECT_FALSE(b->client->enqueueReceived(44, big));
}

TEST_F(ClientMessages, AHostFloodingCreaturesAndChatIsHeldToAFigure)
{
    boOnAnnsHost();
    auto fromAnnsHost = [&](const ByteBuffer& message) {
        a->transport->sendPacket(boId, message.data.data(), static_cast<uint32_t>(message.size()), hostChannel);
    };
    EntityData state;
    state.position = {0, 0, 10 * 65536};
    const size_t chatBefore = b->chat.size();
    for (int frame = 0; frame < 3; ++frame) {
        for (int64_t id = 0; id < 1000; ++id)
            fromAnnsHost(creatureUpdateMessage(1000 + frame * 1000 + id, state, state, true));
        for (int i = 0; i < 100; ++i)
            fromAnnsHost(chatMessage(1, u"spam"));
        now += 16;
        b->frame();
        EXPECT_LE(b->world->creatures.size(), Client::maxCreaturesFromHost);
        EXPECT_LE(b->chat.size() - chatBefore, Client::chatLinesPerUpdate * size_t(frame + 1));
    }
    EXPECT_GT(b->client->refusedFromHost(), 0u);
    EXPECT_TRUE(b->client->isHost(annId)) << "Bo still plays on Ann's host";
}

// A host sending zone lists past what a zone holds, and more of them than a
// few seconds of its answers, leaves the client holding a figure; a zone
// whose list was dropped is asked for again.
TEST_F(ClientMessages, AHostsZoneListsAreHeldToAFigure)
{
    boOnAnnsHost();
    auto fromAnnsHost = [&](const ByteBuffer& message) {
        a->transport->sendPacket(boId, message.data.data(), static_cast<uint32_t>(message.size()), hostChannel);
    };
    const ZoneListBounds bounds;
    const uint64_t refusedBefore = b->client->refusedFromHost();
    WorldUpdate().swap(b->received);
    WorldUpdate crowded;
    crowded.objectUpdates.emplace_back(0, 0, std::vector<ZoneObject>(bounds.entriesPerList + 500));
    crowded.syncedZones.push_back(zoneKey(0, 0));
    fromAnnsHost(worldUpdateMessage(crowded));
    const int32_t zones = static_cast<int32_t>(bounds.lists) + 200;
    for (int32_t first = 1; first <= zones; first += 100) {
        WorldUpdate many;
        for (int32_t zone = first; zone < first + 100 && zone <= zones; ++zone) {
            many.groundItemUpdates.emplace_back(zone, 1, std::vector<GroundItem>(1));
            many.syncedZones.push_back(zoneKey(zone, 1));
        }
        fromAnnsHost(worldUpdateMessage(many));
    }
    now += 16;
    b->frame();

    const WorldUpdate& held = b->received;
    ASSERT_EQ(held.objectUpdates.size(), 1u);
    EXPECT_EQ(held.objectUpdates[0].objects.size(), bounds.entriesPerList);
    EXPECT_EQ(held.objectUpdates.size() + held.groundItemUpdates.size(), bounds.lists);
    EXPECT_EQ(held.syncedZones.size(), bounds.lists);
    EXPECT_EQ(held.syncedZones.back(), zoneKey(held.groundItemUpdates.back().zoneX, 1))
        << "a dropped zone does not count as answered";
    EXPECT_EQ(b->client->refusedFromHost() - refusedBefore, 1u + 201u);
    EXPECT_TRUE(b->client->isHost(annId)) << "Bo still plays on Ann's host";
}

// A host sending more events than a batch holds, in many messages between
// two of the client's updates, leaves the client holding a figure: the
// messages that fit whole, the rest refused.
TEST_F(ClientMessages, AHostsEventListsAreHeldToAFigure)
{
    boOnAnnsHost();
    const EventListBounds bounds;
    const uint64_t refusedBefore = b->client->refusedFromHost();
    WorldUpdate().swap(b->received);
    constexpr size_t changesAMessage = 10000;
    const size_t messages = bounds.entries / changesAMessage + 14;
    WorldUpdate changes;
    changes.blockChanges.resize(changesAMessage);
    const ByteBuffer message = worldUpdateMessage(changes);
    for (size_t i = 0; i < messages; ++i)
        a->transport->sendPacket(boId, message.data.data(), static_cast<uint32_t>(message.size()), hostChannel);
    now += 16;
    b->frame();

    const size_t fit = bounds.entries / changesAMessage;
    EXPECT_EQ(b->received.blockChanges.size(), fit * changesAMessage);
    EXPECT_EQ(b->client->refusedFromHost() - refusedBefore, (messages - fit) * changesAMessage);
    EXPECT_TRUE(b->client->isHost(annId)) << "Bo still plays on Ann's host";
}

} // namespace
