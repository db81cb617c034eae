#include "net/host.h"

#include "net/creature_delta.h"
#include "net/creature_receipt.h"
#include "net/messages.h"
#include "net/payloads.h"
#include "net/record_codecs.h"
#include "platform/clock/millisecond_clock.h"
#include "world/projectiles/projectile.h"

#include <algorithm>
#include <cstdio>

namespace zarn {
namespace {

template <typename T>
void dropRecordsOf(std::vector<Host::Inbound<T>>& list, int64_t sender)
{
    std::erase_if(list, [&](const Host::Inbound<T>& in) { return in.sender == sender; });
}

template <typename T>
void takeRecordsOf(std::vector<Host::Inbound<T>>& list, int64_t sender, std::vector<T>& into)
{
    for (const Host::Inbound<T>& in : list)
        if (in.sender == sender)
            into.push_back(in.record);
    dropRecordsOf(list, sender);
}

} // namespace

Host::Host(SpriteManager* sprites, platform::PeerTransport& transport, const std::string& saveFolder)
    : clock(platform::clock::millisecondClock), world(sprites), transport_(transport),
      ownId_(transport.localId())
{
    world.saveFolder = saveFolder;
    world.initialise(worldSeed, worldName);
}

Host::~Host()
{
    running = false;
    std::lock_guard lock(connectionsLock);
    for (const auto& [id, connection] : connections)
        if (id != ownId_)
            sendLeave(id);
    connections.clear();
    {
        std::lock_guard queue(queueLock);
        localQueue.clear();
    }
    localClient.reset();
}

HostConnection* Host::connectionOf(uint64_t id)
{
    auto found = connections.find(id);
    return found == connections.end() ? nullptr : found->second.get();
}

void Host::send(uint64_t target, ByteBuffer& message)
{
    if (target == ownId_) {
        std::lock_guard lock(connectionsLock);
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

void Host::invite(uint64_t friendId)
{
    ByteBuffer message = inviteMessage();
    transport_.sendPacket(friendId, message.data.data(), static_cast<uint32_t>(message.size()),
                          hostChannel);
    std::lock_guard lock(connectionsLock);
    invitations[friendId] = clock();
}

bool Host::isInvited(uint64_t id)
{
    std::lock_guard lock(connectionsLock);
    return invitations.count(id) != 0;
}

bool Host::hasConnection(uint64_t id)
{
    std::lock_guard lock(connectionsLock);
    return connections.count(id) != 0;
}

void Host::dropInboundOf(int64_t creatureId)
{
    dropRecordsOf(inHits, creatureId);
    dropRecordsOf(inStatusEffects, creatureId);
    dropRecordsOf(inProjectiles, creatureId);
    dropRecordsOf(inSounds, creatureId);
}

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

void Host::kick(uint64_t id)
{
    {
        std::lock_guard lock(connectionsLock);
        invitations.erase(id);
        dropConnection(id);
    }
    if (id != ownId_)
        sendLeave(id);
}

void Host::removeConnection(uint64_t id)
{
    std::lock_guard lock(connectionsLock);
    dropConnection(id);
}

void Host::disconnectAll()
{
    std::lock_guard lock(connectionsLock);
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
        std::lock_guard queue(queueLock);
        localQueue.clear();
    }
    std::lock_guard worldLock(world.mainMutex());
    world.removeAllCreatures();
}

void Host::takeClientEvents(WorldUpdate& update, int64_t senderId)
{
    std::lock_guard lock(connectionsLock);
    takeRecordsOf(inHits, senderId, update.hits);
    takeRecordsOf(inSounds, senderId, update.sounds);
    takeRecordsOf(inStatusEffects, senderId, update.statusEffects);
    takeRecordsOf(inProjectiles, senderId, update.projectiles);
}

void Host::enqueueLocalMessage(uint64_t sender, const ByteBuffer& message)
{
    auto copy = std::make_unique<ByteBuffer>(message.data);
    std::lock_guard lock(queueLock);
    localQueue.push_back({sender, std::move(copy)});
}

bool Host::mayJoin(uint64_t sender)
{
    // The local user's own id arrives only through the in-process queue:
    // the tick drops peer packets that claim it.
    return sender == ownId_ || invitations.count(sender) != 0 || transport_.isFriend(sender);
}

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
    connections[sender] = std::move(connection);
    ByteBuffer accepted = joinAcceptedMessage(id);
    send(sender, accepted);
}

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
        creature = new Creature(id);
        world.addCreature(creature);
    }
    const int64_t carrier = creature->carrierId();
    const int64_t link = creature->linkId();
    readCreatureDelta(delta, creature->entity);
    // What a player's own state may not claim: to be anything but a player,
    // bound to other creatures, or another user.
    creature->entity.kind = creature_kind::kPlayer;
    creature->carrierId() = carrier;
    creature->linkId() = link;
    creature->accountId() = static_cast<int64_t>(connection.steamId);
    resetDisplayBlend(*creature, created);
}

