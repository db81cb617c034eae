#include "platform/online/enet_transport.h"
#include "platform/online/datagram_tag.h"
#include "platform/online/enet_frames.h"

#include <enet/enet.h>
#include <sodium.h>

#include <algorithm>
#include <optional>

namespace platform::online {

namespace {

std::mutex enetUsersMutex;
int enetUsers = 0; // enetUsersMutex

bool enetUp()
{
    std::lock_guard lock(enetUsersMutex);
    if (enetUsers == 0 && enet_initialize() != 0)
        return false;
    ++enetUsers;
    return true;
}

void enetDown()
{
    std::lock_guard lock(enetUsersMutex);
    if (--enetUsers == 0)
        enet_deinitialize();
}

constexpr int enetChannelCount = EnetTransport::gameChannels;
// Room for several large messages in flight from one peer at once.
constexpr size_t enetWaitingData = size_t{4} << 20;

// The transport whose service thread this is: ENet's datagram hook has no
// room for a pointer of ours.
thread_local EnetTransport* servicing = nullptr;

} // namespace

struct EnetTransport::Link {
    ENetPeer* peer = nullptr; // null while the handshake goes before ENet
    uint32_t address = 0;     // where the handshake goes, as ENet keeps it
    uint16_t port = 0;
    bool outgoing = false;
    PeerId dialled = 0; // the peer an outgoing link was opened to
    std::unique_ptr<handshake::Ephemeral> ephemeral; // a dialler's, until answered
    handshake::Hello ownHello{};
    std::optional<handshake::Hello> theirHello;
    std::vector<uint8_t> transcript;
    std::unique_ptr<SealedLink> sealed;     // from their hello on
    std::unique_ptr<DatagramTag> datagrams; // likewise: ENet's datagrams are tagged from the first
    // The handshake datagram sent last, sent again until it is answered: a
    // dialler's hello or proof, a listener's answer.
    std::vector<uint8_t> handshakeBytes;
    uint32_t lastSent = 0;
    bool confirmed = false; // a listener's: the dialler's proof came
    // A listener's: ENet took the tagged attempt with this id, and answers
    // it with a slot of its own.
    bool answering = false;
    uint32_t connectId = 0;
    bool tagged = false; // a datagram of the peer verified
    bool proven = false;
    bool closing = false;
    PeerId id = 0;
    uint32_t openedAt = 0;
    uint32_t provenAt = 0;
    // The oldest reliable packet of each game channel that ENet holds back,
    // as last seen: which, how many of its fragments are missing, and since
    // when it has been so.
    struct Progress {
        bool held = false;
        uint16_t sequence = 0;
        uint32_t missing = 0;
        uint32_t since = 0;
    };
    Progress progress[gameChannels];
    // More waits to be sent on it than a peer may have.
    bool overfull = false;
};

EnetTransport::EnetTransport(const Identity& identity, EnetTransportConfig config)
    : identity_(identity), localId_(identity.userId()), config_(std::move(config))
{
}

std::unique_ptr<EnetTransport> EnetTransport::open(const Identity& identity, EnetTransportConfig config,
                                                   std::string& error)
{
    if (sodium_init() < 0) {
        error = "the signature library did not start";
        return nullptr;
    }
    if (!enetUp()) {
        error = "the network library did not start";
        return nullptr;
    }
    std::unique_ptr<EnetTransport> transport(new EnetTransport(identity, std::move(config)));
    if (!transport->start(error))
        return nullptr;
    return transport;
}

bool EnetTransport::start(std::string& error)
{
    ENetAddress address{};
    if (enet_address_set_host(&address, config_.bindHost.c_str()) != 0) {
        error = "cannot listen on " + config_.bindHost;
        enetDown();
        return false;
    }
    address.port = config_.port;
    ENetHost* host = enet_host_create(&address, config_.maxPeers, enetChannelCount, 0, 0);
    if (!host) {
        error = "cannot listen on " + config_.bindHost + " port " + std::to_string(config_.port);
        enetDown();
        return false;
    }
    // A peer can make us hold no more than the game ever sends.
    host->maximumPacketSize = maxPacketSize + SealedLink::overhead;
    host->maximumWaitingData = enetWaitingData;
    host->intercept = [](ENetHost* h, ENetEvent* e) { return interceptDatagram(h, e); };
    // Room for the tag: a datagram with it is no longer than ENet's own.
    host->mtu = ENET_HOST_DEFAULT_MTU - DatagramTag::trailerSize;
    queued_.assign(host->peerCount, 0);
    ENetAddress bound{};
    enet_socket_get_address(host->socket, &bound);
    port_ = bound.port;
    host_ = host;
    service_ = std::thread([this] { serviceLoop(); });
    return true;
}

EnetTransport::~EnetTransport()
{
    if (!host_)
        return;
    running_ = false;
    if (service_.joinable())
        service_.join();
    auto* host = static_cast<ENetHost*>(host_);
    // The last words go tagged, or the peer would not hear them.
    SigningOnThisThread signing(this);
    for (auto& [peer, link] : links_)
        enet_peer_disconnect_now(static_cast<ENetPeer*>(peer), 0);
    enet_host_flush(host);
    enet_host_destroy(host);
    enetDown();
}

const Friend* EnetTransport::knownPeer(PeerId peer) const
{
    const Friend* found = nullptr;
    for (const std::vector<Friend>* list : {&config_.friends, &invited_})
        for (const Friend& f : *list) {
            if (f.id != peer)
                continue;
            // Ids are short enough for two keys to share one: such an id
            // names nobody, or either key could speak as the other.
            if (found && found->publicKey != f.publicKey)
                return nullptr;
            if (!found)
                found = &f;
        }
    return found;
}

void EnetTransport::setFriends(std::vector<Friend> friends)
{
    std::lock_guard lock(mutex_);
    config_.friends = std::move(friends);
    ++listVersion_;
}

void EnetTransport::invitePeer(const Friend& peer)
{
    std::lock_guard lock(mutex_);
    Friend entry = peer;
    entry.id = userIdFromPublicKey(peer.publicKey);
    std::erase_if(invited_, [&](const Friend& f) { return f.id == entry.id; });
    invited_.push_back(entry);
    ++listVersion_;
}

bool EnetTransport::isConnected(PeerId peer) const
{
    std::lock_guard lock(mutex_);
    return connected_.count(peer) != 0;
}

int EnetTransport::friendCount() const
{
    std::lock_guard lock(mutex_);
    return static_cast<int>(config_.friends.size());
}

PeerId EnetTransport::friendByIndex(int index) const
{
    std::lock_guard lock(mutex_);
    if (index < 0 || index >= static_cast<int>(config_.friends.size()))
        return 0;
    return config_.friends[static_cast<size_t>(index)].id;
}

std::string EnetTransport::personaName(PeerId peer) const
{
    std::lock_guard lock(mutex_);
    const Friend* known = knownPeer(peer);
    return known ? known->name : std::string();
}

bool EnetTransport::isPlayingThisGame(PeerId peer) const
{
    std::lock_guard lock(mutex_);
    if (connected_.count(peer) != 0)
        return true;
    // Not known yet: the service thread asks the friend's game, and a later
    // question hears the answer.
    const bool isFriend = std::any_of(config_.friends.begin(), config_.friends.end(),
                                      [&](const Friend& f) { return f.id == peer; });
    if (isFriend && knownPeer(peer))
        probes_.insert(peer);
    return false;
}

void EnetTransport::setSessionRequestHandler(std::function<void(PeerId)> handler)
{
    std::lock_guard lock(handlerMutex_);
    handler_ = std::move(handler);
}

void EnetTransport::runCallbacks()
{
    std::deque<PeerId> requests;
    {
        std::lock_guard lock(mutex_);
        requests.swap(requests_);
    }
    // The handler may call back into the transport: no lock of ours here
    // but the handler's own.
    std::lock_guard lock(handlerMutex_);
    for (PeerId peer : requests)
        if (handler_)
            handler_(peer);
}

void EnetTransport::queuePacket(Inbox& inbox, int channel, Packet packet)
{
    std::deque<Packet>& queue = inbox.channels[channel];
    if (queue.empty())
        turns_[channel].push_back(packet.sender);
    queue.push_back(std::move(packet));
}

void EnetTransport::forget(Inbox& inbox, size_t bytes)
{
    inbox.bytes -= std::min(inbox.bytes, bytes);
    if (inbox.count > 0)
        --inbox.count;
}

bool EnetTransport::acceptSession(PeerId peer)
{
    std::lock_guard lock(mutex_);
    accepted_.insert(peer);
    auto inbox = inboxes_.find(peer);
    if (inbox != inboxes_.end()) {
        for (Held& h : inbox->second.held)
            queuePacket(inbox->second, h.channel, std::move(h.packet));
        inbox->second.held.clear();
    }
    return true;
}

bool EnetTransport::sendPacket(PeerId target, const void* data, uint32_t size, int channel)
{
    if (channel < 0 || channel >= gameChannels || size == 0 || size > maxPacketSize || data == nullptr)
        return false;
    std::lock_guard lock(mutex_);
    if (target == localId_ || !knownPeer(target))
        return false;
    // Sending to a peer opens our side of the session with it.
    accepted_.insert(target);
    const auto* bytes = static_cast<const uint8_t*>(data);
    outbox_.push_back({target, channel, std::vector<uint8_t>(bytes, bytes + size)});
    return true;
}

bool EnetTransport::isPacketAvailable(uint32_t& size, int channel)
{
    if (channel < 0 || channel >= gameChannels)
        return false;
    std::lock_guard lock(mutex_);
    if (turns_[channel].empty())
        return false;
    size = static_cast<uint32_t>(inboxes_[turns_[channel].front()].channels[channel].front().bytes.size());
    return true;
}

size_t EnetTransport::waitingFrom(PeerId sender, int channel) const
{
    if (channel < 0 || channel >= gameChannels)
        return 0;
    std::lock_guard lock(mutex_);
    const auto inbox = inboxes_.find(sender);
    return inbox == inboxes_.end() ? 0 : inbox->second.channels[channel].size();
}

bool EnetTransport::readPacket(void* buffer, uint32_t capacity, uint32_t& size, PeerId& sender, int channel)
{
    if (channel < 0 || channel >= gameChannels)
        return false;
    std::lock_guard lock(mutex_);
    std::deque<PeerId>& turns = turns_[channel];
    if (turns.empty())
        return false;
    const PeerId from = turns.front();
    Inbox& inbox = inboxes_[from];
    std::deque<Packet>& queue = inbox.channels[channel];
    Packet& packet = queue.front();
    if (packet.bytes.size() > capacity)
        return false;
    std::copy(packet.bytes.begin(), packet.bytes.end(), static_cast<uint8_t*>(buffer));
    size = static_cast<uint32_t>(packet.bytes.size());
    sender = from;
    forget(inbox, packet.bytes.size());
    queue.pop_front();
    turns.pop_front();
    if (!queue.empty())
        turns.push_back(from);
    return true;
}

// ---- The service thread ----------------------------------------------------

int EnetTransport::interceptDatagram(void*, void*)
{
    return servicing && !servicing->admitDatagram() ? 1 : 0;
}

bool EnetTransport::admitDatagram()
{
    auto* host = static_cast<ENetHost*>(host_);
    const uint8_t* data = host->receivedData;
    const size_t size = host->receivedDataLength;
    if (handshake::isHandshakeDatagram(data, size)) {
        handshakeDatagram(host->receivedAddress.host, host->receivedAddress.port, data, size);
        return false;
    }
    if (size < 2)
        return false;
    const unsigned header = unsigned{data[0]} << 8 | data[1];
    const unsigned peerId = header & ~unsigned{ENET_PROTOCOL_HEADER_FLAG_MASK | ENET_PROTOCOL_HEADER_SESSION_MASK};
    // Only a connection attempt names no slot; ENet checks that anything
    // naming one comes from that slot's address.
    if (peerId == ENET_PROTOCOL_MAXIMUM_PEER_ID)
        return admitAttempt();
    if (peerId < host->peerCount && authentic(&host->peers[peerId]) && !dropsUnmatchedAnswer(&host->peers[peerId]))
        return true;
    ++droppedDatagrams_;
    return false;
}

bool EnetTransport::admitAttempt()
{
    // Only the dialler of a handshake that proved itself from this address
    // tags an attempt: nobody else has ENet give them a slot.
    auto* host = static_cast<ENetHost*>(host_);
    const ENetAddress from = host->receivedAddress;
    for (auto& h : handshakes_) {
        if (h->outgoing || !h->confirmed || h->address != from.host || h->port != from.port
            || !h->datagrams->verify(host->receivedData, host->receivedDataLength))
            continue;
        host->receivedDataLength -= DatagramTag::trailerSize;
        const std::optional<uint32_t> id = enet_frames::attemptId(host->receivedData, host->receivedDataLength);
        if (!id)
            return false;
        h->answering = true;
        h->connectId = *id;
        return true;
    }
    ++attemptsRefused_;
    return false;
}

bool EnetTransport::authentic(void* raw)
{
    auto* host = static_cast<ENetHost*>(host_);
    auto* peer = static_cast<ENetPeer*>(raw);
    const auto found = links_.find(peer);
    Link* link = found == links_.end() ? bindAnswered(peer) : found->second.get();
    if (!link || !link->datagrams)
        return false;
    const ENetAddress& from = host->receivedAddress;
    if (from.host != peer->address.host || from.port != peer->address.port
        || !link->datagrams->verify(host->receivedData, host->receivedDataLength))
        return false;
    host->receivedDataLength -= DatagramTag::trailerSize;
    link->tagged = true;
    return true;
}

size_t EnetTransport::signDatagram(int socket, const void* to, uint8_t* datagram, size_t size)
{
    auto* host = static_cast<ENetHost*>(host_);
    if (socket != host->socket)
        return 0;
    // ENet sends each peer's datagrams to the address it keeps in that
    // peer: that, not the address's value, names the link, as an old link
    // and a new one to the same game may share address, slot and session.
    for (size_t i = 0; i < host->peerCount; ++i) {
        ENetPeer* peer = &host->peers[i];
        if (&peer->address != to)
            continue;
        const auto found = links_.find(peer);
        Link* link = found == links_.end() ? bindAnswered(peer) : found->second.get();
        if (!link || !link->datagrams)
            return 0;
        link->datagrams->sign(datagram, size);
        ++tagged_;
        return DatagramTag::trailerSize;
    }
    return 0;
}

EnetTransport::Link* EnetTransport::bindAnswered(void* raw)
{
    auto* peer = static_cast<ENetPeer*>(raw);
    for (size_t i = 0; i < handshakes_.size(); ++i) {
        Link& h = *handshakes_[i];
        if (!h.answering || h.address != peer->address.host || h.port != peer->address.port
            || h.connectId != peer->connectID)
            continue;
        h.peer = peer;
        enet_peer_timeout(peer, 0, config_.timeoutMs, config_.timeoutMs);
        std::unique_ptr<Link>& entry = links_[peer];
        entry = std::move(handshakes_[i]);
        handshakes_.erase(handshakes_.begin() + static_cast<std::ptrdiff_t>(i));
        return entry.get();
    }
    return nullptr;
}

void EnetTransport::handshakeDatagram(uint32_t address, uint16_t port, const uint8_t* data, size_t size)
{
    if (const auto hello = handshake::decodeDial(data, size))
        answerDial(address, port, *hello);
    else if (const auto answer = handshake::decodeAnswer(data, size))
        takeAnswer(address, port, *answer);
    else if (const auto proof = handshake::decodeProof(data, size))
        takeProof(address, port, *proof);
}

void EnetTransport::answerDial(uint32_t address, uint16_t port, const handshake::Hello& hello)
{
    // A hello answered already, sent again: our answer was lost.
    for (const auto& h : handshakes_)
        if (!h->outgoing && h->address == address && h->port == port && h->theirHello->ephemeral == hello.ephemeral) {
            sendRaw(address, port, h->handshakeBytes);
            return;
        }
    const PeerId id = userIdFromPublicKey(hello.identity);
    bool known = false;
    {
        std::lock_guard lock(mutex_);
        const Friend* f = knownPeer(id);
        // The whole key, not the id alone: ids are short enough to collide.
        known = f && f->publicKey == hello.identity;
    }
    if (id == localId_ || !known) {
        ++refused_;
        return;
    }
    // Both ends dialled each other at once: the dial of the lower key goes
    // on, on both ends alike, so one link is made, without a tie. The other
    // end's own dial goes only once ours has proven itself there (see
    // takeProof): anyone may send a hello in a peer's name. A hello from
    // elsewhere than we dial is answered as well: the peer may have moved,
    // and whichever link is made first stands.
    const auto dialsThere = [&](const Link& l) {
        return l.outgoing && l.dialled == id && l.address == address && l.port == port;
    };
    if (identity_.publicKey() < hello.identity) {
        for (const auto& h : handshakes_)
            if (dialsThere(*h))
                return; // the peer answers ours
        for (const auto& [peer, link] : links_)
            if (!link->proven && !link->closing && dialsThere(*link))
                return;
    }
    if (!admitsDial(address, port))
        return;
    const handshake::Ephemeral ephemeral;
    const std::optional<handshake::SessionKeys> keys
        = handshake::sessionKeys(handshake::Role::listener, ephemeral, hello.ephemeral);
    if (!keys) {
        ++refused_;
        return;
    }
    auto h = std::make_unique<Link>();
    h->address = address;
    h->port = port;
    h->id = id;
    h->openedAt = enet_time_get();
    h->theirHello = hello;
    h->ownHello = {identity_.publicKey(), ephemeral.publicKey(), instance_};
    h->transcript = handshake::transcript(hello, h->ownHello);
    h->sealed = std::make_unique<SealedLink>(*keys);
    h->datagrams = std::make_unique<DatagramTag>(*keys);
    h->handshakeBytes = handshake::encodeAnswer(
        {h->ownHello, handshake::prove(identity_, h->transcript, handshake::Role::listener)});
    sendRaw(address, port, h->handshakeBytes);
    handshakes_.push_back(std::move(h));
}

bool EnetTransport::admitsDial(uint32_t address, uint16_t port)
{
    // Anyone may send hellos under a listed address and port, so nothing
    // they can fill may keep that peer out: no count of hellos a second,
    // and a new one takes the place of the oldest still being made. What
    // a spoofer began never goes on; the peer there proves itself within
    // a round trip. From anywhere else the connection gate decides, and
    // strangers' handshakes together hold only part of the slots.
    // Answering costs a signature: a listed source has no more answered
    // than it may have handshakes, in the time a dial waits for one.
    const uint32_t now = enet_time_get();
    size_t fromListed = 0;
    size_t fresh = 0;
    size_t fromSource = 0;
    size_t strangers = 0;
    std::optional<size_t> oldest;
    const bool listed = isListedSource(address, port);
    for (size_t i = 0; i < handshakes_.size(); ++i) {
        const Link& h = *handshakes_[i];
        if (h.outgoing)
            continue;
        const bool hListed = isListedSource(h.address, h.port);
        if (hListed && h.address == address && h.port == port) {
            ++fromListed;
            fresh += now - h.openedAt < handshakeResendMs ? 1 : 0;
            if (!oldest || static_cast<int32_t>(handshakes_[*oldest]->openedAt - h.openedAt) > 0)
                oldest = i;
        }
        if (!hListed) {
            ++strangers;
            fromSource += h.address == address ? 1 : 0;
        }
    }
    if (listed && fresh < unprovenPerListed) {
        if (fromListed >= unprovenPerListed && oldest)
            dropHandshake(*oldest);
        return true;
    }
    if (!listed && handshakes_.size() < config_.maxPeers && gate_.admit({address, port}, now, fromSource, strangers))
        return true;
    ++attemptsRefused_;
    return false;
}

void EnetTransport::takeAnswer(uint32_t address, uint16_t port, const handshake::Answer& answer)
{
    auto found = std::find_if(handshakes_.begin(), handshakes_.end(), [&](const std::unique_ptr<Link>& h) {
        return h->outgoing && h->address == address && h->port == port;
    });
    if (found == handshakes_.end())
        return; // late, or not for a dial of ours
    Link& h = **found;
    bool known = false;
    {
        std::lock_guard lock(mutex_);
        const Friend* f = knownPeer(h.dialled);
        known = f && f->publicKey == answer.hello.identity;
    }
    const std::optional<handshake::SessionKeys> keys
        = known ? handshake::sessionKeys(handshake::Role::dialler, *h.ephemeral, answer.hello.ephemeral)
                : std::nullopt;
    const std::vector<uint8_t> transcript = handshake::transcript(h.ownHello, answer.hello);
    // What does not prove the dialled key leaves the dial waiting for the
    // real answer: anyone can send one under the peer's address.
    if (!keys || !handshake::verifyProof(answer.proof, transcript, answer.hello.identity, handshake::Role::listener))
        return;
    h.ephemeral.reset();
    h.theirHello = answer.hello;
    h.id = h.dialled;
    h.transcript = transcript;
    h.sealed = std::make_unique<SealedLink>(*keys);
    h.datagrams = std::make_unique<DatagramTag>(*keys);
    h.handshakeBytes = handshake::encodeProof(handshake::prove(identity_, transcript, handshake::Role::dialler));
    h.lastSent = enet_time_get();
    sendRaw(address, port, h.handshakeBytes);
    // ENet's connection now, tagged from its first datagram.
    const ENetAddress to{address, port};
    ENetPeer* peer = enet_host_connect(static_cast<ENetHost*>(host_), &to, enetChannelCount, 0);
    if (!peer) {
        dropHandshake(static_cast<size_t>(found - handshakes_.begin()));
        return;
    }
    enet_peer_timeout(peer, 0, config_.timeoutMs, config_.timeoutMs);
    h.peer = peer;
    links_[peer] = std::move(*found);
    handshakes_.erase(found);
}

void EnetTransport::takeProof(uint32_t address, uint16_t port, const Signature& proof)
{
    // One that proves nothing leaves the handshakes as they were, to run
    // out unless the real proof comes: anyone can send one under the
    // peer's address.
    bool awaited = false;
    for (auto& h : handshakes_) {
        if (h->outgoing || h->confirmed || h->address != address || h->port != port)
            continue;
        awaited = true;
        if (handshake::verifyProof(proof, h->transcript, h->theirHello->identity, handshake::Role::dialler)) {
            h->confirmed = true;
            // The peer's dial goes on: a dial of ours to it at once is
            // given up, what waits for it kept for the link being made.
            const PeerId id = h->id;
            std::erase_if(handshakes_, [id](const std::unique_ptr<Link>& o) {
                return o->outgoing && o->dialled == id;
            });
            connecting_.erase(id);
            return;
        }
    }
    if (awaited)
        ++refused_;
}

void EnetTransport::sendRaw(uint32_t address, uint16_t port, const std::vector<uint8_t>& bytes)
{
    const ENetAddress to{address, port};
    const ENetBuffer buffer{const_cast<uint8_t*>(bytes.data()), bytes.size()};
    enet_socket_send(static_cast<ENetHost*>(host_)->socket, &to, &buffer, 1);
}

void EnetTransport::dropHandshake(size_t index)
{
    const Link& h = *handshakes_[index];
    if (h.outgoing) {
        connecting_.erase(h.dialled);
        waiting_.erase(h.dialled); // nobody there to take them
    }
    handshakes_.erase(handshakes_.begin() + static_cast<std::ptrdiff_t>(index));
}

void EnetTransport::resendHandshakes()
{
    const uint32_t now = enet_time_get();
    for (size_t i = handshakes_.size(); i-- > 0;) {
        Link& h = *handshakes_[i];
        if (now - h.openedAt > config_.handshakeMs) {
            ++refused_;
            dropHandshake(i);
            continue;
        }
        if (h.outgoing && now - h.lastSent >= handshakeResendMs) {
            sendRaw(h.address, h.port, h.handshakeBytes);
            h.lastSent = now;
        }
    }
    // A dialler's proof, until the listener's first tagged datagram shows
    // it came.
    for (auto& [peer, link] : links_)
        if (link->outgoing && !link->tagged && !link->closing && !link->handshakeBytes.empty()
            && now - link->lastSent >= handshakeResendMs) {
            sendRaw(link->address, link->port, link->handshakeBytes);
            link->lastSent = now;
        }
}

bool EnetTransport::dropsUnmatchedAnswer(const void* raw) const
{
    // While our dial waits for its answer, ENet takes any answer naming the
    // slot from the dialled address, and one that answers another attempt
    // ends the dial. Anyone who sends attempts to that address under ours
    // has it send such answers here: they are dropped, and our dial waits
    // for its own.
    const auto* peer = static_cast<const ENetPeer*>(raw);
    if (peer->state != ENET_PEER_STATE_CONNECTING)
        return false;
    const auto* host = static_cast<const ENetHost*>(host_);
    const std::optional<uint32_t> answered = enet_frames::answeredAttempt(host->receivedData, host->receivedDataLength);
    return answered && *answered != peer->connectID;
}

void EnetTransport::serviceLoop()
{
    servicing = this;
    SigningOnThisThread signing(this);
    auto* host = static_cast<ENetHost*>(host_);
    while (running_.load()) {
        learnListedSources();
        sendQueued();
        probePresence();
        ENetEvent event;
        int result = enet_host_service(host, &event, 1);
        while (result > 0) {
            handleEvent(&event);
            result = enet_host_check_events(host, &event);
        }
        resendHandshakes();
        dropUnproven();
        reclaimHalfOpen();
        loseStuckLinks();
        sweepGone();
    }
}

void EnetTransport::sendQueued()
{
    std::deque<Outgoing> outbox;
    {
        std::lock_guard lock(mutex_);
        outbox.swap(outbox_);
    }
    for (Outgoing& out : outbox) {
        const PeerId target = out.target;
        auto link = provenLinks_.find(target);
        if (link != provenLinks_.end()) {
            sendSealed(*link->second, out.channel, out.bytes.data(), out.bytes.size());
            continue;
        }
        std::deque<Outgoing>& waiting = waiting_[target];
        size_t bytes = out.bytes.size();
        for (const Outgoing& w : waiting)
            bytes += w.bytes.size();
        if (bytes <= maxQueuedBytesPerPeer) {
            waiting.push_back(std::move(out));
            noteQueued(bytes);
        }
        dial(target);
    }
}

void EnetTransport::dial(PeerId target)
{
    if (connecting_.count(target) != 0 || provenLinks_.count(target) != 0 || handshaking(target))
        return;
    std::optional<Friend> known;
    {
        std::lock_guard lock(mutex_);
        if (const Friend* f = knownPeer(target))
            known = *f;
    }
    ENetAddress address{};
    if (!known || enet_address_set_host(&address, known->host.c_str()) != 0 || handshakes_.size() >= config_.maxPeers) {
        waiting_.erase(target);
        return;
    }
    auto h = std::make_unique<Link>();
    h->address = address.host;
    h->port = known->port;
    h->outgoing = true;
    h->dialled = target;
    h->openedAt = enet_time_get();
    h->ephemeral = std::make_unique<handshake::Ephemeral>();
    h->ownHello = {identity_.publicKey(), h->ephemeral->publicKey(), instance_};
    h->handshakeBytes = handshake::encodeDial(h->ownHello);
    h->lastSent = h->openedAt;
    sendRaw(h->address, h->port, h->handshakeBytes);
    handshakes_.push_back(std::move(h));
    connecting_.insert(target);
}

bool EnetTransport::handshaking(PeerId peer) const
{
    // Either way round: a link of our own now would be a second one.
    for (const auto& h : handshakes_)
        if (h->id == peer || h->dialled == peer)
            return true;
    for (const auto& [slot, link] : links_)
        if (!link->proven && !link->closing && (link->id == peer || link->dialled == peer))
            return true;
    return false;
}

void EnetTransport::probePresence()
{
    std::set<PeerId> probes;
    {
        std::lock_guard lock(mutex_);
        probes.swap(probes_);
    }
    const uint32_t now = enet_time_get();
    for (PeerId peer : probes) {
        auto last = lastProbe_.find(peer);
        if (last != lastProbe_.end() && now - last->second < presenceProbeMs)
            continue;
        lastProbe_[peer] = now;
        dial(peer);
    }
}

void EnetTransport::handleEvent(void* raw)
{
    auto& event = *static_cast<ENetEvent*>(raw);
    switch (event.type) {
    case ENET_EVENT_TYPE_CONNECT:
        connected(event.peer);
        break;
    case ENET_EVENT_TYPE_RECEIVE: {
        auto found = links_.find(event.peer);
        // A proven link stays heard while it closes: it still carries what
        // was sent on it before.
        if (found != links_.end() && (found->second->proven || !found->second->closing))
            received(*found->second, event.channelID, event.packet->data, event.packet->dataLength);
        enet_packet_destroy(event.packet);
        break;
    }
    case ENET_EVENT_TYPE_DISCONNECT:
        linkGone(event.peer);
        break;
    default:
        break;
    }
}

void EnetTransport::connected(void* raw)
{
    auto* peer = static_cast<ENetPeer*>(raw);
    auto found = links_.find(peer);
    Link* link = found == links_.end() ? bindAnswered(peer) : found->second.get();
    // Every connection ENet makes is one a handshake tagged; anything else
    // on the slot belongs to an earlier one, which ENet ended without a word.
    if (!link || link->proven || link->closing) {
        if (link)
            linkGone(peer);
        enet_peer_reset(peer);
        return;
    }
    proven(*link);
}

void EnetTransport::received(Link& link, int channel, const uint8_t* data, size_t size)
{
    if (!link.proven || channel >= gameChannels) {
        refuse(link); // nothing before the connection, nothing off our channels
        return;
    }
    std::vector<uint8_t> plain;
    if (!link.sealed->open(channel, data, size, plain)) {
        ++dropped_;
        return;
    }
    deliver(link.id, channel, std::move(plain));
}

void EnetTransport::proven(Link& link)
{
    link.proven = true;
    link.provenAt = enet_time_get();
    link.handshakeBytes.clear();
    connecting_.erase(link.id);
    // The peer made a new link while we hold one: it dials only when it has
    // none with us (it lost it, or its program started again), so the old
    // one is dead at its end and what we send on it is lost. The old one is
    // forgotten now, and a new session begins, so that both games send each
    // other their whole state again; a restarted game does so by itself.
    // Other links with the peer still being made give way to this one.
    std::vector<void*> old;
    bool restarted = false;
    bool replaced = false;
    for (auto& [peer, entry] : links_)
        if (entry.get() != &link && (entry->id == link.id || (entry->outgoing && entry->dialled == link.id))) {
            old.push_back(peer);
            if (entry->proven) {
                replaced = true;
                restarted = restarted || entry->theirHello->instance != link.theirHello->instance;
            }
        }
    std::erase_if(handshakes_, [&](const std::unique_ptr<Link>& h) { return h->id == link.id || h->dialled == link.id; });
    for (void* peer : old) {
        enet_peer_reset(static_cast<ENetPeer*>(peer));
        links_.erase(peer);
    }
    if (replaced) {
        provenLinks_.erase(link.id);
        endSession(link.id);
        if (!restarted)
            renewing_.insert(link.id);
    }
    provenLinks_[link.id] = &link;
    {
        std::lock_guard lock(mutex_);
        connected_.insert(link.id);
        // The game hears of the new session at once, though its own sends
        // opened it already: it is how it learns that what it sent on the
        // lost link may be gone.
        if (renewing_.erase(link.id) != 0 && requested_.insert(link.id).second)
            requests_.push_back(link.id);
    }
    auto waiting = waiting_.find(link.id);
    if (waiting != waiting_.end()) {
        for (const Outgoing& out : waiting->second)
            sendSealed(link, out.channel, out.bytes.data(), out.bytes.size());
        waiting_.erase(waiting);
    }
}

bool EnetTransport::sendSealed(Link& link, int channel, const uint8_t* data, size_t size)
{
    size_t& queued = queued_[static_cast<size_t>(link.peer - static_cast<ENetHost*>(host_)->peers)];
    if (link.overfull || queued + size + SealedLink::overhead > maxQueuedBytesPerPeer) {
        // Ended once the sends in hand are done: the caller may go on
        // through packets for this link.
        link.overfull = true;
        return false;
    }
    ENetPacket* packet = enet_packet_create(nullptr, size + SealedLink::overhead, ENET_PACKET_FLAG_RELIABLE);
    if (!packet)
        return false;
    link.sealed->seal(channel, data, size, packet->data);
    if (enet_peer_send(link.peer, static_cast<enet_uint8>(channel), packet) < 0) {
        enet_packet_destroy(packet);
        return false;
    }
    // Counted until ENet lets the packet go: acknowledged, or the link reset.
    queued += packet->dataLength;
    packet->userData = &queued;
    packet->freeCallback = [](ENetPacket* sent) { packetSent(sent); };
    noteQueued(queued);
    return true;
}

void EnetTransport::packetSent(void* raw)
{
    auto* packet = static_cast<ENetPacket*>(raw);
    size_t& queued = *static_cast<size_t*>(packet->userData);
    queued -= std::min(queued, packet->dataLength);
}

void EnetTransport::noteQueued(size_t bytes)
{
    size_t most = mostQueued_.load();
    while (bytes > most && !mostQueued_.compare_exchange_weak(most, bytes)) {
    }
}

void EnetTransport::deliver(PeerId sender, int channel, std::vector<uint8_t> bytes)
{
    bool flooding = false;
    {
        std::lock_guard lock(mutex_);
        Inbox& inbox = inboxes_[sender];
        const size_t size = bytes.size();
        if (inbox.bytes + size > maxWaitingBytesPerPeer || inbox.count >= maxWaitingPacketsPerPeer) {
            flooding = true;
        } else {
            inbox.bytes += size;
            ++inbox.count;
            Packet packet{sender, std::move(bytes)};
            if (accepted_.count(sender) != 0) {
                queuePacket(inbox, channel, std::move(packet));
            } else {
                inbox.held.push_back({channel, std::move(packet)});
                // Asked once a session, when its first packet comes.
                if (requested_.insert(sender).second)
                    requests_.push_back(sender);
            }
        }
    }
    if (flooding)
        if (auto link = provenLinks_.find(sender); link != provenLinks_.end())
            closeLink(*link->second);
}

void EnetTransport::closeLink(Link& link)
{
    if (link.closing)
        return;
    link.closing = true;
    enet_peer_disconnect(link.peer, 0);
    // ENet resets a link that never finished connecting at once, and no
    // disconnect event follows: forget it here, or the peer stays
    // "connecting" for good and the slot's next connection is ignored.
    if (link.peer->state == ENET_PEER_STATE_DISCONNECTED)
        gone_.push_back(link.peer);
}

void EnetTransport::refuse(Link& link)
{
    if (!link.closing)
        ++refused_;
    closeLink(link);
}

void EnetTransport::dropUnproven()
{
    const uint32_t now = enet_time_get();
    std::vector<Link*> late;
    for (auto& [peer, link] : links_)
        if (!link->proven && !link->closing && now - link->openedAt > config_.handshakeMs)
            late.push_back(link.get());
    for (Link* link : late)
        refuse(*link);
}

void EnetTransport::loseLink(Link& link)
{
    // As when the peer's word ends it: ENet forgets the link, and linkGone
    // dials again and begins a new session. The peer hears our word at once
    // rather than sending on for as long as ENet's timeout.
    auto* peer = link.peer;
    enet_peer_disconnect_now(peer, 0);
    linkGone(peer);
}

// A packet the peer began and left unfinished for longer than ENet goes on
// resending a lost piece before it gives the link up (its timeout) will not
// be finished: the peer's game never sent the rest. Pieces lost on the way
// come well within it, however lossy the path, and nothing forged reaches
// a link; a shorter wait would only end honest links on a lossy path.
bool EnetTransport::stalled(Link& link, uint32_t now)
{
    auto* peer = link.peer;
    bool stuck = false;
    for (int c = 0; c < gameChannels && static_cast<size_t>(c) < peer->channelCount; ++c) {
        ENetList& held = peer->channels[c].incomingReliableCommands;
        Link::Progress& seen = link.progress[c];
        if (enet_list_empty(&held)) {
            seen.held = false;
            continue;
        }
        const auto* oldest = reinterpret_cast<const ENetIncomingCommand*>(enet_list_front(&held));
        if (!seen.held || seen.sequence != oldest->reliableSequenceNumber || seen.missing != oldest->fragmentsRemaining)
            seen = {true, oldest->reliableSequenceNumber, oldest->fragmentsRemaining, now};
        else if (now - seen.since > config_.timeoutMs)
            stuck = true;
    }
    return stuck;
}

void EnetTransport::loseStuckLinks()
{
    const uint32_t now = enet_time_get();
    std::vector<std::pair<Link*, std::atomic<uint64_t>*>> stuck;
    for (auto& [peer, link] : links_) {
        if (link->closing)
            continue;
        if (link->overfull)
            stuck.emplace_back(link.get(), &overfull_);
        else if (link->proven && stalled(*link, now))
            stuck.emplace_back(link.get(), &stalled_);
    }
    for (auto [link, count] : stuck) {
        loseLink(*link);
        ++*count;
    }
}

void EnetTransport::sweepGone()
{
    std::vector<void*> gone;
    gone.swap(gone_);
    for (void* peer : gone)
        linkGone(peer);
}

void EnetTransport::endSession(PeerId peer)
{
    std::lock_guard lock(mutex_);
    connected_.erase(peer);
    // A later connection is a new session, to be accepted again, and what
    // this one sent unaccepted does not pass into it.
    accepted_.erase(peer);
    requested_.erase(peer);
    auto inbox = inboxes_.find(peer);
    if (inbox != inboxes_.end()) {
        for (const Held& h : inbox->second.held)
            forget(inbox->second, h.packet.bytes.size());
        inbox->second.held.clear();
    }
}

void EnetTransport::linkGone(void* peer)
{
    auto found = links_.find(peer);
    if (found == links_.end())
        return;
    Link& link = *found->second;
    if (link.outgoing && !link.proven) {
        connecting_.erase(link.dialled);
        waiting_.erase(link.dialled); // nobody there to take them
    }
    auto current = provenLinks_.find(link.id);
    if (link.proven && current != provenLinks_.end() && current->second == &link) {
        provenLinks_.erase(current);
        endSession(link.id);
        if (!link.closing) {
            // Ended by the peer or by its silence: dial again at once, and
            // the peer takes the new link over from any it still holds.
            ++lost_;
            const PeerId id = link.id;
            renewing_.insert(id);
            links_.erase(found);
            dial(id);
            return;
        }
    }
    links_.erase(found);
}

void EnetTransport::learnListedSources()
{
    std::vector<std::pair<std::string, uint16_t>> addresses;
    {
        std::lock_guard lock(mutex_);
        if (listedVersion_ == listVersion_)
            return;
        listedVersion_ = listVersion_;
        for (const std::vector<Friend>* list : {&config_.friends, &invited_})
            for (const Friend& f : *list)
                addresses.emplace_back(f.host, f.port);
    }
    listedSources_.clear();
    for (const auto& [name, port] : addresses) {
        ENetAddress address{};
        if (enet_address_set_host(&address, name.c_str()) == 0)
            listedSources_.insert({address.host, port});
    }
}

bool EnetTransport::isListedSource(uint32_t address, uint16_t port) const
{
    return listedSources_.count({address, port}) != 0;
}

void EnetTransport::reclaimHalfOpen()
{
    auto* host = static_cast<ENetHost*>(host_);
    const uint32_t now = enet_time_get();
    for (size_t i = 0; i < host->peerCount; ++i) {
        ENetPeer* peer = &host->peers[i];
        // An attempt ENet has answered, waiting for the dialler's word that
        // the answer arrived, that no handshake tagged; one a handshake
        // tagged is a link, held to the handshake's time (dropUnproven).
        const bool halfOpen = peer->state == ENET_PEER_STATE_ACKNOWLEDGING_CONNECT && links_.count(peer) == 0;
        if (!halfOpen) {
            halfOpen_.erase(peer);
            continue;
        }
        auto [entry, fresh] = halfOpen_.try_emplace(peer, HalfOpen{peer->connectID, now});
        if (!fresh && entry->second.connectId != peer->connectID)
            entry->second = {peer->connectID, now};
        if (now - entry->second.since > config_.halfOpenMs) {
            enet_peer_reset(peer);
            halfOpen_.erase(entry);
            ++reclaimed_;
        }
    }
}

} // namespace platform::online
