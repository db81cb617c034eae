/*
 * Runs the shared game for its players, the local one and remote ones alike. Each update takes in
 * messages, sends every player the creatures near it and the events waiting for it, applies the
 * players' own events, steps the world and queues the resulting events for the next update to
 * send. A second thread loads, generates, unloads and saves the zones around the players.
 * connectionsLock is acquired before the world's main lock, and methods take both again while they
 * are already held, so both must allow re-entry.
 */
#include "net/host.h"

#include "core/math/floor_divide.h"
#include "core/math/position_units.h"
#include "core/rules/action_ids.h"
#include "core/rules/race_appearance.h"
#include "core/rules/sound_slots.h"
#include "net/creature_delta.h"
#include "net/creature_receipt.h"
#include "net/messages.h"
#include "net/payloads.h"
#include "net/record_codecs.h"
#include "platform/clock/millisecond_clock.h"
#include "world/projectiles/projectile.h"
#include "world/tick/frame_steps.h"
#include "world/zone.h"
#include "world/zone_key.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>

namespace zarn {
namespace {

// What no player's character is, though its client may claim it: a ghost
// or a boss of any rank (which hostility and the strength of its blows
// read), an arena master (class 161, outside every fight), a race beyond
// the ones a character is made of, or a creature that fights everyone
// (behaviour bit 0x20). Such a claim is not taken; the earlier value
// stays.
void keepToWhatAPlayerIs(EntityData& e, const EntityData& before)
{
    constexpr uint32_t neverLooks = appearance_flag::kGhost | appearance_flag::kBoss | appearance_flag::kStronger
        | appearance_flag::kGreaterBoss | appearance_flag::kStrengthBonus;
    constexpr uint16_t fightsEveryone = 0x20;
    constexpr uint8_t firstClass = 1, lastClass = 4; // Warrior, Ranger, Mage, Rogue
    // These bits are cleared on every update and not only when they change, so they cannot linger
    // from an earlier state either.
    e.appearance.flags &= ~neverLooks;
    e.actionVariant = static_cast<uint16_t>(e.actionVariant & ~fightsEveryone);
    // Only a changed class is checked. A player of class 2 that claims 161 stays 2, while a claim
    // of 3 is taken.
    if (e.classId != before.classId && (e.classId < firstClass || e.classId > lastClass))
        e.classId = before.classId;
    if (e.race != before.race && !isPlayableRace(e.race))
        e.race = before.race;
}

// The sender here is the creature id of the player and not its peer id; the inbound lists are
// keyed that way throughout.
template <typename T>
void dropRecordsOf(std::vector<Host::Inbound<T>>& list, int64_t sender)
{
    std::erase_if(list, [&](const Host::Inbound<T>& in) { return in.sender == sender; });
}

// Moves one player's records over in the order they arrived and leaves the other players' records
// waiting.
template <typename T>
void takeRecordsOf(std::vector<Host::Inbound<T>>& list, int64_t sender, std::vector<T>& into)
{
    for (const Host::Inbound<T>& in : list)
        if (in.sender == sender)
            into.push_back(in.record);
    dropRecordsOf(list, sender);
}

constexpr int32_t kindPlayer = creature_kind::kPlayer;
// Serves in both directions: it limits the creatures a player is sent, and dropOutOfReach uses it
// to limit what a player may report on.
constexpr float creatureSendRange = 270.0f;
constexpr float eventHearingRange = 256.0f;
// New creatures whose appearance carries either bit enter a player's view at
// once, past the one-a-tick limit.
constexpr uint32_t immediateAppearanceFlags = 0x800 | 0x2000;

// Flushes after each line, so that it shows at once even when the output is buffered.
void say(const char* line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

} // namespace

// The save folder is set before the world is initialised, and the zone thread starts last because
// its first pass already uses the world.
Host::Host(SpriteManager* sprites, platform::PeerTransport& transport, const std::string& saveFolder,
           bool startZoneThread)
    : clock(platform::clock::millisecondClock), world(sprites), transport_(transport),
      ownId_(transport.localId())
{
    world.saveFolder = saveFolder;
    world.initialise(worldSeed, worldName);
    if (startZoneThread)
        generationThread = std::thread([this] { generationLoop(); });
}

// Clearing running ends the zone loop, which saves the world as its last act; the join waits for
// that save. Only afterwards are the remote players told and the connections dropped.
Host::~Host()
{
    running = false;
    if (generationThread.joinable()) {
        say("[HOST] waiting for generation thread...");
        generationThread.join();
    }
    ScopedLock lock(connectionsLock);
    for (const auto& [id, connection] : connections)
        if (id != ownId_)
            sendLeave(id);
    connections.clear();
    {
        ScopedLock queue(queueLock);
        localQueue.clear();
    }
    localClient.reset();
}

// The pointer is good only while connectionsLock is held and the connection stays in the map;
// dropConnection destroys what it points to.
HostConnection* Host::connectionOf(uint64_t id)
{
    auto found = connections.find(id);
    return found == connections.end() ? nullptr : found->second.get();
}

// Takes the message as non-const because the local path rewinds it, so that the client reads from
// the start. Without a local client a message to the own id is dropped.
void Host::send(uint64_t target, ByteBuffer& message)
{
    if (target == ownId_) {
        // The lock keeps localClient from being reset while the message is being delivered. The
        // remote path touches no connection and needs no lock.
        ScopedLock lock(connectionsLock);
        if (localClient) {
            message.cursor = 0;
            localClient->deliver(ownId_, message);
        }
        return;
    }
    transport_.sendPacket(target, message.data.data(), static_cast<uint32_t>(message.size()),
                          hostChannel);
}

void Host::sendLeave(uint64_t target)
{
    ByteBuffer leave = messageOf(MessageLeave);
    transport_.sendPacket(target, leave.data.data(), static_cast<uint32_t>(leave.size()), hostChannel);
}

// Recording the friend is what lets mayJoin accept it later, even if the transport does not list
// it as a friend. Inviting again restarts the resend interval.
void Host::invite(uint64_t friendId)
{
    ByteBuffer message = inviteMessage();
    transport_.sendPacket(friendId, message.data.data(), static_cast<uint32_t>(message.size()),
                          hostChannel);
    ScopedLock lock(connectionsLock);
    invitations[friendId] = clock();
}

bool Host::isInvited(uint64_t id)
{
    ScopedLock lock(connectionsLock);
    return invitations.count(id) != 0;
}

bool Host::hasConnection(uint64_t id)
{
    ScopedLock lock(connectionsLock);
    return connections.count(id) != 0;
}

void Host::dropInboundOf(int64_t creatureId)
{
    dropRecordsOf(inHits, creatureId);
    dropRecordsOf(inStatusEffects, creatureId);
    dropRecordsOf(inProjectiles, creatureId);
    dropRecordsOf(inSounds, creatureId);
}

// The caller holds connectionsLock. Creature, waiting records and connection go together, because
// the creature id can be given to the next player who joins; records left behind would then count
// as that player's.
void Host::dropConnection(uint64_t id)
{
    auto found = connections.find(id);
    if (found == connections.end())
        return;
    const int64_t creatureId = found->second->creatureId;
    {
        std::lock_guard worldLock(world.mainMutex());
        world.removeCreature(world.getCreature(creatureId));
    }
    dropInboundOf(creatureId);
    connections.erase(found);
}

// The invitation goes too, so that renewInvitations does not call the player back.
void Host::kick(uint64_t id)
{
    {
        ScopedLock lock(connectionsLock);
        invitations.erase(id);
        dropConnection(id);
    }
    if (id != ownId_)
        sendLeave(id);
}

// Keeps the invitation, unlike kick, so an invited player who leaves may join again.
void Host::removeConnection(uint64_t id)
{
    ScopedLock lock(connectionsLock);
    dropConnection(id);
}

// Ends the session for everyone but keeps the host running. Messages still in the local queue are
// discarded as well, or the next update would handle them as part of the new session.
void Host::disconnectAll()
{
    ScopedLock lock(connectionsLock);
    for (const auto& [id, connection] : connections)
        if (id != ownId_)
            sendLeave(id);
    connections.clear();
    invitations.clear();
    inHits.clear();
    inStatusEffects.clear();
    inProjectiles.clear();
    inSounds.clear();
    {
        ScopedLock queue(queueLock);
        localQueue.clear();
    }
    std::lock_guard worldLock(world.mainMutex());
    world.removeAllCreatures();
}

// Hands over one player's records and removes them from the shared lists, so a record is applied
// at most once.
void Host::takeClientEvents(WorldUpdate& update, int64_t senderId)
{
    ScopedLock lock(connectionsLock);
    takeRecordsOf(inHits, senderId, update.hits);
    takeRecordsOf(inSounds, senderId, update.sounds);
    takeRecordsOf(inStatusEffects, senderId, update.statusEffects);
    takeRecordsOf(inProjectiles, senderId, update.projectiles);
}

// The copy is made before the lock is taken, so queueLock is held only for the push. The message
// waits for the next update, and the caller may reuse its buffer at once.
void Host::enqueueLocalMessage(uint64_t sender, const ByteBuffer& message)
{
    auto copy = std::make_unique<ByteBuffer>(message.data);
    ScopedLock lock(queueLock);
    localQueue.push_back({sender, std::move(copy)});
}

bool Host::mayJoin(uint64_t sender)
{
    // The local user's own id arrives only through the in-process queue:
    // the tick drops peer packets that claim it.
    return sender == ownId_ || invitations.count(sender) != 0 || transport_.isFriend(sender);
}

// Gives the lowest id from 1 to maxPlayers that no creature and no other connection uses, or 0
// when there is none. If ids 1 and 3 are taken, a new player gets 2; a player joining again may
// also get back its own former id. The caller holds both locks.
int64_t Host::freeCreatureId(uint64_t sender)
{
    // The joining player's former connection, if any, gives its id back.
    const HostConnection* former = connectionOf(sender);
    for (int64_t id = 1; id <= maxPlayers; ++id) {
        const bool formerId = former && former->creatureId == id;
        if (!formerId && world.getCreature(id))
            continue;
        // A player whose creature has not appeared yet still holds its id.
        const bool held = std::any_of(connections.begin(), connections.end(), [&](const auto& entry) {
            return entry.first != sender && entry.second->creatureId == id;
        });
        if (!held)
            return id;
    }
    return 0;
}

// A second join from the same player replaces its connection. The id is chosen first, while the
// former connection can still be recognised, and only then is that connection dropped with its
// creature. The new one starts with nothing sent, so its creatures go out whole.
void Host::join(uint64_t sender)
{
    if (!mayJoin(sender))
        return;
    int64_t id = 0;
    {
        std::lock_guard worldLock(world.mainMutex());
        id = freeCreatureId(sender);
    }
    if (id == 0)
        return; // a full house gives no answer
    dropConnection(sender);
    auto connection = std::make_unique<HostConnection>();
    connection->creatureId = id;
    connection->steamId = sender;
    connection->lastHeard = clock();
    connections[sender] = std::move(connection);
    ByteBuffer accepted = joinAcceptedMessage(id);
    send(sender, accepted);
}

// The first update makes the player's creature; until then the connection has only an id. An
// update naming any other creature is ignored, so a player can move nothing but itself.
void Host::applyCreatureUpdate(HostConnection& connection, ByteBuffer& message)
{
    int64_t id = 0;
    ByteBuffer delta;
    if (!readCreatureUpdate(message, id, delta) || id != connection.creatureId)
        return;
    std::lock_guard worldLock(world.mainMutex());
    Creature* creature = world.getCreature(id);
    const bool created = creature == nullptr;
    if (created) {
        creature = world.addCreature(std::make_unique<Creature>(id));
    }
    // Taken before the delta is read, since the delta may overwrite both. They are put back below,
    // which leaves these links to the host alone.
    const int64_t carrier = creature->carrierId();
    const int64_t link = creature->linkId();
    const EntityData before = applyReceivedDelta(delta, creature->entity);
    // A creature just made has no earlier state to measure a move from, so none is passed. The
    // resulting place is what dropOutOfReach later measures this player's reports against.
    vouchClaimedMove(connection.place, created ? nullptr : &before, creature->entity, clock());
    // What a player's own state may not claim: to be anything but a player,
    // bound to other creatures, or another user.
    creature->entity.kind = creature_kind::kPlayer;
    keepToWhatAPlayerIs(creature->entity, before);
    creature->carrierId() = carrier;
    creature->linkId() = link;
    creature->accountId() = static_cast<int64_t>(connection.steamId);
    // Must come before the inventory is laid on, because it empties the bags of a new creature.
    resetDisplayBlend(*creature, created);
    // A new creature carries nothing until the copy of its player's
    // inventory is laid on it.
    if (created && connection.inventory)
        creature->inventory = *connection.inventory;
}

// Counts each kind of record apart, so a player that uses up its sounds can still land hits.
// Records past the limit are dropped and counted; applyClientEvents resets the counters each tick.
template <typename T>
void Host::takeInbound(HostConnection& connection, int kind, uint32_t limit, std::vector<Inbound<T>>& list,
                       const T& record)
{
    uint32_t& taken = connection.inboundThisTick[static_cast<size_t>(kind)];
    if (taken >= limit) {
        ++refusedRecords_;
        return;
    }
    ++taken;
    list.push_back({connection.creatureId, record});
}

// Puts the line in every connection's queue, the sender's own included. The limit applies to each
// sender within each queue, so one talkative player cannot crowd out the lines of others.
void Host::queueChat(int64_t sender, const std::u16string& text)
{
    for (auto& [peer, other] : connections) {
        auto& queue = other->pendingChat;
        const auto waiting = std::count_if(queue.begin(), queue.end(),
                                           [&](const ChatMessage& line) { return line.sender == sender; });
        if (static_cast<size_t>(waiting) >= chatLinesPerSender) {
            ++refusedRecords_;
            continue;
        }
        queue.push_back({sender, text});
    }
}

// Prints at most one line per sender in each unjoinedNoteMs and counts the rest. If a sender's
// first message is followed by 40 more within that time, the next one printed mentions those 40.
void Host::noteUnjoined(uint64_t sender, int32_t id)
{
    const uint32_t now = clock();
    auto note = unjoinedNotes_.find(sender);
    // The unsigned subtraction stays right when the millisecond clock wraps: from 4294967290 to 4
    // it gives 10.
    if (note != unjoinedNotes_.end() && now - note->second.toldAt < unjoinedNoteMs) {
        ++note->second.untold;
        return;
    }
    const uint64_t untold = note != unjoinedNotes_.end() ? note->second.untold : 0;
    // Only accepted peers get here, but ids are cheap to make: forget them
    // all rather than grow.
    if (note == unjoinedNotes_.end() && unjoinedNotes_.size() >= unjoinedSendersKept)
        unjoinedNotes_.clear();
    unjoinedNotes_[sender] = {now, 0};
    if (untold == 0)
        std::printf("MESSAGE??? %d\n", id);
    else
        std::printf("MESSAGE??? %d (%llu more from this sender untold)\n", id, static_cast<unsigned long long>(untold));
}

// Runs for packets of remote players and for the local player's queued messages alike. Everything
// but joining, leaving and a version mismatch needs a connection. A payload that cannot be read is
// dropped, but it has already counted as a sign of life.
void Host::handleMessage(uint64_t sender, ByteBuffer& message)
{
    ScopedLock lock(connectionsLock);
    int32_t id = -1;
    if (!message.readInt32(id))
        return;
    HostConnection* connection = connectionOf(sender);
    if (!connection)
        noteUnjoined(sender, id);
    else
        connection->lastHeard = clock();
    switch (id) {
    case MessageJoin:
        join(sender);
        break;
    // The connection pointer found above is dead after this call, so nothing behind the switch may
    // use it.
    case MessageLeave:
        removeConnection(sender);
        break;
    case MessageCreatureUpdate:
        if (connection)
            applyCreatureUpdate(*connection, message);
        break;
    case MessageInteraction: {
        Interaction request;
        if (!connection || !readInteraction(message, request))
            break;
        // A request that arrives before the player's creature exists is dropped, as there is no
        // creature to carry it out.
        std::lock_guard worldLock(world.mainMutex());
        if (Creature* creature = world.getCreature(connection->creatureId))
            creature->interactions.push_back(request);
        break;
    }
    case MessageHit: {
        HitRecord hit;
        if (connection && readHit(message, hit))
            takeInbound(*connection, inboundHits, hitsPerTick, inHits, hit);
        break;
    }
    case MessageSound: {
        SoundEvent sound;
        if (connection && readSoundEvent(message, sound))
            takeInbound(*connection, inboundSounds, soundsPerTick, inSounds, sound);
        break;
    }
    case MessageStatusEffect: {
        StatusEffectEvent event;
        if (connection && readStatusEffectEvent(message, event))
            takeInbound(*connection, inboundStatusEffects, statusEffectsPerTick, inStatusEffects, event);
        break;
    }
    case MessageProjectile: {
        Projectile projectile;
        if (connection && readProjectile(message, projectile))
            takeInbound(*connection, inboundProjectiles, projectilesPerTick, inProjectiles, projectile);
        break;
    }
    case MessageChat: {
        std::u16string text;
        if (connection && readChatText(message, text))
            queueChat(connection->creatureId, text);
        break;
    }
    case MessageZoneRequest: {
        int64_t key = 0;
        if (!connection || !message.readInt64(key))
            break;
        // A player asking again, or asking for everything, costs no more
        // than a bounded list of distinct zones.
        auto& queue = connection->requestedZones;
        if (queue.size() < maxQueuedZoneRequests
            && std::find(queue.begin(), queue.end(), key) == queue.end())
            queue.push_back(key);
        break;
    }
    case MessageInventory:
        // A few hundred bytes may inflate to most of a megabyte: a player
        // sending thousands a tick would cost the host seconds if each
        // were read. Each replaces the last, so only the newest is kept,
        // and it is read after the tick's messages (readInventories).
        if (connection)
            connection->inventoryUnread.emplace(message);
        break;
    case MessageVersionMismatch:
        invitations.erase(sender);
        break;
    default:
        break;
    }
}

// The caller holds the world lock. While the player's place is not known, each projectile and each
// record about an existing creature is dropped. Sounds are not checked.
void Host::dropOutOfReach(WorldUpdate& events, const VouchedPlace& place) const
{
    // A player reports only what it can have seen: what it is sent about,
    // around where the host believes it to be.
    auto outOfReach = [&](const WorldPosition& at) {
        return !place.known || fixedIsFartherThan(place.position, at, creatureSendRange);
    };
    auto creatureOutOfReach = [&](int64_t id) {
        // A record naming a creature the world does not have is kept here, because there is no
        // position to measure.
        const Creature* c = world.getCreature(id);
        return c && outOfReach(c->entity.position);
    };
    std::erase_if(events.hits, [&](const HitRecord& hit) { return creatureOutOfReach(hit.targetId); });
    std::erase_if(events.statusEffects,
                  [&](const StatusEffectEvent& e) { return creatureOutOfReach(e.subjectId); });
    std::erase_if(events.projectiles, [&](const Projectile& p) { return outOfReach(p.position); });
}

// Runs once per tick, after the states were sent and before the world steps, so its effects reach
// the players with the next tick. It also opens the new tick's allowance of records for each
// connection.
void Host::applyClientEvents()
{
    for (const auto& [peer, connection] : connections) {
        connection->inboundThisTick = {};
        WorldUpdate events;
        takeClientEvents(events, connection->creatureId);
        if (events.hits.empty() && events.sounds.empty() && events.statusEffects.empty()
            && events.projectiles.empty())
            continue;
        std::lock_guard worldLock(world.mainMutex());
        dropOutOfReach(events, connection->place);
        world.applyWorldUpdate(events, connection->creatureId);
    }
    // Records of players who left before this tick go with them.
    inHits.clear();
    inStatusEffects.clear();
    inProjectiles.clear();
    inSounds.clear();
}

// Reads at most one inventory per player and tick, however many arrived. One that cannot be read
// leaves the earlier copy in force.
void Host::readInventories()
{
    for (auto& [id, connection] : connections) {
        if (!connection->inventoryUnread)
            continue;
        Inventory inventory;
        const bool read = readInventory(*connection->inventoryUnread, inventory);
        connection->inventoryUnread.reset();
        ++inventoriesRead_;
        if (!read)
            continue;
        // Laid on the creature after this tick's requests: the client takes
        // a thrown item out of its own copy before it sends the request,
        // and the request is checked against the copy that still held it.
        connection->inventory = std::move(inventory);
        connection->inventoryToLay = true;
    }
}

// The flag is cleared even when the creature does not exist yet. Nothing is lost by that, since
// applyCreatureUpdate lays the stored copy on the creature when it makes it.
void Host::layInventories()
{
    for (auto& [id, connection] : connections) {
        if (!connection->inventoryToLay || !connection->inventory)
            continue;
        connection->inventoryToLay = false;
        if (Creature* creature = world.getCreature(connection->creatureId))
            creature->inventory = *connection->inventory;
    }
}

void Host::dropSilentConnections(uint32_t now)
{
    // The local player is never silent for long: its client leaves through
    // disconnectAll when it plays elsewhere.
    std::vector<uint64_t> silent;
    // The difference is compared as a signed number because a player may have been heard after the
    // tick began. With now at 1000 and lastHeard at 1200 it is -200, while unsigned it would look
    // like weeks of silence. The ids are gathered first because dropConnection erases from the map
    // walked here.
    for (const auto& [id, connection] : connections)
        if (id != ownId_ && static_cast<int32_t>(now - connection->lastHeard) > static_cast<int32_t>(silenceLimitMs))
            silent.push_back(id);
    for (uint64_t id : silent) {
        dropConnection(id);
        sendLeave(id); // a peer that was only slow learns it is out
    }
}

// An invitation stays listed after its player has joined and is merely passed over while the
// connection lasts. Once that ends, the invitation goes out again each time more than 5000 ms have
// passed since the last one.
void Host::renewInvitations(uint32_t now)
{
    for (auto& [id, sentAt] : invitations) {
        if (connections.count(id) != 0 || now - sentAt <= 5000)
            continue;
        sentAt = now;
        ByteBuffer message = inviteMessage();
        transport_.sendPacket(id, message.data.data(), static_cast<uint32_t>(message.size()),
                              hostChannel);
    }
}

// Needs both locks held. The messages go out in a fixed order: creature states, the end of the
// list, the clock, the world's events and at most one chat line. Until the player's own creature
// exists nothing is sent, and what is pending stays where it is.
void Host::sendTo(HostConnection& connection)
{
    const Creature* own = world.getCreature(connection.creatureId);
    if (!own)
        return;
    const WorldPosition& here = own->entity.position;

    std::map<int64_t, EntityData> sendSet;
    bool newcomerTaken = false;
    for (const auto& creature : world.creatures) {
        if (creature.get() == own)
            continue;
        const EntityData& state = creature->entity;
        // Players are sent at any distance; other creatures only within range.
        if (state.kind != kindPlayer && fixedIsFartherThan(state.position, here, creatureSendRange))
            continue;
        if (connection.lastSent.count(creature->id) == 0) {
            // Newcomers arrive one a tick, so a crowd appearing at once
            // spreads its whole first states over several ticks.
            const bool immediate = (state.appearance.flags & immediateAppearanceFlags) != 0;
            // A newcomer passed over here stays out of sendSet and therefore out of lastSent, so
            // it is a newcomer again next tick. An immediate one also uses up the tick's place: an
            // ordinary newcomer listed behind it has to wait.
            if (newcomerTaken && !immediate)
                continue;
            newcomerTaken = true;
        }
        sendSet.emplace(creature->id, state);
    }

    const int32_t day = world.worldState.dayCount.value();
    const float timeOfDay = world.worldState.timeOfDay;
    WorldUpdate events;
    // The swap leaves pending empty, so each event goes out once and broadcastEvents can fill it
    // anew later in the tick.
    events.swap(connection.pending);
    std::optional<ChatMessage> chat;
    if (!connection.pendingChat.empty()) {
        chat = std::move(connection.pendingChat.front());
        connection.pendingChat.pop_front();
    }

    const uint64_t target = connection.steamId;
    for (const auto& [id, state] : sendSet) {
        auto last = connection.lastSent.find(id);
        // A creature without an entry in lastSent has nothing to differ from and is sent with
        // every field. Its own state is passed as the previous one only to fill the parameter.
        const bool full = last == connection.lastSent.end();
        ByteBuffer message = creatureUpdateMessage(id, full ? state : last->second, state, full);
        send(target, message);
    }
    ByteBuffer listEnd = messageOf(MessageCreatureListEnd);
    send(target, listEnd);
    // Creatures not sent this tick are sent whole when they come back.
    connection.lastSent = std::move(sendSet);
    ByteBuffer clockMessage = worldClockMessage(day, timeOfDay);
    send(target, clockMessage);
    ByteBuffer updateMessage = worldUpdateMessage(events);
    send(target, updateMessage);
    if (chat) {
        ByteBuffer chatLine = chatMessage(chat->sender, chat->text);
        send(target, chatLine);
    }
}

// Gathers the step lengths first, so that update can run the world over them in a plain loop.
std::vector<float> Host::worldSteps(float elapsedMs)
{
    std::vector<float> steps;
    forEachFrameStep(elapsedMs, [&](float dt) { steps.push_back(dt); });
    return steps;
}

// The order of the parts matters. Messages come first, so that the states sent are the newest;
// players' events are applied before the steps, so that the world reacts in the same tick; new
// events are queued last and go out with the next update.
void Host::update(int elapsedMs)
{
    // A stall of 2500 ms advances the world by only 1000, so one slow tick does not cause an even
    // slower one. A negative time counts as 0.
    const int capped = std::clamp(elapsedMs, 0, 1000);
    ScopedLock lock(connectionsLock);
    const uint32_t start = clock();
    bool anyWaiting = false;
    uint32_t size = 0;
    // The bound keeps a flood of packets from holding up the tick; the rest waits in the
    // transport. Skipped packets count toward it as well.
    for (size_t taken = 0; taken < messagesPerTick && transport_.isPacketAvailable(size, clientChannel); ++taken) {
        anyWaiting = true;
        ByteBuffer message;
        message.data.resize(size);
        uint32_t read = 0;
        platform::PeerId sender = 0;
        if (!transport_.readPacket(message.data.data(), size, read, sender, clientChannel))
            break;
        // The transport reports how much it really read. Cutting the buffer to that keeps unused
        // zero bytes from being parsed as content.
        message.data.resize(read);
        // Only this process speaks with the local user's id.
        if (sender == ownId_)
            continue;
        handleMessage(sender, message);
    }
    const uint32_t receiveMs = clock() - start;
    if (receiveMs > 8) {
        std::printf("Host receive %u | %d\n", receiveMs, anyWaiting ? 1 : 0);
        std::fflush(stdout);
    }

    std::vector<ReceivedPacket> queued;
    {
        ScopedLock queue(queueLock);
        // Swapping the queue out frees queueLock before any message is handled, so the local
        // client can go on queueing meanwhile. What it adds now waits for the next tick.
        queued.swap(localQueue);
    }
    for (ReceivedPacket& packet : queued)
        handleMessage(packet.sender, *packet.message);
    // Comes after both sources of messages, so that the newest inventory of the tick is the one
    // read.
    readInventories();

    // Silence is measured to the tick's start: a player heard from during
    // a long dispatch was heard after it, and is not silent whatever the
    // dispatch cost.
    dropSilentConnections(start);
    renewInvitations(clock());

    {
        ScopedLock worldLock(world.mainMutex());
        for (auto& [id, connection] : connections)
            sendTo(*connection);
    }

    applyClientEvents();

    // Held to the end, so no other thread that takes this lock sees the world between its steps
    // and the broadcast of their events.
    ScopedLock worldLock(world.mainMutex());
    for (float dt : worldSteps(static_cast<float>(capped)))
        world.update(dt);
    layInventories();
    world.updateDisplayStates(static_cast<float>(capped));
    world.publishZoneChanges();
    // Clearing lastSent turns every creature into a newcomer: the following ticks send them whole
    // again, at the pace sendTo allows newcomers.
    for (int32_t mark : world.worldUpdate.newDays)
        if (mark == 0)
            for (auto& [id, connection] : connections)
                connection->lastSent.clear();
    broadcastEvents(world.worldUpdate);
    // Swapping in an empty batch keeps the events just broadcast from being sent a second time
    // next tick.
    WorldUpdate fresh;
    world.worldUpdate.swap(fresh);
}

namespace {

template <typename T>
void appendAll(std::vector<T>& to, const std::vector<T>& from)
{
    to.insert(to.end(), from.begin(), from.end());
}

} // namespace

// Answers the oldest requests first, up to zoneAnswersPerTick, and keeps the others in order. The
// answer joins the pending events and travels with the next world update.
void Host::answerZoneRequests(HostConnection& connection)
{
    // The main lock is held: the zone map changes only under both locks, so
    // the zones found stay put while their lists are copied.
    auto& requests = connection.requestedZones;
    const size_t answered = std::min(requests.size(), zoneAnswersPerTick);
    WorldUpdate& pending = connection.pending;
    for (size_t i = 0; i < answered; ++i) {
        const ZoneKey key = requests[i];
        // The key holds zone x in its low 32 bits and zone y in its high 32. The key
        // 0x00000002FFFFFFFF is zone (-1, 2); the casts through unsigned types bring the sign
        // back.
        const auto zoneX = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(key)));
        const auto zoneY = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(key) >> 32));
        const Zone* zone = world.findZone(zoneX, zoneY);
        // The request is used up even when the zone is not loaded. The key is then not reported as
        // synced, so the client has to ask again.
        if (!zone)
            continue;
        appendAll(pending.blockChanges, zone->blockEdits);
        if (zone->groundItemsChanged)
            pending.groundItemUpdates.emplace_back(*zone);
        if (zone->objectsChanged)
            pending.objectUpdates.emplace_back(*zone);
        // Added even when the zone has no changes, since this key is what marks the request as
        // answered.
        pending.syncedZones.push_back(key);
    }
    requests.erase(requests.begin(), requests.begin() + static_cast<std::ptrdiff_t>(answered));
}

