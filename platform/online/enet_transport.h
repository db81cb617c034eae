#pragma once
#include "platform/online/connection_gate.h"
#include "platform/online/datagram_hook.h"
#include "platform/online/handshake.h"
#include "platform/online/identity.h"
#include "platform/online/sealed_link.h"
#include "platform/online/peer_transport.h"

#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

// The peer transport over UDP: ENet carries the two game channels (reliable,
// ordered, fragmented) and a third for the handshake. A service thread owns
// the ENet host; every call here only queues work for it or reads what it
// queued, so none blocks and all are safe from several threads.
//
// Who may talk to us: a friend of the list, or a peer invited by key and
// address. A connecting peer first proves the key its id comes from and
// agrees the link's session keys (see handshake.h); until it has, nothing it
// sends is read, and a peer that proves a key we do not know, or claims our
// own, is disconnected. After that every game packet is sealed (see
// sealed_link.h): one that does not open is dropped and counted. A proven
// peer's packets wait until the session is accepted, as on any transport,
// and those still waiting when its last link ends go with it.
//
// Whether a friend plays is learnt from its game: asking starts a handshake
// with it, and a friend is playing while a proven link with it is open.
//
// Below the sealed packets, every datagram of a proven link carries a tag
// (see datagram_tag.h) over all of it, ENet's header and commands with their
// numbers, acknowledgements, fragments, disconnects and pings: one that does
// not verify is dropped before ENet reads it, so nothing sent under a
// friend's address moves the link. A side tags once it knows the other
// holds the link's keys: when the other's proof came (it was sent after the
// keys were made), or a datagram verified. A side takes untagged datagrams
// only until the first that verifies. No honest untagged datagram names a
// game channel: a side sends game packets once proven, and acknowledges one
// only after the tagged datagram that brought it verified, so it tags both.
// An untagged datagram that does is dropped, on any slot.
//
// Before that, attempts and handshakes are ENet's plain datagrams, bounded
// as the connection gate and unprovenPerListed say. A proven link that ends
// without this side closing it (the peer's word or its silence) is dialled
// again at once, and a peer that dials us while we hold a proven link with
// it has lost that link on its side: the new link takes over at once, and
// the old one is left to run out. Either side's game then sees a new
// session of the peer. A link is taken as lost the same way when its
// reliable delivery stalls (see linkStallMs) or when more waits to be sent
// on it than a peer may have (maxQueuedBytesPerPeer).
namespace platform::online {

struct EnetTransportConfig {
    // Where to listen; port 0 takes any free port (see port()).
    std::string bindHost = "0.0.0.0";
    uint16_t port = 0;
    std::vector<Friend> friends;
    // A peer silent this long is disconnected (ENet's own timeout), and a
    // connection that has not proven itself in handshakeMs is dropped.
    uint32_t timeoutMs = 10000;
    uint32_t handshakeMs = 5000;
    // An attempt that ENet answered and whose dialler never acknowledged the
    // answer gives its slot back after this long (ENet's own wait is about
    // half a minute).
    uint32_t halfOpenMs = 3000;
    size_t maxPeers = 32;
};

class EnetTransport : public PeerTransport, private DatagramSigner {
public:
    static constexpr int gameChannels = 2;
    static constexpr int handshakeChannel = 2;
    static constexpr uint32_t maxPacketSize = 1u << 20;
    // What one peer may have waiting for us to read, accepted or not; a
    // peer that sends more is disconnected.
    static constexpr size_t maxWaitingBytesPerPeer = size_t{32} << 20;
    static constexpr size_t maxWaitingPacketsPerPeer = 16384;
    // How often an unanswered question about a friend's presence dials it.
    static constexpr uint32_t presenceProbeMs = 3000;
    // Links from one listed address and port that may be proving
    // themselves at once, and attempts from there that may wait for the
    // dialler's word at once (a newer one takes the oldest's place).
    static constexpr size_t unprovenPerListed = 2;
    // What may wait to be sent to one peer: queued before its link is
    // proven, and sent but not yet acknowledged after. Twice the largest
    // packet, so that one may always follow another in flight; the game
    // sends a peer a few kilobytes a tick, so an honest link comes nowhere
    // near it, while a peer that takes in less than it is sent would
    // otherwise hold the host's memory until ENet gives up on it. Past it
    // the link is taken as lost and dialled again, and the new session
    // starts from the whole state instead of the backlog.
    static constexpr size_t maxQueuedBytesPerPeer = size_t{2} << 20;
    // A game channel whose next reliable packet has not come on for this
    // long, while the peer is still heard, is taken as lost and dialled
    // again. ENet resends a packet lost on the way well within it, and
    // nothing forged reaches a proven link; what is left is a peer whose own
    // game sends a packet it never finishes. The game drops a player it has
    // not heard for five seconds, so the new link comes before that.
    static constexpr uint32_t linkStallMs = 3000;

