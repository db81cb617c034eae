// The host's connections, invitations and the dispatch of what players send.
#include "core/math/held_values.h"
#include "net/record_codecs.h"
#include "tests/net/host_fixture.h"
#include "world/projectiles/projectile.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace zarn;
using nettest::friendId;
using nettest::hostId;
using nettest::HostFixture;
using nettest::playerAt;
using nettest::secondFriendId;
using nettest::strangerId;


using HostJoin = HostFixture;

// joined gives the creature id the host handed out, or 0 when the join went unanswered. The
// stranger's refused join uses up no id, so its second attempt, after the invitation, gets 2.
TEST_F(HostJoin, FriendsAndInvitedPeersJoinStrangersGetNoAnswer)
{
    EXPECT_EQ(joined(*friendPeer), 1);
    EXPECT_TRUE(host->hasConnection(friendId));

    EXPECT_EQ(joined(*stranger), 0);
    EXPECT_FALSE(host->hasConnection(strangerId));
    EXPECT_TRUE(receivedIds(*stranger).empty());

    host->invite(strangerId);
    // receivedIds empties a remote peer's inbox as it reads it, so each check sees what arrived
    // since the last one.
    EXPECT_EQ(receivedIds(*stranger), std::vector<int32_t>{MessageInvite});
    EXPECT_TRUE(host->isInvited(strangerId));
    EXPECT_EQ(joined(*stranger), 2);
    EXPECT_TRUE(host->isInvited(strangerId)); // joining keeps the invitation
}

TEST_F(HostJoin, NoPeerSpeaksWithTheLocalUsersId)
{
    // A packet whose sender the transport reports as the local user (here
    // the host's own endpoint sending to itself) never reaches dispatch.
    ByteBuffer join = messageOf(MessageJoin);
    hostTransport->sendPacket(hostId, join.data.data(), static_cast<uint32_t>(join.size()), clientChannel);
    tick();
    EXPECT_FALSE(host->hasConnection(hostId));

    // The local client's join comes through the in-process queue.
    host->enqueueLocalMessage(hostId, join);
    tick();
    EXPECT_TRUE(host->hasConnection(hostId));
}

// Ids already given to connections count as taken even while no creature stands in the world under
// them; looking at the world's creatures alone would give both players id 1.
TEST_F(HostJoin, TwoPlayersBeforeTheirFirstUpdatesGetTheirOwnIds)
{
    peerSends(*friendPeer, messageOf(MessageJoin));
    peerSends(*secondFriendPeer, messageOf(MessageJoin));
    tick();
    ASSERT_TRUE(host->hasConnection(friendId) && host->hasConnection(secondFriendId));
    EXPECT_EQ(host->connections[friendId]->creatureId, 1);
    EXPECT_EQ(host->connections[secondFriendId]->creatureId, 2);
}

TEST_F(HostJoin, ARejoinReplacesTheConnectionAndItsCreature)
{
    const int64_t first = joined(*friendPeer);
    // Before its creature appeared: the same id again.
    EXPECT_EQ(joined(*friendPeer), first);
    EXPECT_EQ(host->connections.size(), 1u);

    appears(*friendPeer, first, playerAt(3));
    ASSERT_NE(creature(first), nullptr);
    creature(first)->entity.health = 10.0f;
    // After it appeared: the old creature goes, the id is given again.
    EXPECT_EQ(joined(*friendPeer), first);
    // The id is handed out again, but the world has no creature under it until the player sends
    // its state anew.
    EXPECT_EQ(creature(first), nullptr);
}

TEST_F(HostJoin, FullHouseGivesNoAnswer)
{
    {
        std::lock_guard lock(host->world.mainMutex());
        // These creatures belong to no connection, so the join is refused because ids 1 to
        // maxPlayers are taken in the world, not because of a count of connections.
        for (int64_t id = 1; id <= Host::maxPlayers; ++id)
            host->world.addCreature(std::make_unique<Creature>(id));
    }
    EXPECT_EQ(joined(*friendPeer), 0);
    EXPECT_FALSE(host->hasConnection(friendId));
}

using HostRemoval = HostFixture;

