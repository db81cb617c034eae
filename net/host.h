#pragma once
#include "core/records/entity_data.h"
#include "core/records/inventory.h"
#include "core/storage/byte_buffer.h"
#include "net/claimed_move.h"
#include "platform/online/peer_transport.h"
#include "core/threads/annotated_mutex.h"
#include "world/world.h"
#include "world/world_update.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace zarn {

class SpriteManager;

// A chat line: the sender's creature id once the host forwards it.
struct ChatMessage {
    int64_t sender = 0;
    std::u16string text;
};

// A message that waits for its reader, with who sent it.
struct ReceivedPacket {
    uint64_t sender = 0;
    std::unique_ptr<ByteBuffer> message;
};

// The kinds of event record a player sends, each counted on its own in a
// tick (HostConnection::inboundThisTick).
inline constexpr int inboundHits = 0;
inline constexpr int inboundSounds = 1;
inline constexpr int inboundStatusEffects = 2;
inline constexpr int inboundProjectiles = 3;
inline constexpr size_t inboundKinds = 4;

// One player on the host.
struct HostConnection {
    int64_t creatureId = 0; // 1 … 10 in the host's world
    platform::PeerId steamId = 0; // the player's peer on the transport (the local user's own id for the local player)
    WorldUpdate pending;    // events still to be sent to this player
    std::vector<int64_t> requestedZones; // distinct keys, oldest first
    std::deque<ChatMessage> pendingChat;
    // Each creature's state as last sent to this player: the base of its
    // next delta.
    std::map<int64_t, EntityData> lastSent;
    // When the player was last heard from (the host's clock, ms).
    uint32_t lastHeard = 0;
    // What the player carries, as its client last sent it: the host's
    // checks of its item requests take from this copy.
    std::optional<Inventory> inventory;
    bool inventoryToLay = false; // a copy came this tick
    // The newest copy of this tick as it came, still compressed: only the
    // last one counts, so only it is inflated, once the tick's messages
    // are read.
    std::optional<ByteBuffer> inventoryUnread;
    // Where the host believes the player's creature is: the reach of what
    // it reports is measured from here.
    VouchedPlace place;
    // Hits, sounds, effects and projectiles taken from the player this tick.
    std::array<uint32_t, inboundKinds> inboundThisTick{};
};

// The authoritative side of a game: its own world, up to ten players, and
// what they send. The local player reaches it through the in-process link,
// friends through the peer transport.
//
// Locks: connectionsLock guards the connections, the invitations and the
// inbound records, and is taken before the world's main lock; queueLock
// guards localQueue and is held only to hand the queue over. Both are
// re-entrant, as the tick holds connectionsLock while dispatch removes a
// connection. What each guards, and which functions need connectionsLock
// held, the clang build checks.
class Host {
public:
    // The link to the client of this same process.
    class BaseLocalClientConnection {
    public:
        virtual ~BaseLocalClientConnection() = default;
        virtual void deliver(uint64_t sender, const ByteBuffer& message) = 0;
    };

    template <typename Client>
    class LocalClientConnection : public BaseLocalClientConnection {
    public:
        using Callback = void (*)(Client* client, uint64_t sender, const ByteBuffer& message);
        LocalClientConnection(Client* client, Callback callback) : client_(client), callback_(callback) {}
        // Synchronous: the message is in the client's hands when this returns.
        void deliver(uint64_t sender, const ByteBuffer& message) override
        {
            callback_(client_, sender, message);
        }

    private:
        Client* client_;
        Callback callback_;
    };

    static constexpr int64_t maxPlayers = 10;
    static constexpr int32_t worldSeed = 123;
    static inline const std::string worldName = " world";

