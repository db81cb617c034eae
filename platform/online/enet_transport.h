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
// address. Two ends first prove the keys their ids come from and agree the
// link's session keys (see handshake.h), in datagrams of their own that
// ENet never reads: the dialler's hello, the listener's hello and proof,
// the dialler's proof. A peer that proves a key we do not know, or claims
// our own, is answered no further. Only then does the dialler open ENet's
// connection, and from its first datagram on, every datagram of it carries
// a tag (see datagram_tag.h) over all of it, ENet's header and commands
// with their numbers, acknowledgements, fragments, disconnects, pings and
// throttles: one that does not verify is dropped before ENet reads it, so
// nothing sent under a friend's address moves a link at any moment of its
// life. A listener lets ENet take a connection attempt only when it is
// tagged for a handshake whose dialler proved itself; every game packet is
// sealed besides (see sealed_link.h), and one that does not open is dropped
// and counted. A proven peer's packets wait until the session is accepted,
// as on any transport, and those still waiting when its last link ends go
// with it.
//
// Whether a friend plays is learnt from its game: asking starts a handshake
// with it, and a friend is playing while a proven link with it is open.
//
// Hellos are the only thing a stranger can make us answer, bounded as the
// connection gate and unprovenPerListed say, and answered with no more
// bytes than they came in. When both ends dial at once, the dial of the
// end with the lower key goes on and the other end answers it. A proven
// link that ends without this side closing it (the peer's word or its
// silence) is dialled again at once, and a peer that proves a new link
// while we hold one with it has none left at its end: the new link takes
// over at once and the old one is closed. Either side's game then sees a
// new session of the peer, and sends what it needs again. A link is taken
// as lost the same way when a packet the peer began is left unfinished for
// longer than ENet would go on resending it (see stalled), or when more
// waits to be sent on it than a peer may have (maxQueuedBytesPerPeer).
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
    // How often a handshake datagram not yet answered is sent again.
    static constexpr uint32_t handshakeResendMs = 300;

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
    // Datagrams naming a slot dropped before ENet read them: one whose tag
    // does not verify or was taken before, or that names no link of ours.
    uint64_t droppedDatagrams() const { return droppedDatagrams_.load(); }
    // Datagrams sent with a tag.
    uint64_t taggedDatagrams() const { return tagged_.load(); }
    // Connection attempts turned away before ENet gave them a slot, and
    // hellos left unanswered for the gate.
    uint64_t refusedAttempts() const { return attemptsRefused_.load(); }
    // Slots taken back from attempts left half open.
    uint64_t reclaimedHalfOpen() const { return reclaimed_.load(); }
    // Proven links that ended without this side closing them.
    uint64_t lostLinks() const { return lost_.load(); }
    // Of those, the ones ended here for a packet left unfinished, and for
    // too much waiting to be sent.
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
    bool admitAttempt();
    bool authentic(void* peer);
    size_t signDatagram(int socket, const void* to, uint8_t* datagram, size_t size) override;
    static int interceptDatagram(void* host, void* event);
    // The handshake's own datagrams, before ENet's connection.
    void handshakeDatagram(uint32_t address, uint16_t port, const uint8_t* data, size_t size);
    void answerDial(uint32_t address, uint16_t port, const handshake::Hello& hello);
    bool admitsDial(uint32_t address, uint16_t port);
    void takeAnswer(uint32_t address, uint16_t port, const handshake::Answer& answer);
    void takeProof(uint32_t address, uint16_t port, const Signature& proof);
    void sendRaw(uint32_t address, uint16_t port, const std::vector<uint8_t>& bytes);
    void resendHandshakes();
    void dropHandshake(size_t index);
    // The handshake whose tagged attempt ENet answered with this slot,
    // made the slot's link; null when there is none.
    Link* bindAnswered(void* peer);
    void dial(PeerId target);
    bool handshaking(PeerId peer) const;
    void probePresence();
    void connected(void* peer);
    void received(Link& link, int channel, const uint8_t* data, size_t size);
    void proven(Link& link);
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
    std::vector<std::unique_ptr<Link>> handshakes_;     // before ENet's connection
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