    // Null, with the reason in error, when the port cannot be bound. The
    // identity must outlive the transport.
    static std::unique_ptr<EnetTransport> open(const Identity& identity, EnetTransportConfig config,
                                               std::string& error);
    ~EnetTransport() override;
    EnetTransport(const EnetTransport&) = delete;
    EnetTransport& operator=(const EnetTransport&) = delete;

    uint16_t port() const { return port_; }
    // Replaces the friends list (a reread file).
    void setFriends(std::vector<Friend> friends);
    // A peer who is no friend but may connect and be reached, until the
    // transport closes.
    void invitePeer(const Friend& peer);
    // Whether a proven connection with the peer is open.
    bool isConnected(PeerId peer) const;
    // Connections dropped for failing the handshake or speaking before it.
    uint64_t refusedConnections() const { return refused_.load(); }
    // Packets on proven links that did not open: altered, forged, replayed
    // or out of order.
    uint64_t droppedPackets() const { return dropped_.load(); }
    // Datagrams dropped before ENet read them: on a link whose datagrams are
    // tagged, one whose tag does not verify or was taken before; on any
    // other, one carrying the game's channels.
    uint64_t droppedDatagrams() const { return droppedDatagrams_.load(); }
    // Datagrams sent with a tag.
    uint64_t taggedDatagrams() const { return tagged_.load(); }
    // Connection attempts turned away before ENet gave them a slot.
    uint64_t refusedAttempts() const { return attemptsRefused_.load(); }
    // Slots taken back from attempts left half open.
    uint64_t reclaimedHalfOpen() const { return reclaimed_.load(); }
    // Proven links that ended without this side closing them.
    uint64_t lostLinks() const { return lost_.load(); }
    // Of those, the ones ended here for a stalled channel, and for too much
    // waiting to be sent.
    uint64_t stalledLinks() const { return stalled_.load(); }
    uint64_t overfullLinks() const { return overfull_.load(); }
    // The most bytes that ever waited to be sent to one peer.
    size_t mostQueuedBytes() const { return mostQueued_.load(); }
    // The sender's packets accepted and waiting on the channel for the game
    // to read: what a reader can wait for instead of guessing at delivery.
    size_t waitingFrom(PeerId sender, int channel) const;

    PeerId localId() const override { return localId_; }
    int friendCount() const override;
    PeerId friendByIndex(int index) const override;
    std::string personaName(PeerId peer) const override;
    bool isPlayingThisGame(PeerId peer) const override;
    void setSessionRequestHandler(std::function<void(PeerId)> handler) override;
    void runCallbacks() override;
    bool acceptSession(PeerId peer) override;
    bool sendPacket(PeerId target, const void* data, uint32_t size, int channel) override;
    bool isPacketAvailable(uint32_t& size, int channel) override;
    bool readPacket(void* buffer, uint32_t capacity, uint32_t& size, PeerId& sender, int channel) override;

private:
    struct Packet {
        PeerId sender = 0;
        std::vector<uint8_t> bytes;
    };
    struct Outgoing {
        PeerId target = 0;
        int channel = 0;
        std::vector<uint8_t> bytes;
    };
    struct Held {
        int channel = 0;
        Packet packet;
    };
    // One sender's packets waiting for the game.
    struct Inbox {
        std::deque<Packet> channels[gameChannels]; // accepted, in order
        std::vector<Held> held;                    // before acceptance
        size_t bytes = 0;
        size_t count = 0;
    };
    struct Link; // one ENet connection; service thread only

