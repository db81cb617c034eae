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

constexpr int enetChannelCount = 3;
// Room for several large messages in flight from one peer at once.
constexpr size_t enetWaitingData = size_t{4} << 20;

// The transport whose service thread this is: ENet's datagram hook has no
// room for a pointer of ours.
thread_local EnetTransport* servicing = nullptr;

bool sendOn(ENetPeer* peer, int channel, const uint8_t* data, size_t size)
{
    ENetPacket* packet = enet_packet_create(data, size, ENET_PACKET_FLAG_RELIABLE);
    if (!packet)
        return false;
    if (enet_peer_send(peer, static_cast<enet_uint8>(channel), packet) < 0) {
        enet_packet_destroy(packet);
        return false;
    }
    return true;
}

} // namespace

struct EnetTransport::Link {
    ENetPeer* peer = nullptr;
    bool outgoing = false;
    PeerId dialled = 0; // the peer an outgoing link was opened to
    std::unique_ptr<handshake::Ephemeral> ephemeral; // until the session keys are made
    handshake::Hello ownHello{};
    std::optional<handshake::Hello> theirHello;
    std::vector<uint8_t> transcript;
    std::unique_ptr<SealedLink> sealed; // from their hello on
    std::unique_ptr<DatagramTag> datagrams; // likewise
    bool tagging = false; // what we send is tagged: the peer holds the keys
    bool tagged = false;  // what the peer sends is: nothing untagged is taken
    bool proven = false;
    bool closing = false;
    // Another proven link with the peer took over: still heard, never sent on.
    bool superseded = false;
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

    handshake::Role role() const { return outgoing ? handshake::Role::dialler : handshake::Role::listener; }
    handshake::Role theirRole() const
    {
        return outgoing ? handshake::Role::listener : handshake::Role::dialler;
    }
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
    if (host->receivedDataLength < 2)
        return false;
    const unsigned header = unsigned{host->receivedData[0]} << 8 | host->receivedData[1];
    const unsigned peerId = header & ~unsigned{ENET_PROTOCOL_HEADER_FLAG_MASK | ENET_PROTOCOL_HEADER_SESSION_MASK};
    // Only a connection attempt names no slot; ENet checks that anything
    // naming one comes from that slot's address.
    if (peerId != ENET_PROTOCOL_MAXIMUM_PEER_ID)
        return peerId < host->peerCount && authentic(&host->peers[peerId])
               && !dropsUnmatchedAnswer(&host->peers[peerId]);
    if (!enet_frames::keepsOffChannelsBelow(host->receivedData, host->receivedDataLength, gameChannels)) {
        ++droppedDatagrams_;
        return false;
    }
    const ENetAddress from = host->receivedAddress;
    if (isListedSource(from.host, from.port))
        return admitListed(from.host, from.port);
    size_t fromSource = 0;
    size_t strangers = 0;
    for (size_t i = 0; i < host->peerCount; ++i) {
        ENetPeer* peer = &host->peers[i];
        if (peer->state == ENET_PEER_STATE_DISCONNECTED)
            continue;
        // Our own dials are not strangers' attempts.
        auto link = links_.find(peer);
        if (link != links_.end() && (link->second->proven || link->second->outgoing))
            continue;
        const bool peerListed = isListedSource(peer->address.host, peer->address.port);
        if (!peerListed)
            ++strangers;
        if (!peerListed && peer->address.host == from.host)
            ++fromSource;
    }
    if (gate_.admit({from.host, from.port}, enet_time_get(), fromSource, strangers))
        return true;
    ++attemptsRefused_;
    return false;
}

bool EnetTransport::authentic(void* raw)
{
    auto* host = static_cast<ENetHost*>(host_);
    auto* peer = static_cast<ENetPeer*>(raw);
    const auto found = links_.find(peer);
    Link* link = found == links_.end() ? nullptr : found->second.get();
    if (link && link->datagrams) {
        const ENetAddress& from = host->receivedAddress;
        const bool fromPeer = from.host == peer->address.host && from.port == peer->address.port;
        if (fromPeer && link->datagrams->verify(host->receivedData, host->receivedDataLength)) {
            host->receivedDataLength -= DatagramTag::trailerSize;
            // Only the peer could make the tag, so it holds the keys.
            link->tagged = true;
            link->tagging = true;
            return true;
        }
        if (link->tagged) {
            ++droppedDatagrams_;
            return false;
        }
    }
    // Untagged, from before both ends held the keys: the handshake and
    // ENet's own commands, never the game's channels.
    if (!enet_frames::keepsOffChannelsBelow(host->receivedData, host->receivedDataLength, gameChannels)) {
        ++droppedDatagrams_;
        return false;
    }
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
        if (found == links_.end() || !found->second->tagging)
            return 0;
        found->second->datagrams->sign(datagram, size);
        ++tagged_;
        return DatagramTag::trailerSize;
    }
    return 0;
}

