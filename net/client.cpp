/*
 * Runs the player's side of a hosted game. Incoming packets gather in a queue under receiveLock,
 * and update() empties it and applies the messages to the world under the main mutex. In the other
 * direction collectOwnEvents gathers what the player did, and sendOwnState sends it to the host at
 * intervals together with the player's state. hostSteamId ties both directions together: it is
 * where the state goes, and other senders are heard only for invitations and leaves. When the host
 * leaves or stays silent too long, joinOwnHost is called.
 */
#include "net/client.h"

#include "net/creature_delta.h"
#include "net/creature_receipt.h"
#include "net/messages.h"
#include "net/payloads.h"
#include "net/received_event_lists.h"
#include "net/received_zone_lists.h"
#include "platform/clock/millisecond_clock.h"
#include "platform/text/utf16.h"
#include "world/projectiles/projectile.h"

#include <chrono>
#include <cstdio>

namespace zarn {
namespace {

void sayLine(const char* line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

} // namespace

Client::Client(World& world, WorldUpdate& receivedEvents, platform::PeerTransport& transport, ClientHooks hooks,
               bool startReceiveThread)
    : clock(platform::clock::millisecondClock), world_(world), receivedEvents_(receivedEvents),
      transport_(transport), hooks_(std::move(hooks)), ownId_(transport.localId())
{
    // Without this thread, packets come in only when receivePass is called from elsewhere.
    if (startReceiveThread)
        receiveThread = std::thread([this] { receiveLoop(); });
}

Client::~Client()
{
    join(ownId_);
    // Must come before the thread is joined: receiveLoop ends only on this flag, which it looks at
    // after each pass and its 16 ms sleep.
    running = false;
    if (receiveThread.joinable())
        receiveThread.join();
    std::lock_guard lock(receiveLock);
    received.clear();
    backlog_.clear();
}

void Client::send(uint64_t target, const ByteBuffer& message)
{
    // The own id stands for the in-process host, which is reached without the transport. With no
    // localHost set the message is dropped.
    if (target == ownId_) {
        if (localHost)
            localHost->enqueueLocalMessage(ownId_, message);
        return;
    }
    transport_.sendPacket(target, message.data.data(), static_cast<uint32_t>(message.size()), clientChannel);
}

bool Client::isConnectedElsewhere() const
{
    return platform::PeerTransport::isValidId(hostSteamId) && hostSteamId != ownId_;
}

int64_t Client::localPlayerId() const
{
    // 0 stands for no local player.
    return world_.localPlayer ? world_.localPlayer->id : 0;
}

void Client::join(uint64_t hostId)
{
    if (platform::PeerTransport::isValidId(hostSteamId)) {
        // The old host is told while hostSteamId still names it.
        send(hostSteamId, messageOf(MessageLeave));
        invitations.erase(hostSteamId);
    }
    // Updates are built against lastSent, and a new host has never seen that state, so the
    // baseline starts empty and the next update is a full one. The waiting events below belong to
    // the old session and are dropped too.
    lastSent = EntityData{};
    sendFullState = true;
    hostSteamId = 0;
    updatedSinceListEnd.clear();
    outHits.clear();
    outSounds.clear();
    outProjectiles.clear();
    outStatusEffects.clear();
    {
        ScopedLock worldLock(world_.mainMutex());
        world_.removeOtherCreatures();
        world_.undoLocalBlockEdits();
    }
    // Comes before the join message, which may be going to this same host.
    if (localHost)
        localHost->disconnectAll();
    send(hostId, messageOf(MessageJoin));
    joinAnswered_ = false;
    // Starts the silence limit afresh; with the old time, update() could give up on the new host
    // before it had a chance to answer.
    lastHostContact = clock();
    hostSteamId = hostId;
    world_.replica = 1;
}

void Client::collectOwnEvents(const WorldUpdate& update)
{
    if (!platform::PeerTransport::isValidId(hostSteamId) || !world_.localPlayer)
        return;
    const int64_t own = world_.localPlayer->id;
    // Only events the own creature caused are kept. They pile up over several calls until
    // sendOwnState sends and clears them.
    for (const HitRecord& hit : update.hits)
        if (hit.attackerId == own)
            outHits.push_back(hit);
    for (const SoundEvent& sound : update.sounds)
        if (sound.emitterId == own)
            outSounds.push_back(sound);
    for (const StatusEffectEvent& event : update.statusEffects)
        if (event.creatureId == own)
            outStatusEffects.push_back(event);
    for (const Projectile& projectile : update.projectiles)
        if (projectile.ownerId == own)
            outProjectiles.push_back(projectile);
}

// Queues a message for the next update(), or refuses it whole when the sender has too much
// waiting. The byte limit itself may be reached: with 10 bytes of room left, a 10-byte message is
// taken and an 11-byte one refused. The receive thread and in-process deliveries both come through
// here, hence the lock.
bool Client::enqueueReceived(uint64_t sender, const ByteBuffer& message)
{
    std::lock_guard lock(receiveLock);
    Backlog& waiting = backlog_[sender];
    if (waiting.count >= maxQueuedPerPeer || waiting.bytes + message.size() > maxQueuedBytesPerPeer)
        return false;
    ++waiting.count;
    waiting.bytes += message.size();
    received.push_back({sender, std::make_unique<ByteBuffer>(message.data)});
    return true;
}

void Client::deliverLocalMessage(Client* client, uint64_t sender, const ByteBuffer& message)
{
    client->enqueueReceived(sender, message);
}

void Client::receivePass()
{
    transport_.runCallbacks();
    uint32_t size = 0;
    while (transport_.isPacketAvailable(size, hostChannel)) {
        ByteBuffer message;
        message.data.resize(size);
        uint32_t read = 0;
        platform::PeerId sender = 0;
        // A failed read ends this pass only; the loop tries again on its next one.
        if (!transport_.readPacket(message.data.data(), size, read, sender, hostChannel))
            break;
        // Cuts the buffer to the bytes really read, so that no leftover zeros are parsed as data.
        message.data.resize(read);
        // Only the in-process link speaks with the local user's own id.
        if (sender != ownId_)
            enqueueReceived(sender, message);
        std::this_thread::yield();
    }
}

void Client::receiveLoop()
{
    while (running.load()) {
        receivePass();
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
}

void Client::handleInvite(uint64_t sender, ByteBuffer& message)
{
    int32_t version = 0;
    // A sender with another protocol version gets an answer but no invitation.
    if (!message.readInt32(version) || version != protocolVersion) {
        send(sender, versionMismatchMessage());
        return;
    }
    // While isInvitedBy holds for the sender, a repeated invite writes no second chat line and
    // just renews the time below, from which update() counts invitationLifeMs.
    if (!isInvitedBy(sender) && hooks_.addChatMessage) {
        // Persona names are UTF-8.
        const std::u16string name = platform::text::utf16FromUtf8(transport_.personaName(sender));
        hooks_.addChatMessage(u"You were invited by " + name + u".\n", 1.0f, 0.5f, 0.2f);
    }
    invitations[sender] = clock();
}

void Client::handleCreatureUpdate(ByteBuffer& message)
{
    int64_t id = 0;
    ByteBuffer delta;
    if (!readCreatureUpdate(message, id, delta))
        return;
    // This client is the source of its own player's state; an update coming back from the host
    // would overwrite it with older values.
    if (world_.localPlayer && id == world_.localPlayer->id)
        return;
    Creature* creature = world_.getCreature(id);
    const bool created = creature == nullptr;
    // The limit stops new creatures only; those already in the world are still updated when it is
    // full.
    if (created && world_.creatures.size() >= maxCreaturesFromHost) {
        ++refusedFromHost_;
        return;
    }
    updatedSinceListEnd.insert(id);
    if (created) {
        creature = world_.addCreature(std::make_unique<Creature>(id));
    }
    applyReceivedDelta(delta, creature->entity);
    resetDisplayBlend(*creature, created);
}

void Client::handleListEnd()
{
    // The updates since the last list end name every creature the host still has, so the others
    // go. With 5, 6 and 7 in the world and updates for 5 and 7, creature 6 is removed. The local
    // player is spared because its updates are never noted. Removal waits for a second loop, so
    // the list is not changed while it is walked.
    std::vector<Creature*> gone;
    for (const auto& creature : world_.creatures)
        if (creature.get() != world_.localPlayer && updatedSinceListEnd.count(creature->id) == 0)
            gone.push_back(creature.get());
    for (Creature* creature : gone)
        world_.removeCreature(creature);
    updatedSinceListEnd.clear();
}

void Client::handleWorldClock(ByteBuffer& message)
{
    int32_t day = 0;
    int32_t timeOfDay = 0;
    // Both numbers are read before either is used, so a short message changes nothing.
    if (!message.readInt32(day) || !message.readInt32(timeOfDay))
        return;
    // Any other day than the world's is a new one, a host's day behind it
    // (a host started again) too.
    if (day != world_.worldState.dayCount.value())
        world_.resetDailyState();
    world_.worldState.dayCount = day;
    world_.worldState.timeOfDay = static_cast<float>(timeOfDay);
}

void Client::handleMessage(uint64_t sender, ByteBuffer& message)
{
    int32_t id = -1;
    if (!message.readInt32(id))
        return;
    // Whatever the host sends counts as a sign of life, even an id the switch does not know.
    if (sender == hostSteamId)
        lastHostContact = clock();
    else if (id != MessageInvite && id != MessageLeave)
        return;
    // update() already holds this mutex on the same thread, so it has to be one its owner can lock
    // again.
    std::lock_guard worldLock(world_.mainMutex());
    switch (id) {
    case MessageInvite:
        handleInvite(sender, message);
        break;
    case MessageLeave:
        if (sender == hostSteamId)
            joinOwnHost();
        invitations.erase(sender);
        break;
    case MessageCreatureUpdate:
        handleCreatureUpdate(message);
        break;
    case MessageJoinAccepted: {
        int64_t creatureId = 0;
        if (!message.readInt64(creatureId))
            break;
        // The host decides the id of the player's creature. The next state then goes out whole,
        // and joinAnswered_ keeps update() from repeating the join.
        world_.changeLocalPlayerId(creatureId);
        sendFullState = true;
        joinAnswered_ = true;
        break;
    }
    case MessageCreatureListEnd:
        handleListEnd();
        break;
    case MessageWorldUpdate: {
        // Both marks are taken before the read, since the limits applied after it need to know how
        // the lists stood before this message.
        const ZoneListMarks before = ZoneListMarks::of(receivedEvents_);
        const WorldUpdateMarks lists = WorldUpdateMarks::of(receivedEvents_);
        if (readWorldUpdate(message, receivedEvents_))
            refusedFromHost_ += holdReceivedZoneLists(receivedEvents_, before);
        // A damaged message may have added the lists it holds before the damage.
        refusedFromHost_ += holdReceivedEventLists(receivedEvents_, lists);
        break;
    }
    case MessageWorldClock:
        handleWorldClock(message);
        break;
    case MessageChat: {
        int64_t senderCreature = 0;
        std::u16string text;
        if (!message.readInt64(senderCreature) || !readChatText(message, text))
            break;
        // update() sets the count back to zero, so the limit holds for one update; further lines
        // are dropped and counted as refused.
        if (++chatThisUpdate_ > chatLinesPerUpdate) {
            ++refusedFromHost_;
            break;
        }
        if (hooks_.queueChatMessage)
            hooks_.queueChatMessage({senderCreature, std::move(text)});
        break;
    }
    default:
        break;
    }
}

void Client::sendOwnState()
{
    if (Creature* own = world_.localPlayer) {
        // Kept in a local because the flag is cleared before the inventory step below asks for it
        // again.
        const bool full = sendFullState;
        send(hostSteamId, creatureUpdateMessage(own->id, lastSent, own->entity, full));
        sendFullState = false;
        // Set only after the message was built from the old baseline; the other way round, the
        // update would find no change.
        lastSent = own->entity;
        // The host checks what the player uses against a copy of what it
        // carries: sent whole with every full state and whenever it changed.
        ByteBuffer inventory = inventoryMessage(own->inventory);
        if (full || inventory.data != lastInventory_) {
            lastInventory_ = inventory.data;
            send(hostSteamId, inventory);
        }
    }
    if (!outChat.empty()) {
        // One line goes out per call, so three waiting lines take three sends. An empty line is
        // used up without a message. Interactions below keep the same pace, while the event lists
        // go out in full.
        std::u16string line = std::move(outChat.front());
        outChat.erase(outChat.begin());
        if (!line.empty())
            send(hostSteamId, chatRequestMessage(line));
    }
    if (Creature* own = world_.localPlayer; own && !own->interactions.empty()) {
        send(hostSteamId, interactionMessage(own->interactions.front()));
        own->interactions.pop_front();
    }
    for (const HitRecord& hit : outHits)
        send(hostSteamId, hitMessage(hit));
    for (const SoundEvent& sound : outSounds)
        send(hostSteamId, soundMessage(sound));
    for (const StatusEffectEvent& event : outStatusEffects)
        send(hostSteamId, statusEffectMessage(event));
    for (const Projectile& projectile : outProjectiles)
        send(hostSteamId, projectileMessage(projectile));
    outHits.clear();
    outSounds.clear();
    outStatusEffects.clear();
    outProjectiles.clear();

    const uint32_t now = clock();
    // The first call only starts the timer, so the first zone requests go out more than one
    // interval later.
    if (!lastZoneRequests_) {
        lastZoneRequests_ = now;
    } else if (now - *lastZoneRequests_ > zoneRequestIntervalMs) {
        lastZoneRequests_ = now;
        if (hooks_.zonesToRequest)
            for (const auto& [zoneX, zoneY] : hooks_.zonesToRequest())
                send(hostSteamId, zoneRequestMessage(zoneX, zoneY));
    }
}

void Client::update()
{
    std::vector<ReceivedPacket> messages;
    {
        // The lock is held just for the swap, so the receive thread can go on queueing while these
        // messages are handled. The queue is empty afterwards, so each sender's backlog starts
        // from zero with it.
        std::lock_guard lock(receiveLock);
        messages.swap(received);
        backlog_.clear();
    }
    std::lock_guard worldLock(world_.mainMutex());
    chatThisUpdate_ = 0;
    for (ReceivedPacket& packet : messages) {
        packet.message->cursor = 0;
        handleMessage(packet.sender, *packet.message);
    }
    messages.clear();

    for (int32_t mark : world_.worldUpdate.newDays) {
        // A mark of 0 makes the next update a full one from an empty baseline; other marks leave
        // the deltas running.
        if (mark == 0) {
            lastSent = EntityData{};
            sendFullState = true;
        }
    }

    // The exchange takes the note and clears it in one step, so a renewal is handled once. One for
    // a peer that is no longer the host is discarded. Standing after the message loop, it sees a
    // join answer that came in this same batch.
    if (const uint64_t renewed = renewedPeer_.exchange(0); renewed != 0 && renewed == hostSteamId) {
        // A second join before the first was answered takes the same
        // creature id: the host made no creature for the first.
        if (!joinAnswered_)
            send(hostSteamId, messageOf(MessageJoin));
        sendFullState = true;
        lastInventory_.clear();
    }

    // Read after the messages, which may just have set lastHostContact. An earlier reading could
    // lie before that time, and the unsigned difference would wrap into a huge silence.
    const uint32_t start = clock();
    const bool heard = platform::PeerTransport::isValidId(hostSteamId) && start - lastHostContact <= hostSilenceMs;
    if (!heard) {
        joinOwnHost();
        return;
    }
    for (auto entry = invitations.begin(); entry != invitations.end();) {
        if (start - entry->second > invitationLifeMs) {
            sayLine("INVITATION TIMEOUT");
            // erase returns the following entry, so the loop steps on by itself only when nothing
            // was removed.
            entry = invitations.erase(entry);
        } else {
            ++entry;
        }
    }
    if (!lastSend_) {
        lastSend_ = start;
    } else if (start - *lastSend_ > sendIntervalMs) {
        lastSend_ = start;
        sendOwnState();
    }
    // Covers the work since start, not the message handling before it. The difference stays right
    // when the clock wraps: from 4294967290 to 10 it is 16.
    const uint32_t took = clock() - start;
    if (took > 8) {
        std::printf("%u\n", took);
        std::fflush(stdout);
    }
}

} // namespace zarn