    EnetTransport(const Identity& identity, EnetTransportConfig config);
    bool start(std::string& error);
    void serviceLoop();
    void sendQueued();
    void handleEvent(void* event);
    bool admitDatagram();
    bool authentic(void* peer);
    size_t signDatagram(int socket, const void* to, uint8_t* datagram, size_t size) override;
    bool admitListed(uint32_t address, uint16_t port);
    static int interceptDatagram(void* host, void* event);
    void dial(PeerId target);
    void probePresence();
    void connected(void* peer);
    void received(Link& link, int channel, const uint8_t* data, size_t size);
    void handleHello(Link& link, const uint8_t* data, size_t size);
    void handleProof(Link& link, const uint8_t* data, size_t size);
    void proven(Link& link);
    void replaceRestarted(Link& link);
    bool sendSealed(Link& link, int channel, const uint8_t* data, size_t size);
    void deliver(PeerId sender, int channel, std::vector<uint8_t> bytes);
    void closeLink(Link& link);
    // Ends the link at once, without a word to the peer, as a lost one.
    void loseLink(Link& link);
    // Links whose delivery to us stalled, or to which too much waits to be
    // sent, lost.
    void loseStuckLinks();
    bool stalled(Link& link, uint32_t now);
    bool dropsUnmatchedAnswer(const void* peer) const;
    static void packetSent(void* packet);
    void noteQueued(size_t bytes);
    void refuse(Link& link);
    void dropUnproven();
    void reclaimHalfOpen();
    void learnListedSources();
    bool isListedSource(uint32_t address, uint16_t port) const;
    void linkGone(void* peer);
    void sweepGone();
    void endSession(PeerId peer);
    // mutex_ held for these.
    const Friend* knownPeer(PeerId peer) const;
    void queuePacket(Inbox& inbox, int channel, Packet packet);
    void forget(Inbox& inbox, size_t bytes);

    const Identity& identity_;
    const PeerId localId_;
    EnetTransportConfig config_; // friends and invitations under mutex_
    uint16_t port_ = 0;

    mutable std::mutex mutex_;
    std::vector<Friend> invited_;                     // mutex_
    uint64_t listVersion_ = 0;                        // mutex_: friends or invitations changed
    std::set<PeerId> accepted_;                       // mutex_
    std::deque<PeerId> requests_;                     // mutex_
    std::set<PeerId> requested_;                      // mutex_
    std::map<PeerId, Inbox> inboxes_;                 // mutex_
    // Senders with packets waiting on each channel, whose turn it is first:
    // each is read in turn, so one flooding peer delays no other.
    std::deque<PeerId> turns_[gameChannels];          // mutex_
    std::deque<Outgoing> outbox_;                     // mutex_
    std::set<PeerId> connected_;                      // mutex_: proven links
    mutable std::set<PeerId> probes_;                 // mutex_: presence asked for

    std::mutex handlerMutex_;
    std::function<void(PeerId)> handler_; // handlerMutex_

    // Service thread only.
    void* host_ = nullptr; // ENetHost
    std::map<void*, std::unique_ptr<Link>> links_;      // by ENetPeer
    std::map<PeerId, Link*> provenLinks_;
    std::map<PeerId, std::deque<Outgoing>> waiting_; // sends before the link is proven
    std::set<PeerId> connecting_;
    std::set<PeerId> renewing_; // lost a proven link; the next one is a new session
    std::map<PeerId, uint32_t> lastProbe_;
    std::vector<void*> gone_; // links reset without an event to come
    // Bytes sent on each ENet slot and not yet let go by ENet; sized once.
    std::vector<size_t> queued_;
    ConnectionGate gate_;
    // The addresses and ports of the known peers, as last resolved.
    std::set<std::pair<uint32_t, uint16_t>> listedSources_;
    uint64_t listedVersion_ = ~uint64_t{0};
    struct HalfOpen {
        uint32_t connectId = 0;
        uint32_t since = 0;
    };
    std::map<void*, HalfOpen> halfOpen_; // slots ENet answered, not yet connected

    const handshake::Instance instance_ = handshake::freshInstance();
    std::atomic<uint64_t> refused_{0};
    std::atomic<uint64_t> dropped_{0};
    std::atomic<uint64_t> droppedDatagrams_{0};
    std::atomic<uint64_t> tagged_{0};
    std::atomic<uint64_t> attemptsRefused_{0};
    std::atomic<uint64_t> reclaimed_{0};
    std::atomic<uint64_t> lost_{0};
    std::atomic<uint64_t> stalled_{0};
    std::atomic<uint64_t> overfull_{0};
    std::atomic<size_t> mostQueued_{0};
    std::atomic<bool> running_{true};
    std::thread service_;
};

} // namespace platform::online
