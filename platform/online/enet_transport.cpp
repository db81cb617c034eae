#include "platform/online/enet_transport.h"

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
    handshake::Nonce ownNonce{};
    std::optional<handshake::Hello> theirHello;
    bool proven = false;
    bool closing = false;
    PeerId id = 0;
    uint32_t openedAt = 0;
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
    host->maximumPacketSize = maxPacketSize;
    host->maximumWaitingData = enetWaitingData;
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
    for (auto& [peer, link] : links_)
        enet_peer_disconnect_now(static_cast<ENetPeer*>(peer), 0);
    enet_host_flush(host);
    enet_host_destroy(host);
    enetDown();
}

const Friend* EnetTransport::knownPeer(PeerId peer) const
{
    for (const Friend& f : config_.friends)
        if (f.id == peer)
            return &f;
    for (const Friend& f : invited_)
        if (f.id == peer)
            return &f;
    return nullptr;
}

void EnetTransport::setFriends(std::vector<Friend> friends)
{
    std::lock_guard lock(mutex_);
    config_.friends = std::move(friends);
}

void EnetTransport::invitePeer(const Friend& peer)
{
    std::lock_guard lock(mutex_);
    Friend entry = peer;
    entry.id = userIdFromPublicKey(peer.publicKey);
    std::erase_if(invited_, [&](const Friend& f) { return f.id == entry.id; });
    invited_.push_back(entry);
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
    // There is no presence service: any friend may be running the game, and
    // an invitation to one who is not simply finds nobody.
    return isFriend(peer);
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

bool EnetTransport::acceptSession(PeerId peer)
{
    std::lock_guard lock(mutex_);
    accepted_.insert(peer);
    auto held = held_.find(peer);
    if (held != held_.end()) {
        for (Held& h : held->second)
            queues_[h.channel].push_back(std::move(h.packet));
        held_.erase(held);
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
    if (queues_[channel].empty())
        return false;
    size = static_cast<uint32_t>(queues_[channel].front().bytes.size());
    return true;
}

bool EnetTransport::readPacket(void* buffer, uint32_t capacity, uint32_t& size, PeerId& sender, int channel)
{
    if (channel < 0 || channel >= gameChannels)
        return false;
    std::lock_guard lock(mutex_);
    if (queues_[channel].empty())
        return false;
    Packet& packet = queues_[channel].front();
    if (packet.bytes.size() > capacity)
        return false;
    std::copy(packet.bytes.begin(), packet.bytes.end(), static_cast<uint8_t*>(buffer));
    size = static_cast<uint32_t>(packet.bytes.size());
    sender = packet.sender;
    auto waiting = waitingBytes_.find(sender);
    if (waiting != waitingBytes_.end()) {
        waiting->second -= std::min(waiting->second, packet.bytes.size());
        if (waiting->second == 0)
            waitingBytes_.erase(waiting);
    }
    queues_[channel].pop_front();
    return true;
}

// ---- The service thread ----------------------------------------------------

void EnetTransport::serviceLoop()
{
    auto* host = static_cast<ENetHost*>(host_);
    while (running_.load()) {
        sendQueued();
        ENetEvent event;
        int result = enet_host_service(host, &event, 1);
        while (result > 0) {
            handleEvent(&event);
            result = enet_host_check_events(host, &event);
        }
        dropUnproven();
    }
}

void EnetTransport::sendQueued()
{
    std::deque<Outgoing> outbox;
    {
        std::lock_guard lock(mutex_);
        outbox.swap(outbox_);
    }
    auto* host = static_cast<ENetHost*>(host_);
    for (Outgoing& out : outbox) {
        const PeerId target = out.target;
        auto link = provenLinks_.find(target);
        if (link != provenLinks_.end()) {
            sendOn(link->second->peer, out.channel, out.bytes.data(), out.bytes.size());
            continue;
        }
        std::deque<Outgoing>& waiting = waiting_[target];
        size_t bytes = out.bytes.size();
        for (const Outgoing& w : waiting)
            bytes += w.bytes.size();
        if (bytes <= maxWaitingBytesPerPeer)
            waiting.push_back(std::move(out));
        if (connecting_.count(target) != 0)
            continue;
        std::optional<Friend> known;
        {
            std::lock_guard lock(mutex_);
            if (const Friend* f = knownPeer(target))
                known = *f;
        }
        ENetAddress address{};
        ENetPeer* peer = nullptr;
        if (known && enet_address_set_host(&address, known->host.c_str()) == 0) {
            address.port = known->port;
            peer = enet_host_connect(host, &address, enetChannelCount, 0);
        }
        if (!peer) {
            waiting_.erase(target);
            continue;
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
}

void EnetTransport::handleEvent(void* raw)
{
    auto& event = *static_cast<ENetEvent*>(raw);
    switch (event.type) {
    case ENET_EVENT_TYPE_CONNECT: {
        std::unique_ptr<Link>& entry = links_[event.peer];
        if (!entry) {
            entry = std::make_unique<Link>();
            entry->peer = event.peer;
            entry->openedAt = enet_time_get();
            enet_peer_timeout(event.peer, 0, config_.timeoutMs, config_.timeoutMs);
        }
        entry->ownNonce = handshake::freshNonce();
        const std::vector<uint8_t> hello = handshake::encodeHello({identity_.publicKey(), entry->ownNonce});
        sendOn(event.peer, handshakeChannel, hello.data(), hello.size());
        break;
    }
    case ENET_EVENT_TYPE_RECEIVE: {
        auto found = links_.find(event.peer);
        // A proven link stays heard while it closes: it still carries what
        // was sent on it before.
        if (found != links_.end() && (found->second->proven || !found->second->closing)) {
            Link& link = *found->second;
            if (event.channelID == handshakeChannel)
                handleHandshake(link, event.packet->data, event.packet->dataLength);
            else if (!link.proven || event.channelID >= gameChannels)
                refuse(link); // nothing before the proof, nothing off our channels
            else
                deliver(link.id, event.channelID, event.packet->data, event.packet->dataLength);
        }
        enet_packet_destroy(event.packet);
        break;
    }
    case ENET_EVENT_TYPE_DISCONNECT: {
        auto found = links_.find(event.peer);
        if (found == links_.end())
            break;
        Link& link = *found->second;
        if (link.outgoing && !link.proven) {
            connecting_.erase(link.dialled);
            waiting_.erase(link.dialled); // nobody there to take them
        }
        auto current = provenLinks_.find(link.id);
        if (link.proven && current != provenLinks_.end() && current->second == &link) {
            Link* spare = nullptr;
            for (auto& [other, entry] : links_)
                if (entry.get() != &link && entry->proven && !entry->closing && entry->id == link.id)
                    spare = entry.get();
            if (spare) {
                current->second = spare;
                links_.erase(found);
                break;
            }
            provenLinks_.erase(current);
            std::lock_guard lock(mutex_);
            connected_.erase(link.id);
            // A later connection is a new session, to be accepted again.
            accepted_.erase(link.id);
            requested_.erase(link.id);
        }
        links_.erase(found);
        break;
    }
    default:
        break;
    }
}

void EnetTransport::handleHandshake(Link& link, const uint8_t* data, size_t size)
{
    if (!link.theirHello) {
        const std::optional<handshake::Hello> hello = handshake::decodeHello(data, size);
        if (!hello) {
            refuse(link);
            return;
        }
        const PeerId id = userIdFromPublicKey(hello->key);
        bool known = false;
        {
            std::lock_guard lock(mutex_);
            const Friend* f = knownPeer(id);
            // The whole key, not the id alone: ids are short enough to collide.
            known = f && f->publicKey == hello->key;
        }
        if (id == localId_ || !known || (link.outgoing && id != link.dialled)) {
            refuse(link);
            return;
        }
        link.theirHello = hello;
        link.id = id;
        const Signature proof = handshake::prove(identity_, hello->nonce, hello->key);
        const std::vector<uint8_t> bytes = handshake::encodeProof(proof);
        sendOn(link.peer, handshakeChannel, bytes.data(), bytes.size());
        return;
    }
    const std::optional<Signature> proof = handshake::decodeProof(data, size);
    if (link.proven || !proof
        || !handshake::verifyProof(*proof, link.ownNonce, link.theirHello->key, identity_.publicKey())) {
        refuse(link);
        return;
    }
    link.proven = true;
    proven(link);
}

void EnetTransport::proven(Link& link)
{
    if (link.outgoing)
        connecting_.erase(link.dialled);
    auto current = provenLinks_.find(link.id);
    if (current != provenLinks_.end() && current->second != &link) {
        // Both sides dialled at once. The first proven link stays the one
        // this side sends on, so what it sends keeps its order; the other
        // is heard as well, as the peer may send on it, and takes over if
        // the first one ends.
        return;
    }
    provenLinks_[link.id] = &link;
    {
        std::lock_guard lock(mutex_);
        connected_.insert(link.id);
        if (accepted_.count(link.id) == 0 && requested_.insert(link.id).second)
            requests_.push_back(link.id);
    }
    auto waiting = waiting_.find(link.id);
    if (waiting != waiting_.end()) {
        for (const Outgoing& out : waiting->second)
            sendOn(link.peer, out.channel, out.bytes.data(), out.bytes.size());
        waiting_.erase(waiting);
    }
}

void EnetTransport::deliver(PeerId sender, int channel, const uint8_t* data, size_t size)
{
    bool flooding = false;
    {
        std::lock_guard lock(mutex_);
        size_t& waiting = waitingBytes_[sender];
        if (waiting + size > maxWaitingBytesPerPeer) {
            flooding = true;
        } else {
            waiting += size;
            Packet packet{sender, std::vector<uint8_t>(data, data + size)};
            if (accepted_.count(sender) != 0)
                queues_[channel].push_back(std::move(packet));
            else
                held_[sender].push_back({channel, std::move(packet)});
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
    for (auto& [peer, link] : links_)
        if (!link->proven && !link->closing && now - link->openedAt > config_.handshakeMs)
            refuse(*link);
}

} // namespace platform::online