// Copies the tick's events into the pending update of each player that has a creature. Bursts and
// sounds are limited to those within hearing range of that player; the other kinds go to everyone.
void Host::broadcastEvents(const WorldUpdate& update)
{
    ScopedLock lock(connectionsLock);
    ScopedLock worldLock(world.mainMutex());
    for (auto& [id, connection] : connections) {
        // Nothing is sent to a player before its creature appears, so
        // nothing is kept for it either: one that never sends its creature
        // would otherwise hold every event and zone answer for good.
        if (!world.getCreature(connection->creatureId))
            continue;
        WorldUpdate& pending = connection->pending;
        appendAll(pending.blockChanges, update.blockChanges);
        appendAll(pending.hits, update.hits);
        if (const Creature* own = world.getCreature(connection->creatureId)) {
            const WorldPosition& here = own->entity.position;
            for (const ParticleBurst& burst : update.particleBursts)
                if (!fixedIsFartherThan(burst.position, here, eventHearingRange))
                    pending.particleBursts.push_back(burst);
            for (const SoundEvent& sound : update.sounds) {
                if (sound.soundId == soundMissionComplete)
                    say("SoundMissionComplete????");
                // A player's own sounds are not sent back to it.
                const bool sent = !fixedIsFartherThan(sound.position, here, eventHearingRange)
                    && sound.emitterId != connection->creatureId;
                if (sound.soundId == soundDestroy)
                    say(sent ? "SoundDie SENT!" : "SoundDie NOT SENT!");
                else if (sound.soundId == soundMissionComplete)
                    say(sent ? "SoundMissionComplete SENT!" : "SoundMissionComplete NOT SENT!");
                if (sent)
                    pending.sounds.push_back(sound);
            }
        }
        appendAll(pending.projectiles, update.projectiles);
        appendAll(pending.groundItemUpdates, update.groundItemUpdates);
        appendAll(pending.objectUpdates, update.objectUpdates);
        appendAll(pending.syncedZones, update.syncedZones);
        appendAll(pending.itemPickups, update.itemPickups);
        appendAll(pending.kills, update.kills);
        appendAll(pending.feats, update.feats);
        appendAll(pending.threats, update.threats);
        appendAll(pending.statusEffects, update.statusEffects);
        appendAll(pending.newDays, update.newDays);
        appendAll(pending.greetings, update.greetings);
        answerZoneRequests(*connection);
    }
}

