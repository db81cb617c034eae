#pragma once
#include "platform/online/peer_transport.h"

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

// Peers in one process, for tests: every endpoint joins a MemoryNetwork
// under its own id. Delivery is immediate and deterministic: packets wait
// in arrival order, one queue per channel, and a peer's packets are held
// until the receiver accepts its session. A dropped peer neither sends nor
// receives any more, and what it had queued is gone.
namespace platform {

class MemoryTransport;

class MemoryNetwork {
public:
    static constexpr int channelCount = 2;
    static constexpr uint32_t maxPacketSize = 1u << 20;

    // Makes an endpoint for the id; the network keeps it alive.
    std::shared_ptr<MemoryTransport> join(PeerId id, const std::string& name);
    // The peer leaves the network at once.
    void drop(PeerId id);

private:
    friend class MemoryTransport;

    struct Packet {
        PeerId sender;
        std::vector<uint8_t> bytes;
    };
    struct Held {
        int channel;
        Packet packet;
    };
    struct Endpoint {
        std::string name;
        bool playing = true;
        std::set<PeerId> friends;
        std::set<PeerId> accepted;
        std::map<PeerId, std::vector<Held>> held; // from peers not yet accepted
        std::deque<PeerId> sessionRequests;
        std::deque<Packet> queues[channelCount];
    };

    mutable std::mutex mutex_;
    std::map<PeerId, Endpoint> endpoints_; // guarded by mutex_
};

class MemoryTransport : public PeerTransport {
public:
    MemoryTransport(MemoryNetwork& network, PeerId id);

    // This endpoint's immediate friends; a friend may be on the network or not.
    void setFriends(const std::vector<PeerId>& friends);
    void setPlayingThisGame(bool playing);

    PeerId localId() const override { return id_; }
    int friendCount() const override;
    PeerId friendByIndex(int index) const override;
    std::string personaName(PeerId peer) const override;
    bool isPlayingThisGame(PeerId peer) const override;
    void setSessionRequestHandler(std::function<void(PeerId)> handler) override;
    void runCallbacks() override;
    bool acceptSession(PeerId peer) override;
    bool sendPacket(PeerId target, const void* data, uint32_t size, int channel) override;
    bool isPacketAvailable(uint32_t& size, int channel) override;
    bool readPacket(void* buffer, uint32_t capacity, uint32_t& size, PeerId& sender,
                    int channel) override;

private:
    MemoryNetwork::Endpoint* self(); // mutex held; null once dropped
    const MemoryNetwork::Endpoint* self() const;

    MemoryNetwork& network_;
    const PeerId id_;
    std::mutex handlerMutex_;
    std::function<void(PeerId)> handler_; // guarded by handlerMutex_
};

} // namespace platform