    // Zone keys a player may have waiting, and how many are answered a tick.
    static constexpr size_t maxQueuedZoneRequests = 256;
    static constexpr size_t zoneAnswersPerTick = 16;
    // What one peer can make a tick read and hold. Messages read a tick (the
    // transport takes the senders in turn, so a flood delays only itself);
    // of each kind of event record, what one player is taken for a tick
    // (a player strikes, hears and casts far fewer in 32 ms); and the chat
    // lines of any one sender waiting to go to a player (one line goes a
    // tick).
    static constexpr size_t messagesPerTick = 2048;
    static constexpr uint32_t hitsPerTick = 64;
    static constexpr uint32_t soundsPerTick = 32;
    static constexpr uint32_t statusEffectsPerTick = 64;
    static constexpr uint32_t projectilesPerTick = 32;
    static constexpr size_t chatLinesPerSender = 8;
    // A remote player silent this long is dropped with its creature.
    static constexpr uint32_t silenceLimitMs = 5000;
    // The zones kept around a player, in zones, and the reach, in blocks.
    static constexpr int32_t zoneRadius = 5;
    static constexpr int32_t zoneReach = 270;
    static constexpr int zonesPerPass = 4;
    static constexpr uint32_t saveIntervalMs = 60000;

    // The world is reset to the host's seed and name; its state file lives
    // in saveFolder. Without startZoneThread the owner drives
    // generationPass itself (tests).
    Host(SpriteManager* sprites, platform::PeerTransport& transport,
         const std::string& saveFolder = "Save", bool startZoneThread = true);
    virtual ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // One message from a player, under connectionsLock (which the tick
    // already holds).
    void handleMessage(uint64_t sender, ByteBuffer& message);
    // To the local user's own id through the link (nothing without one),
    // to anyone else on the host channel.
    void send(uint64_t target, ByteBuffer& message);

    void invite(uint64_t friendId);
    bool isInvited(uint64_t id);
    bool hasConnection(uint64_t id);
    // Removes the player (its invitation, connection and creature) and,
    // unless it is the local user, tells it.
    void kick(uint64_t id);
    // The same removal without a message.
    void removeConnection(uint64_t id);
    // Every player out (the remote ones told), every invitation, queued
    // message and creature gone.
    void disconnectAll();
    // Appends the records received from the player whose creature is
    // senderId and forgets them.
    void takeClientEvents(WorldUpdate& update, int64_t senderId);

    template <typename Client>
    void setLocalClient(Client* client, typename LocalClientConnection<Client>::Callback callback)
    {
        ScopedLock lock(connectionsLock);
        localClient = std::make_unique<LocalClientConnection<Client>>(client, callback);
    }
    // A copy of the message waits for the next tick.
    void enqueueLocalMessage(uint64_t sender, const ByteBuffer& message);

    // One tick: every waiting peer packet, then the local client's queue,
    // are dispatched; silent players dropped; invitations renewed; each
    // player with a creature sent the creatures near it, the clock, its
    // pending events and a chat line; then each player's hits, sounds,
    // effects and projectiles go to the world through its checks of what
    // that player could have made, the world steps, and its events are
    // spread over the players' pending batches.
    void update(int elapsedMs);
    // Copies a world batch into every player's pending batch, filtered by
    // what each player can hear and see, and answers zone requests.
    void broadcastEvents(const WorldUpdate& update);

    // The lengths of the world steps of one tick of elapsedMs (already capped).
    static std::vector<float> worldSteps(float elapsedMs);

    // The zone thread's body: passes while running is set, then a last save.
    void generationLoop();
    // One pass of it: the needed zones kept, the rest unloaded, the nearest
    // four missing generated, the state saved once a minute. False when it
    // found nothing to generate.
    bool generationPass();
    // The block positions the zones are kept around: one per player
    // creature, its flight destination while it flies to a flight point.
    std::vector<std::pair<int32_t, int32_t>> playerBlockPositions();
    // The zones needed around those positions.
    static std::set<std::pair<int32_t, int32_t>> neededZones(
        const std::vector<std::pair<int32_t, int32_t>>& positions);
    // Of the needed zones, those not loaded that some position is near
    // enough to, nearest first.
    static std::vector<std::pair<int32_t, int32_t>> zonesToGenerate(
        const std::set<std::pair<int32_t, int32_t>>& missing,
        const std::vector<std::pair<int32_t, int32_t>>& positions);
    // Copies the world state, with the loaded zones' changes, under the
    // world's locks and stores the copy; false when nothing was stored.
    bool saveWorldState();