// ---- Zone streaming ------------------------------------------------------

std::vector<std::pair<int32_t, int32_t>> Host::playerBlockPositions()
{
    std::vector<std::pair<int32_t, int32_t>> positions;
    std::lock_guard worldLock(world.mainMutex());
    for (const auto& creature : world.creatures) {
        const EntityData& state = creature->entity;
        if (state.kind != kindPlayer)
            continue;
        // A creature in this flight counts at its destination and not where it is now, so the
        // zones there are prepared before it lands.
        if (state.action == actionFlightToPoint) {
            positions.emplace_back(creature->flightDestination()[0], creature->flightDestination()[1]);
            continue;
        }
        // Toward zero, as the zones were always chosen: a player just west
        // of the origin counts as block 0.
        positions.emplace_back(fixedTruncatedToBlock(state.position.x),
                               fixedTruncatedToBlock(state.position.y));
    }
    return positions;
}

// Collects the zones in a circle around each position; zones that several players need appear
// once. The arithmetic is 64 bits wide, so adding the reach to a block near the end of the 32-bit
// range cannot overflow.
std::set<std::pair<int32_t, int32_t>> Host::neededZones(
    const std::vector<std::pair<int32_t, int32_t>>& positions)
{
    std::set<std::pair<int32_t, int32_t>> needed;
    for (const auto& [x, y] : positions) {
        // Division rounds down, so that block -1 lies in zone -1 and block 130 in zone 2. Rounding
        // toward zero would put block -1 into zone 0.
        const int64_t cx = floorDivide64(x, 64);
        const int64_t cy = floorDivide64(y, 64);
        for (int64_t i = floorDivide64(int64_t{x} - zoneReach, 64); i <= floorDivide64(int64_t{x} + zoneReach, 64); ++i)
            for (int64_t j = floorDivide64(int64_t{y} - zoneReach, 64); j <= floorDivide64(int64_t{y} + zoneReach, 64); ++j) {
                const int64_t di = i - cx;
                const int64_t dj = j - cy;
                // Measured in whole zones from the player's own zone. The squared distance cuts
                // the corners off the square the loops walk through.
                if (std::abs(di) <= zoneRadius && std::abs(dj) <= zoneRadius
                    && di * di + dj * dj <= int64_t{zoneRadius} * zoneRadius)
                    needed.emplace(static_cast<int32_t>(i), static_cast<int32_t>(j));
            }
    }
    return needed;
}

