#pragma once
#include "core/records/entity_data.h"
#include "core/storage/byte_buffer.h"
#include "net/host.h"
#include "platform/online/peer_transport.h"
#include "world/world.h"
#include "world/world_update.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace zarn {

// What the client asks of the game that owns it. Each hook may be empty.
struct ClientHooks {
    // A chat line the host forwarded, for the game's chat list.
    std::function<void(const ChatMessage&)> queueChatMessage;
    // A line of the chat box in a colour (an invitation).
    std::function<void(const std::u16string&, float, float, float)> addChatMessage;
    // The loaded zones near the local player that still wait for their
    // host's contents, as (zone x, zone y).
    std::function<std::vector<std::pair<int32_t, int32_t>>()> zonesToRequest;
};

// The local player's side of the network. It always plays through a host:
// the one of its own process (reached through the in-process link) or a
// friend's (through the peer transport). Messages arrive on the receive
// thread and wait in `received`; the main thread applies them in `update`,
// which also sends the local player's state and events to the host.
//
// Locks: receiveLock guards `received` alone and is never held while
// calling out. Everything else belongs to the main thread, which holds the
// game world's main lock around `update`.
class Client {
public:
    // Messages one peer may have waiting; what arrives beyond either bound
    // is dropped, so a flooding peer costs bounded memory.
    static constexpr size_t maxQueuedPerPeer = 8192;
    static constexpr size_t maxQueuedBytesPerPeer = size_t{64} << 20;
    // What a host can make the client hold: the creatures it may add to the
    // game world (a host sends those within 270 blocks and the players),
    // and the chat lines of one update passed on (a host sends one a tick).
    // Zone lists are held by holdReceivedZoneLists.
    static constexpr size_t maxCreaturesFromHost = 1024;
    static constexpr size_t chatLinesPerUpdate = 4;
    // A host silent this long is left for the own host.
    static constexpr uint32_t hostSilenceMs = 5000;
    static constexpr uint32_t invitationLifeMs = 6000;
    static constexpr uint32_t sendIntervalMs = 32;
    static constexpr uint32_t zoneRequestIntervalMs = 1000;

    // `world` is the game's world and `receivedEvents` the game's batch of
    // received events; both outlive the client. Without startReceiveThread
    // the owner runs receivePass itself (tests).
    Client(World& world, WorldUpdate& receivedEvents, platform::PeerTransport& transport,
           ClientHooks hooks = {}, bool startReceiveThread = true);
    // Leaves a remote host (it is told), then stops the receive thread.
    virtual ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // To the own id through the local host's queue (nothing without one),
    // to anyone else on the client channel.
    void send(uint64_t target, const ByteBuffer& message);
    // Leaves the current host and joins `hostId`; the game world keeps only
    // the local player and its generated blocks, the local host drops every
    // player.
    void join(uint64_t hostId);
    void joinOwnHost() { join(ownId_); }
    bool isHost(uint64_t id) const { return id == hostSteamId; }
    bool isConnectedElsewhere() const;
    bool isInvitedBy(uint64_t id) const { return invitations.count(id) != 0; }
    // The transport began a new session with the peer (a link lost and made
    // again): when it is the host, what was sent on the lost link may be
    // gone, so the next send carries the whole state again, and a join not
    // yet answered is asked again. Safe from any thread.
    void peerSessionRenewed(uint64_t peer) { renewedPeer_.store(peer); }
    // Keeps copies of the local player's own hits, sounds, effects and
    // projectiles of the frame, for a host to apply.
    void collectOwnEvents(const WorldUpdate& update);

    // Applies one message from any sender; the caller holds the world lock.
    void handleMessage(uint64_t sender, ByteBuffer& message);
    // The per-frame step; the caller holds the world lock.
    void update();

    // The receive thread's body, and one pass of it without the sleep.
    void receiveLoop();
    void receivePass();
    // The in-process link's callback: a copy of the message waits for the
    // next update.
    static void deliverLocalMessage(Client* client, uint64_t sender, const ByteBuffer& message);
    // Queues a copy of a received message unless its sender has too much
    // waiting; false when it was dropped.
    bool enqueueReceived(uint64_t sender, const ByteBuffer& message);

    uint64_t ownId() const { return ownId_; }
    // Creatures, chat lines and zone lists from the host refused or cut for
    // going past their bounds.
    uint64_t refusedFromHost() const { return refusedFromHost_; }
    // Milliseconds, wrapping at 2^32; replaceable for tests.
    std::function<uint32_t()> clock;

    std::atomic<bool> running{true};
    std::thread receiveThread;
    std::vector<HitRecord> outHits;
    std::vector<SoundEvent> outSounds;
    std::vector<StatusEffectEvent> outStatusEffects;
    std::vector<Projectile> outProjectiles;
    std::vector<std::u16string> outChat; // lines to send, one a send
    platform::PeerId hostSteamId = 0; // the host's peer on the transport; 0 while there is none
    EntityData lastSent;
    bool sendFullState = true;
    uint32_t lastHostContact = 0;
    std::set<int64_t> updatedSinceListEnd;
    std::map<uint64_t, uint32_t> invitations;
    Host* localHost = nullptr; // not owned
    std::mutex receiveLock;
    std::vector<ReceivedPacket> received; // receiveLock

private:
    struct Backlog {
        size_t count = 0;
        size_t bytes = 0;
    };

    void handleInvite(uint64_t sender, ByteBuffer& message);
    void handleCreatureUpdate(ByteBuffer& message);
    void handleListEnd();
    void handleWorldClock(ByteBuffer& message);
    void sendOwnState();
    int64_t localPlayerId() const;

    World& world_;
    WorldUpdate& receivedEvents_;
    platform::PeerTransport& transport_;
    ClientHooks hooks_;
    const uint64_t ownId_;
    std::map<uint64_t, Backlog> backlog_; // receiveLock
    std::optional<uint32_t> lastSend_;
    std::vector<uint8_t> lastInventory_; // the last inventory message sent
    std::optional<uint32_t> lastZoneRequests_;
    size_t chatThisUpdate_ = 0;
    uint64_t refusedFromHost_ = 0;
    std::atomic<uint64_t> renewedPeer_{0};
    bool joinAnswered_ = false; // the host accepted the last join
};

} // namespace zarn