TEST_F(HostRemoval, KickRemovesTheCreatureAndTellsRemotePlayersOnly)
{
    const int64_t id = joined(*friendPeer);
    appears(*friendPeer, id, playerAt(0));
    host->invite(friendId);
    receivedIds(*friendPeer);

    host->kick(friendId);
    EXPECT_FALSE(host->hasConnection(friendId));
    EXPECT_FALSE(host->isInvited(friendId));
    EXPECT_EQ(creature(id), nullptr);
    EXPECT_EQ(receivedIds(*friendPeer), std::vector<int32_t>{MessageLeave});

    // The local player: removed, and nothing is sent anywhere.
    host->enqueueLocalMessage(hostId, messageOf(MessageJoin));
    tick();
    ASSERT_TRUE(host->hasConnection(hostId));
    // Unlike a peer's inbox, the client's list keeps what was read, so the test compares its
    // length before and after.
    const size_t delivered = nettest::receivedIds(*client).size();
    host->kick(hostId);
    EXPECT_FALSE(host->hasConnection(hostId));
    EXPECT_EQ(nettest::receivedIds(*client).size(), delivered);
}

TEST_F(HostRemoval, LeaveAndDisconnectAll)
{
    const int64_t a = joined(*friendPeer);
    appears(*friendPeer, a, playerAt(0));
    const int64_t b = joined(*secondFriendPeer);
    appears(*secondFriendPeer, b, playerAt(1));
    receivedIds(*friendPeer);
    peerSends(*friendPeer, messageOf(MessageLeave));
    tick();
    EXPECT_FALSE(host->hasConnection(friendId));
    EXPECT_EQ(creature(a), nullptr);
    EXPECT_TRUE(receivedIds(*friendPeer).empty()); // a leave is not answered

    host->invite(strangerId);
    // No tick follows, so this join is still in localQueue when disconnectAll runs, and its
    // clearing of the queue is put to the test.
    host->enqueueLocalMessage(hostId, messageOf(MessageJoin));
    receivedIds(*secondFriendPeer);
    host->disconnectAll();
    EXPECT_TRUE(host->connections.empty());
    EXPECT_TRUE(host->invitations.empty());
    EXPECT_TRUE(host->localQueue.empty());
    EXPECT_TRUE(host->world.creatures.empty());
    EXPECT_EQ(receivedIds(*secondFriendPeer), std::vector<int32_t>{MessageLeave});
}

using HostDispatch = HostFixture;