// Orders the missing zones by their distance to the closest player, so the ground under someone's
// feet comes first. Zones with no player near enough are left out.
std::vector<std::pair<int32_t, int32_t>> Host::zonesToGenerate(
    const std::set<std::pair<int32_t, int32_t>>& missing,
    const std::vector<std::pair<int32_t, int32_t>>& positions)
{
    std::vector<std::pair<int64_t, std::pair<int32_t, int32_t>>> ranked;
    for (const auto& zone : missing) {
        const int64_t left = int64_t{zone.first} * 64;
        const int64_t top = int64_t{zone.second} * 64;
        int64_t best = -1;
        for (const auto& [x, y] : positions) {
            // Measured from the zone's low corner on each axis alone. For a player at block 0,
            // zone 6 begins at block 384 and still counts, while zone 7 begins at 448 and does
            // not.
            if (std::abs(x - left) > 384 || std::abs(y - top) > 384)
                continue;
            // The distance to the nearest edge, or 0 inside the zone. A player at (10, 10) is 54
            // blocks from zone (1, 0), which starts at x 64, so that zone ranks with 54 squared,
            // 2916; the player's own zone ranks with 0.
            const int64_t dx = std::max({left - x, int64_t{0}, x - (left + 64)});
            const int64_t dy = std::max({top - y, int64_t{0}, y - (top + 64)});
            const int64_t distance = dx * dx + dy * dy;
            if (best < 0 || distance < best)
                best = distance;
        }
        if (best >= 0)
            ranked.push_back({best, zone});
    }
    // A stable sort leaves equally distant zones in the order of the set, by x and then by y, so
    // the result does not vary.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::pair<int32_t, int32_t>> order;
    for (const auto& entry : ranked)
        order.push_back(entry.second);
    return order;
}