    uint64_t ownId() const { return ownId_; }
    // Records and chat lines refused for going past the bounds above.
    uint64_t refusedRecords() const { return refusedRecords_.load(); }
    // The copies of players' inventories inflated and read so far.
    uint64_t inventoriesRead() const { return inventoriesRead_.load(); }
    // Milliseconds for the invitation, liveness and save times; replaceable
    // for tests.
    std::function<uint32_t()> clock;

    World world;
    std::atomic<bool> running{true};
    std::thread generationThread;
    std::map<uint64_t, std::unique_ptr<HostConnection>> connections THREAD_GUARDED_BY(connectionsLock);
    std::map<uint64_t, uint32_t> invitations THREAD_GUARDED_BY(connectionsLock);

    // Records received since the last tick, with the sender's creature id.
    template <typename T>
    struct Inbound {
        int64_t sender;
        T record;
    };
    std::vector<Inbound<HitRecord>> inHits THREAD_GUARDED_BY(connectionsLock);
    std::vector<Inbound<StatusEffectEvent>> inStatusEffects THREAD_GUARDED_BY(connectionsLock);
    std::vector<Inbound<Projectile>> inProjectiles THREAD_GUARDED_BY(connectionsLock);
    std::vector<Inbound<SoundEvent>> inSounds THREAD_GUARDED_BY(connectionsLock);

    std::unique_ptr<BaseLocalClientConnection> localClient THREAD_GUARDED_BY(connectionsLock);
    RecursiveMutex queueLock;
    RecursiveMutex connectionsLock;
    std::vector<ReceivedPacket> localQueue THREAD_GUARDED_BY(queueLock);

private:
    HostConnection* connectionOf(uint64_t id) THREAD_REQUIRES(connectionsLock);
    bool mayJoin(uint64_t sender) THREAD_REQUIRES(connectionsLock);
    int64_t freeCreatureId(uint64_t sender) THREAD_REQUIRES(connectionsLock);
    void join(uint64_t sender) THREAD_REQUIRES(connectionsLock);
    void applyCreatureUpdate(HostConnection& connection, ByteBuffer& message);
    // Removes a connection, its creature and what it sent.
    void dropConnection(uint64_t id) THREAD_REQUIRES(connectionsLock);
    void dropInboundOf(int64_t creatureId) THREAD_REQUIRES(connectionsLock);
    void sendLeave(uint64_t target);
    void applyClientEvents() THREAD_REQUIRES(connectionsLock);
    void dropOutOfReach(WorldUpdate& events, const VouchedPlace& place) const;
    // The newest copy each player sent this tick, read.
    void readInventories() THREAD_REQUIRES(connectionsLock);
    // The copies of inventories that came this tick.
    void layInventories() THREAD_REQUIRES(connectionsLock, world.mainMutex());
    void dropSilentConnections(uint32_t now) THREAD_REQUIRES(connectionsLock);
    void renewInvitations(uint32_t now) THREAD_REQUIRES(connectionsLock);
    void sendTo(HostConnection& connection) THREAD_REQUIRES(world.mainMutex());
    void answerZoneRequests(HostConnection& connection) THREAD_REQUIRES(world.mainMutex());

    template <typename T>
    void takeInbound(HostConnection& connection, int kind, uint32_t limit, std::vector<Inbound<T>>& list,
                     const T& record);
    void queueChat(int64_t sender, const std::u16string& text) THREAD_REQUIRES(connectionsLock);
    void noteUnjoined(uint64_t sender, int32_t id) THREAD_REQUIRES(connectionsLock);

    // Messages from senders without a connection are told at most once a
    // second each, with how many went untold since: a sender can send them
    // far faster than a terminal takes lines.
    struct UnjoinedNote {
        uint32_t toldAt = 0;
        uint64_t untold = 0;
    };
    static constexpr uint32_t unjoinedNoteMs = 1000;
    static constexpr size_t unjoinedSendersKept = 64;
    std::map<uint64_t, UnjoinedNote> unjoinedNotes_ THREAD_GUARDED_BY(connectionsLock);

    std::optional<uint32_t> lastSave_; // zone thread only
    std::atomic<uint64_t> refusedRecords_{0};
    std::atomic<uint64_t> inventoriesRead_{0};

    platform::PeerTransport& transport_;
    const uint64_t ownId_;
};

} // namespace zarn