// What each message does, from a player with a connection and from a
// sender without one.
TEST_F(HostDispatch, MessagesByKindAndSender)
{
    const int64_t id = joined(*friendPeer);
    appears(*friendPeer, id, playerAt(0));
    Interaction request;
    request.kind = Interaction::callPet;
    HitRecord hit;
    hit.attackerId = id;
    StatusEffectEvent effect;
    Projectile shot;

    // Each case pairs a message with the count of the container it should land in. The count is a
    // callable because it must be read afresh before and after each delivery.
    struct Case {
        const char* name;
        ByteBuffer message;
        std::function<size_t()> effectCount;
    };
    const std::vector<Case> cases{
        {"interaction", interactionMessage(request),
         [&] { return creature(id) ? creature(id)->interactions.size() : 0; }},
        {"hit", hitMessage(hit), [&] { return host->inHits.size(); }},
        {"sound", soundMessage(SoundEvent{}), [&] { return host->inSounds.size(); }},
        {"status effect", statusEffectMessage(effect), [&] { return host->inStatusEffects.size(); }},
        {"projectile", projectileMessage(shot), [&] { return host->inProjectiles.size(); }},
        {"zone request", zoneRequestMessage(3, 4),
         [&] { return host->connections[friendId]->requestedZones.size(); }},
        {"chat", chatRequestMessage(u"hi"), [&] { return host->connections[friendId]->pendingChat.size(); }},
    };
    // handleMessage is called directly and no tick runs inside the loop, so nothing drains the
    // queues. Of the three deliveries (from the stranger, from the player, cut short) exactly one
    // may raise the count.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = c.effectCount();
        ByteBuffer fromStranger = c.message;
        // The copy takes over the cursor of the built message, so it is put back to the start,
        // where the id stands.
        fromStranger.cursor = 0;
        host->handleMessage(strangerId, fromStranger);
        EXPECT_EQ(c.effectCount(), before);
        ByteBuffer fromPlayer = c.message;
        fromPlayer.cursor = 0;
        host->handleMessage(friendId, fromPlayer);
        EXPECT_EQ(c.effectCount(), before + 1);
        // Cut short: dropped.
        ByteBuffer cut(std::vector<uint8_t>(c.message.data.begin(), c.message.data.end() - 1));
        host->handleMessage(friendId, cut);
        EXPECT_EQ(c.effectCount(), before + 1);
    }
    // A zone is queued as one 64-bit key with y in the upper and x in the lower 32 bits: the
    // request for (3, 4) becomes 4 * 2^32 + 3 = 17179869187.
    EXPECT_EQ(host->connections[friendId]->requestedZones.back(), (int64_t{4} << 32) | 3);

    // Ids nobody sends, and a message shorter than its id.
    for (int32_t unknown : {5, 16, 23, 99, -1}) {
        ByteBuffer m = messageOf(unknown);
        m.cursor = 0;
        host->handleMessage(friendId, m);
    }
    // Two bytes where the id takes four: the id itself cannot be read, and the player must stay
    // connected all the same.
    ByteBuffer tiny(std::vector<uint8_t>{1, 0});
    host->handleMessage(friendId, tiny);
    EXPECT_TRUE(host->hasConnection(friendId));

    // A version mismatch withdraws the invitation, connection or not.
    host->invite(strangerId);
    ByteBuffer mismatch = versionMismatchMessage();
    mismatch.cursor = 0;
    host->handleMessage(strangerId, mismatch);
    EXPECT_FALSE(host->isInvited(strangerId));
}

// Neither player's creature has appeared, so the tick sends them nothing and the lines stay in
// pendingChat, where they can be counted.
TEST_F(HostDispatch, ChatReachesEveryPlayerTheSenderIncluded)
{
    const int64_t a = joined(*friendPeer);
    joined(*secondFriendPeer);
    std::u16string longLine(maxChatLength + 50, u'a');
    peerSends(*friendPeer, chatRequestMessage(u"hello"));
    ByteBuffer overlong = messageOf(MessageChat);
    overlong.writeInt32(static_cast<int32_t>(longLine.size()));
    for (char16_t unit : longLine)
        overlong.writeInt16(static_cast<int16_t>(unit));
    peerSends(*friendPeer, overlong);
    ByteBuffer empty = messageOf(MessageChat);
    // A count of zero is a well-formed message but leaves no line behind, which is why three
    // messages give two entries.
    empty.writeInt32(0);
    peerSends(*friendPeer, empty);
    tick();
    for (uint64_t peer : {friendId, secondFriendId}) {
        const auto& chat = host->connections[peer]->pendingChat;
        ASSERT_EQ(chat.size(), 2u);
        EXPECT_EQ(chat[0].sender, a);
        EXPECT_EQ(chat[0].text, u"hello");
        // The overlong line is cut to maxChatLength instead of being dropped; its last 50 units
        // are lost.
        EXPECT_EQ(chat[1].text.size(), static_cast<size_t>(maxChatLength));
    }
}