bool EnetTransport::admitListed(uint32_t address, uint16_t port)
{
    // Anyone may send attempts under a listed address and port, so nothing
    // they can fill may keep that peer out: no count of attempts a second,
    // and a new attempt takes the place of the oldest one still waiting for
    // the dialler's word that our answer came. The dialler there answers at
    // once; what a spoofer dialled never answers. Links that did answer and
    // are proving themselves are the peer's own, or someone's who sees its
    // traffic, and are bounded as before.
    auto* host = static_cast<ENetHost*>(host_);
    const uint32_t now = enet_time_get();
    size_t answering = 0;
    size_t waiting = 0;
    ENetPeer* oldest = nullptr;
    uint32_t oldestAge = 0;
    for (size_t i = 0; i < host->peerCount; ++i) {
        ENetPeer* peer = &host->peers[i];
        if (peer->state == ENET_PEER_STATE_DISCONNECTED || peer->address.host != address || peer->address.port != port)
            continue;
        const auto link = links_.find(peer);
        if (link != links_.end()) {
            if (!link->second->proven && !link->second->outgoing)
                ++answering;
            continue;
        }
        if (peer->state != ENET_PEER_STATE_ACKNOWLEDGING_CONNECT)
            continue;
        ++waiting;
        const auto since = halfOpen_.find(peer);
        const uint32_t age = since == halfOpen_.end() ? 0 : now - since->second.since;
        if (!oldest || age > oldestAge) {
            oldest = peer;
            oldestAge = age;
        }
    }
    if (answering >= unprovenPerListed) {
        ++attemptsRefused_;
        return false;
    }
    if (waiting >= unprovenPerListed && oldest) {
        enet_peer_reset(oldest);
        halfOpen_.erase(oldest);
        ++reclaimed_;
    }
    return true;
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
    if (connecting_.count(target) != 0 || provenLinks_.count(target) != 0)
        return;
    // The peer is dialling us and has said who it is: a link of our own now
    // would look to it like one made after losing ours, and take over.
    for (const auto& [peer, link] : links_)
        if (!link->proven && !link->closing && link->id == target)
            return;
    std::optional<Friend> known;
    {
        std::lock_guard lock(mutex_);
        if (const Friend* f = knownPeer(target))
            known = *f;
    }
    auto* host = static_cast<ENetHost*>(host_);
    ENetAddress address{};
    ENetPeer* peer = nullptr;
    if (known && enet_address_set_host(&address, known->host.c_str()) == 0) {
        address.port = known->port;
        peer = enet_host_connect(host, &address, enetChannelCount, 0);
    }
    if (!peer) {
        waiting_.erase(target);
        return;
    }
    enet_peer_timeout(peer, 0, config_.timeoutMs, config_.timeoutMs);
    auto created = std::make_unique<Link>();
    created->peer = peer;
    created->outgoing = true;
    created->dialled = target;
    created->openedAt = enet_time_get();
    links_[peer] = std::move(created);
    connecting_.insert(target);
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
    // An entry that is not our own dial in progress belongs to an earlier
    // connection of this slot, which ENet ended without a word.
    if (found != links_.end() && !(found->second->outgoing && !found->second->proven && !found->second->closing))
        linkGone(peer);
    std::unique_ptr<Link>& entry = links_[peer];
    if (!entry) {
        entry = std::make_unique<Link>();
        entry->peer = peer;
        entry->openedAt = enet_time_get();
        enet_peer_timeout(peer, 0, config_.timeoutMs, config_.timeoutMs);
    }
    entry->ephemeral = std::make_unique<handshake::Ephemeral>();
    entry->ownHello = {identity_.publicKey(), entry->ephemeral->publicKey(), instance_};
    const std::vector<uint8_t> hello = handshake::encodeHello(entry->ownHello);
    sendOn(peer, handshakeChannel, hello.data(), hello.size());
}

void EnetTransport::received(Link& link, int channel, const uint8_t* data, size_t size)
{
    if (channel == handshakeChannel) {
        if (link.proven)
            refuse(link); // the handshake is over
        else if (!link.theirHello)
            handleHello(link, data, size);
        else
            handleProof(link, data, size);
        return;
    }
    if (!link.proven || channel >= gameChannels) {
        refuse(link); // nothing before the proof, nothing off our channels
        return;
    }
    std::vector<uint8_t> plain;
    if (!link.sealed->open(channel, data, size, plain)) {
        ++dropped_;
        return;
    }
    deliver(link.id, channel, std::move(plain));
}