void Host::handleMessage(uint64_t sender, ByteBuffer& message)
{
    std::lock_guard lock(connectionsLock);
    int32_t id = -1;
    if (!message.readInt32(id))
        return;
    HostConnection* connection = connectionOf(sender);
    if (!connection) {
        std::printf("MESSAGE??? %d\n", id);
        std::fflush(stdout);
    }
    switch (id) {
    case MessageJoin:
        join(sender);
        break;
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
        std::lock_guard worldLock(world.mainMutex());
        if (Creature* creature = world.getCreature(connection->creatureId))
            creature->interactions.push_back(request);
        break;
    }
    case MessageHit: {
        HitRecord hit;
        if (connection && readHit(message, hit))
            inHits.push_back({connection->creatureId, hit});
        break;
    }
    case MessageSound: {
        SoundEvent sound;
        if (connection && readSoundEvent(message, sound))
            inSounds.push_back({connection->creatureId, sound});
        break;
    }
    case MessageStatusEffect: {
        StatusEffectEvent event;
        if (connection && readStatusEffectEvent(message, event))
            inStatusEffects.push_back({connection->creatureId, event});
        break;
    }
    case MessageProjectile: {
        Projectile projectile;
        if (connection && readProjectile(message, projectile))
            inProjectiles.push_back({connection->creatureId, projectile});
        break;
    }
    case MessageChat: {
        std::u16string text;
        if (!connection || !readChatText(message, text))
            break;
        for (auto& [peer, other] : connections)
            other->pendingChat.push_back({connection->creatureId, text});
        break;
    }
    case MessageZoneRequest: {
        int64_t key = 0;
        if (connection && message.readInt64(key))
            connection->requestedZones.push_back(key);
        break;
    }
    case MessageVersionMismatch:
        invitations.erase(sender);
        break;
    default:
        break;
    }
}

void Host::applyClientEvents()
{
    for (const auto& [peer, connection] : connections) {
        WorldUpdate events;
        takeClientEvents(events, connection->creatureId);
        if (events.hits.empty() && events.sounds.empty() && events.statusEffects.empty()
            && events.projectiles.empty())
            continue;
        std::lock_guard worldLock(world.mainMutex());
        world.applyWorldUpdate(events, connection->creatureId);
    }
    // Records of players who left before this tick go with them.
    inHits.clear();
    inStatusEffects.clear();
    inProjectiles.clear();
    inSounds.clear();
}

void Host::update(int /*elapsedMs*/)
{
    std::lock_guard lock(connectionsLock);
    const uint32_t start = clock();
    bool anyWaiting = false;
    uint32_t size = 0;
    while (transport_.isPacketAvailable(size, clientChannel)) {
        anyWaiting = true;
        ByteBuffer message;
        message.data.resize(size);
        uint32_t read = 0;
        platform::PeerId sender = 0;
        if (!transport_.readPacket(message.data.data(), size, read, sender, clientChannel))
            break;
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
        std::lock_guard queue(queueLock);
        queued.swap(localQueue);
    }
    for (ReceivedPacket& packet : queued)
        handleMessage(packet.sender, *packet.message);

    applyClientEvents();
}

} // namespace zarn