TEST_F(HostDispatch, APlayersStateCannotClaimAnotherIdentity)
{
    const int64_t id = joined(*friendPeer);
    const int64_t other = joined(*secondFriendPeer);
    appears(*secondFriendPeer, other, playerAt(2));

    EntityData claim = playerAt(5);
    // Four fields claim an identity: a kind that is not a player's, two links to the other
    // player's creature, and the other player's account. The level is an ordinary field, set so
    // that the test can tell filtering from refusing the whole state.
    claim.kind = creature_kind::kObject;
    claim.linkedCreatureId = other;
    claim.focusCreatureId = other;
    claim.ownerKey = static_cast<int64_t>(secondFriendId);
    claim.level = 12;
    // Another player's creature: ignored.
    peerSends(*friendPeer, creatureUpdateMessage(other, EntityData{}, claim, true));
    tick();
    EXPECT_EQ(creature(other)->entity.position, playerAt(2).position);

    // The same state under the player's own id is taken in, with the host's values in place of the
    // claimed identity. A first state is encoded against an empty EntityData with true as the last
    // argument, a later one against the state before it with false.
    peerSends(*friendPeer, creatureUpdateMessage(id, EntityData{}, claim, true));
    tick();
    Creature* own = creature(id);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->entity.level, 12);
    EXPECT_EQ(own->entity.position, claim.position);
    EXPECT_EQ(own->entity.kind, creature_kind::kPlayer);
    EXPECT_EQ(own->carrierId(), 0);
    EXPECT_EQ(own->linkId(), 0);
    // The account comes from the transport's id of the sender, not from ownerKey, which named the
    // second friend.
    EXPECT_EQ(own->accountId(), static_cast<int64_t>(friendId));
    // A new creature is shown where it is; a later state eases.
    EXPECT_EQ(own->interpolationMarker, 0.0f);
    EXPECT_EQ(own->displayPosition, own->entity.position);
    EntityData moved = claim;
    moved.position.x += 65536;
    peerSends(*friendPeer, creatureUpdateMessage(id, claim, moved, false));
    tick();
    // The marker stood at 0 when the creature was shown in place; a later state sets it to 60, and
    // the display position then lags behind the real one.
    EXPECT_EQ(own->interpolationMarker, 60.0f);
    // The tick's display pass has begun the ease from the old state.
    EXPECT_GT(own->displayPosition.x, claim.position.x);
    EXPECT_LT(own->displayPosition.x, moved.position.x);
}

// A friend's state that the world cannot hold (a speed of 1e30, a NaN, a
// position past the world's end) is held before the tick moves and shows
// the creature.
TEST_F(HostDispatch, AFriendsStateIsHeldBeforeTheTickMovesIt)
{
    const int64_t id = joined(*friendPeer);
    appears(*friendPeer, id, playerAt(0));
    EntityData wild = playerAt(0);
    wild.velocity = {0.0f, 0.0f, 1e30f};
    wild.pushVelocity = {std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f};
    wild.rotation[2] = std::numeric_limits<float>::infinity();
    wild.position.x = std::numeric_limits<int64_t>::max();
    peerSends(*friendPeer, creatureUpdateMessage(id, playerAt(0), wild, false));
    tick();
    // A second tick steps the world again from the held state, so a bad value that did no harm in
    // the first would spread here.
    tick();
    std::lock_guard lock(host->world.mainMutex());
    const EntityData& e = host->world.getCreature(id)->entity;
    // A NaN fails this comparison as well, since every ordered comparison with NaN is false.
    for (float v : e.velocity)
        EXPECT_LE(std::fabs(v), fastestHeldSpeed);
    // What happens to an unusable value depends on the field: the NaN push becomes 0, the infinite
    // angle ends at the one the creature had before, and the speed and position are brought within
    // their limits.
    EXPECT_EQ(e.pushVelocity[0], 0.0f);
    EXPECT_EQ(e.rotation[2], playerAt(0).rotation[2]);
    EXPECT_LE(e.position.x, highestHeldCoordinate);
}

// A negative ground speed factor made the speed limit negative: a friend
// standing still then had its speed scaled to it as 0/0, and the NaN
// reached the step count of the move through the blocks.
TEST_F(HostDispatch, AFriendsNegativeGroundSpeedFactorLeavesItsSpeedFinite)
{
    const int64_t id = joined(*friendPeer);
    appears(*friendPeer, id, playerAt(0));
    EntityData wild = playerAt(0);
    wild.velocity = {0.0f, 0.0f, 0.0f};
    wild.valueB = -4.0f; // the ground speed factor
    peerSends(*friendPeer, creatureUpdateMessage(id, playerAt(0), wild, false));
    tick();
    tick();
    std::lock_guard lock(host->world.mainMutex());
    const EntityData& e = host->world.getCreature(id)->entity;
    EXPECT_EQ(e.valueB, smallestHeldSpeedFactor);
    for (float v : e.velocity)
        EXPECT_TRUE(std::isfinite(v));
}