void EnetTransport::handleHello(Link& link, const uint8_t* data, size_t size)
{
    const std::optional<handshake::Hello> hello = handshake::decodeHello(data, size);
    if (!hello || !link.ephemeral) {
        refuse(link);
        return;
    }
    const PeerId id = userIdFromPublicKey(hello->identity);
    bool known = false;
    {
        std::lock_guard lock(mutex_);
        const Friend* f = knownPeer(id);
        // The whole key, not the id alone: ids are short enough to collide.
        known = f && f->publicKey == hello->identity;
    }
    const std::optional<handshake::SessionKeys> keys
        = handshake::sessionKeys(link.role(), *link.ephemeral, hello->ephemeral);
    link.ephemeral.reset();
    if (id == localId_ || !known || (link.outgoing && id != link.dialled) || !keys) {
        refuse(link);
        return;
    }
    link.theirHello = hello;
    link.id = id;
    link.sealed = std::make_unique<SealedLink>(*keys);
    // Made before our proof goes: once the peer has it, it may tag.
    link.datagrams = std::make_unique<DatagramTag>(*keys);
    link.transcript = link.outgoing ? handshake::transcript(link.ownHello, *hello)
                                    : handshake::transcript(*hello, link.ownHello);
    const Signature proof = handshake::prove(identity_, link.transcript, link.role());
    const std::vector<uint8_t> bytes = handshake::encodeProof(proof);
    sendOn(link.peer, handshakeChannel, bytes.data(), bytes.size());
}

void EnetTransport::handleProof(Link& link, const uint8_t* data, size_t size)
{
    const std::optional<Signature> proof = handshake::decodeProof(data, size);
    if (!proof
        || !handshake::verifyProof(*proof, link.transcript, link.theirHello->identity, link.theirRole())) {
        refuse(link);
        return;
    }
    link.proven = true;
    link.provenAt = enet_time_get();
    // The peer sent its proof after making the keys.
    link.tagging = true;
    proven(link);
}

void EnetTransport::proven(Link& link)
{
    if (link.outgoing)
        connecting_.erase(link.dialled);
    auto current = provenLinks_.find(link.id);
    if (current != provenLinks_.end() && current->second != &link) {
        Link& old = *current->second;
        if (old.theirHello->instance != link.theirHello->instance) {
            replaceRestarted(link);
        } else if (static_cast<int32_t>(link.openedAt - old.provenAt) > 0) {
            // The peer dialled while we held a proven link: it dials only
            // when it has none, so ours is dead at its end, and what we send
            // on it is lost. The new link takes over now; the old one is
            // still heard until it runs out, and a new session begins, so
            // that both games send each other their whole state again.
            old.superseded = true;
            endSession(link.id);
            renewing_.insert(link.id);
        } else {
            // Both sides dialled at once. The first proven link stays the
            // one this side sends on, so what it sends keeps its order; the
            // other is heard as well, as the peer may send on it, and takes
            // over if the first one ends.
            return;
        }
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

void EnetTransport::replaceRestarted(Link& link)
{
    // The peer's program started again: its old links are dead, and the
    // session on them is over; waiting for their timeout would keep the
    // peer out for as long.
    std::vector<void*> dead;
    for (auto& [peer, entry] : links_)
        if (entry.get() != &link && entry->proven && entry->id == link.id
            && entry->theirHello->instance != link.theirHello->instance)
            dead.push_back(peer);
    for (void* peer : dead)
        enet_peer_reset(static_cast<ENetPeer*>(peer));
    provenLinks_.erase(link.id);
    for (void* peer : dead)
        links_.erase(peer);
    endSession(link.id);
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
    // As when the peer's word (or a forged one) ends it: ENet forgets the
    // link, and linkGone dials again and begins a new session.
    auto* peer = link.peer;
    enet_peer_reset(peer);
    linkGone(peer);
}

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
        else if (now - seen.since > linkStallMs)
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
        Link* spare = nullptr;
        for (auto& [other, entry] : links_)
            if (entry.get() != &link && entry->proven && !entry->closing && !entry->superseded
                && entry->id == link.id)
                spare = entry.get();
        if (spare) {
            current->second = spare;
        } else {
            provenLinks_.erase(current);
            endSession(link.id);
            if (!link.closing) {
                // Ended by the peer, by silence or by a forged disconnect,
                // which nobody can tell apart: dial again at once, and the
                // peer takes the new link over from the one it holds.
                ++lost_;
                const PeerId id = link.id;
                renewing_.insert(id);
                links_.erase(found);
                dial(id);
                return;
            }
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
        // the answer arrived; our own dials are links already.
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