bool Host::saveWorldState()
{
    // The zones round the players may stay loaded for the whole session:
    // their changes go into every save, not only into the one after they
    // unload.
    return world.saveState(world.stateWithLoadedZones());
}

// One round of zone upkeep: find the needed zones, unload the others, generate a few missing ones
// and save when due. Positions are copied under the world lock and used after its release, so
// planning does not hold up the tick.
bool Host::generationPass()
{
    const auto positions = playerBlockPositions();
    const uint32_t now = clock();
    const auto needed = neededZones(positions);
    world.unloadZonesExcept(needed);

    std::set<std::pair<int32_t, int32_t>> missing;
    {
        // The zone lock covers only the lookups and is released before anything is generated.
        std::lock_guard zoneLock(world.zoneMutex());
        for (const auto& zone : needed)
            if (!world.findZone(zone.first, zone.second))
                missing.insert(zone);
    }
    auto order = zonesToGenerate(missing, positions);
    // A short batch lets the next pass rank again by where the players are by then, so a fast
    // traveller does not wait for zones it has already left behind.
    if (order.size() > static_cast<size_t>(zonesPerPass))
        order.resize(zonesPerPass);
    for (const auto& [zx, zy] : order)
        world.getOrGenerateZone(zx, zy);

    if (!lastSave_)
        lastSave_ = now; // the minute counts from the first pass
    // Skipped once the host is stopping, because generationLoop saves after its last pass anyway.
    if (now - *lastSave_ > saveIntervalMs && running) {
        saveWorldState();
        lastSave_ = now;
    }
    // Tells whether zones were missing before this pass generated any. The pass that completes the
    // set still answers true, and the next one finds nothing missing and lets the thread rest.
    return !missing.empty();
}

// Rests 5 ms only when no zone was missing; otherwise the next pass follows at once. A stop is
// noticed between passes, so shutting down waits for the batch in progress.
void Host::generationLoop()
{
    while (running) {
        if (!generationPass())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::this_thread::yield();
    }
    // Saves what changed since the last periodic save. The destructor joins this thread, so the
    // world outlives the call.
    saveWorldState();
}

} // namespace zarn