TEST_F(HostDispatch, ClientRecordsPassTheWorldsChecksOfTheirSender)
{
    constexpr int64_t monsterId = 500;
    const auto [a, b] = friendsBesideAHostile(monsterId);
    const float health = creature(monsterId)->entity.health;

    HitRecord forged;
    forged.attackerId = b; // another player's blow, sent by the first
    forged.targetId = monsterId;
    forged.damage = 50.0f;
    forged.position = playerAt(2).position;
    peerSends(*friendPeer, hitMessage(forged));
    tick();
    EXPECT_EQ(creature(monsterId)->entity.health, health);
    EXPECT_TRUE(host->inHits.empty());

    HitRecord honest = forged;
    honest.attackerId = a;
    honest.damage = 20.0f;
    peerSends(*friendPeer, hitMessage(honest));
    tick();
    EXPECT_EQ(creature(monsterId)->entity.health, health - 20.0f);

    // What a player sent before leaving is not applied.
    peerSends(*friendPeer, hitMessage(honest));
    // Both packets are read in the same tick, the hit first. The leave takes the sender away
    // before its queued hit would count, so the health stays at the value after the honest blow.
    peerSends(*friendPeer, messageOf(MessageLeave));
    tick();
    EXPECT_EQ(creature(monsterId)->entity.health, health - 20.0f);
}

TEST_F(HostDispatch, ABlowIsBoundedByWhatItsAttackerCanDeal)
{
    const int64_t a = joined(*friendPeer);
    appears(*friendPeer, a, playerAt(0));
    constexpr int64_t bossId = 501;
    {
        std::lock_guard lock(host->world.mainMutex());
        auto* boss = new Creature(bossId);
        boss->entity.kind = creature_kind::kHostile;
        boss->entity.appearance.flags = 0x200 | 0x20000 | 0x40000; // 22,500 hit points
        boss->entity.position = playerAt(2).position;
        // The hit points follow from the flags, so the health is filled in after those are set.
        boss->entity.health = boss->maxHitPoints();
        host->world.addCreature(std::unique_ptr<Creature>(boss));
    }
    tick();
    const float health = creature(bossId)->entity.health;
    float ceiling = 0.0f;
    {
        std::lock_guard lock(host->world.mainMutex());
        ceiling = host->world.hitDamageCeiling(*creature(a), *creature(bossId));
    }
    // Bare hands deal far less than the boss can take.
    ASSERT_LT(ceiling, 10000.0f);
    // The claim of 10,000 below lies above the ceiling and below the boss's health. A loss of
    // exactly the ceiling can therefore only come from the bound, not from the health running out.
    ASSERT_GT(health, 10000.0f);

    HitRecord blow;
    blow.attackerId = a;
    blow.targetId = bossId;
    blow.position = playerAt(2).position;
    struct Case {
        float claimed;
        float dealt;
    };
    // The claim of 20 is under the bound and counts in full; the claim of 10,000 is cut down to
    // the bound rather than refused.
    for (const Case c : {Case{20.0f, 20.0f}, Case{10000.0f, ceiling}}) {
        const float before = creature(bossId)->entity.health;
        blow.damage = c.claimed;
        peerSends(*friendPeer, hitMessage(blow));
        tick();
        EXPECT_FLOAT_EQ(before - creature(bossId)->entity.health, c.dealt) << c.claimed;
    }
    // A weapon in hand raises the bound.
    Item sword;
    sword.type = 3;
    sword.rarity = 4;
    EntityData armed = playerAt(0);
    armed.equipment[6] = sword;
    // The host works the bound out from its own copy of the attacker, so the sword counts once an
    // update has brought it there.
    peerSends(*friendPeer, creatureUpdateMessage(a, playerAt(0), armed, false));
    tick();
    std::lock_guard lock(host->world.mainMutex());
    EXPECT_GT(host->world.hitDamageCeiling(*creature(a), *creature(bossId)), ceiling);
}

TEST_F(HostDispatch, ItemRequestsTakeFromTheCopyOfThePlayersInventory)
{
    const int64_t a = joined(*friendPeer);
    Item stone;
    stone.type = 13;
    stone.subtype = 1;
    Interaction toss;
    toss.kind = Interaction::throwItem;
    toss.item = stone;
    auto carried = [&] {
        std::lock_guard lock(host->world.mainMutex());
        return creature(a)->inventory.count(stone);
    };
    // What the player carries may come before its creature does.
    Inventory inventory;
    inventory.add(stone, 2);
    inventory.money = 40;
    // No creature stands in the world for this player yet, so the host has to keep the inventory
    // aside until the first state arrives.
    peerSends(*friendPeer, inventoryMessage(inventory));
    tick();
    EntityData alive = playerAt(0); // a dead creature is shown carrying nothing
    alive.health = 100.0f;
    appears(*friendPeer, a, alive);
    EXPECT_EQ(carried(), 2);
    EXPECT_EQ(creature(a)->inventory.money, 40);
    peerSends(*friendPeer, interactionMessage(toss));
    tick();
    EXPECT_EQ(carried(), 1);
    peerSends(*friendPeer, interactionMessage(toss));
    peerSends(*friendPeer, interactionMessage(toss)); // one more than it has
    tick();
    // The first toss takes the last stone; the second finds none and is refused, leaving 0 and not
    // -1.
    EXPECT_EQ(carried(), 0);

    // Without a copy nothing is taken: the request is refused.
    const int64_t b = joined(*secondFriendPeer);
    alive.position = playerAt(1).position;
    appears(*secondFriendPeer, b, alive);
    peerSends(*secondFriendPeer, interactionMessage(toss));
    tick();
    std::lock_guard lock(host->world.mainMutex());
    EXPECT_EQ(creature(b)->inventory.count(stone), 0);
    // The refused request is gone from the queue; left there, it would come up again in later
    // ticks.
    EXPECT_TRUE(creature(b)->interactions.empty());
}

using HostLink = HostFixture;

TEST_F(HostLink, HostMessagesReachTheLocalClientBeforeSendReturns)
{
    ByteBuffer message = messageOf(MessageCreatureListEnd);
    // The cursor stands past the four bytes of the id. The whole message has to arrive even so,
    // since the receiver reads the id from the start.
    message.cursor = 4;
    host->send(hostId, message);
    EXPECT_EQ(nettest::receivedIds(*client), std::vector<int32_t>{MessageCreatureListEnd});
    // Remote targets go through the transport.
    friendPeer->acceptSession(hostId);
    host->send(friendId, message);
    EXPECT_EQ(receivedIds(*friendPeer), std::vector<int32_t>{MessageCreatureListEnd});
}

TEST_F(HostLink, LocalClientMessagesWaitForTheTickAfterPeerPackets)
{
    ByteBuffer join = messageOf(MessageJoin);
    client->send(hostId, join);
    join.data.clear(); // the host kept its own copy
    peerSends(*friendPeer, messageOf(MessageJoin));
    EXPECT_FALSE(host->hasConnection(hostId));
    EXPECT_EQ(host->localQueue.size(), 1u);
    tick();
    // The friend's packet was read first in the same tick.
    EXPECT_EQ(host->connections.at(friendId)->creatureId, 1);
    // The local join was sent first yet gets the second id, which shows the order in which the
    // tick reads its two sources.
    EXPECT_EQ(host->connections.at(hostId)->creatureId, 2);
    EXPECT_EQ(nettest::receivedIds(*client), std::vector<int32_t>{MessageJoinAccepted});
}

TEST_F(HostLink, NothingIsDeliveredWithoutALink)
{
    // Dereferencing the temporary pointer gives an lvalue to pass to send. The buffer is destroyed
    // at the end of the statement, so what the client recorded cannot depend on it.
    host->send(hostId, *std::make_unique<ByteBuffer>(messageOf(MessageLeave)));
    EXPECT_EQ(nettest::receivedIds(*client).size(), 1u);
    host->localClient.reset();
    ByteBuffer again = messageOf(MessageLeave);
    host->send(hostId, again);
    // The count is still the one message from before: with the link reset, send drops the message.
    EXPECT_EQ(nettest::receivedIds(*client).size(), 1u);
}

} // namespace
