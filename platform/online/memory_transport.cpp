/*
 * Passes packets between peers of one process through the endpoint table of a shared
 * MemoryNetwork. A transport keeps only its id, its handler and a plain reference to the network,
 * so the network must outlive it, and calls that touch an endpoint lock the network's mutex and
 * look the endpoint up afresh. A sent packet goes straight to the receiver's queue if the receiver
 * has accepted the sender; otherwise it is held, and the first one held raises a session request.
 * runCallbacks hands requests to the handler, and acceptSession moves held packets to the queues
 * that readPacket empties.
 */
#include "platform/online/memory_transport.h"

#include <cstring>
#include <iterator>

namespace platform {

std::shared_ptr<MemoryTransport> MemoryNetwork::join(PeerId id, const std::string& name)
{
    {
        std::lock_guard lock(mutex_);
        Endpoint& endpoint = endpoints_[id];
        // Joining again under a present id wipes its friends, accepted peers and waiting packets;
        // a transport made earlier for that id then works on the fresh endpoint.
        endpoint = Endpoint{};
        endpoint.name = name;
    }
    return std::make_shared<MemoryTransport>(*this, id);
}

void MemoryNetwork::drop(PeerId id)
{
    std::lock_guard lock(mutex_);
    // Packets this peer already delivered to others stay in their queues, since only its own
    // endpoint goes.
    endpoints_.erase(id);
}

MemoryTransport::MemoryTransport(MemoryNetwork& network, PeerId id) : network_(network), id_(id) {}

MemoryNetwork::Endpoint* MemoryTransport::self()
{
    // The pointer must not be kept past the lock: a drop from another thread may erase the
    // endpoint.
    auto found = network_.endpoints_.find(id_);
    return found == network_.endpoints_.end() ? nullptr : &found->second;
}

const MemoryNetwork::Endpoint* MemoryTransport::self() const
{
    auto found = network_.endpoints_.find(id_);
    return found == network_.endpoints_.end() ? nullptr : &found->second;
}

void MemoryTransport::setFriends(const std::vector<PeerId>& friends)
{
    // The set sorts the ids and removes duplicates: {7, 3, 7} becomes friend 0 = 3 and friend 1 =
    // 7.
    std::lock_guard lock(network_.mutex_);
    if (MemoryNetwork::Endpoint* me = self())
        me->friends = std::set<PeerId>(friends.begin(), friends.end());
}

void MemoryTransport::setPlayingThisGame(bool playing)
{
    std::lock_guard lock(network_.mutex_);
    if (MemoryNetwork::Endpoint* me = self())
        me->playing = playing;
}

int MemoryTransport::friendCount() const
{
    std::lock_guard lock(network_.mutex_);
    const MemoryNetwork::Endpoint* me = self();
    return me ? static_cast<int>(me->friends.size()) : 0;
}

PeerId MemoryTransport::friendByIndex(int index) const
{
    std::lock_guard lock(network_.mutex_);
    const MemoryNetwork::Endpoint* me = self();
    // The list may shrink between friendCount and this call, so a stale index yields 0, the id
    // that names nobody.
    if (!me || index < 0 || index >= static_cast<int>(me->friends.size()))
        return 0;
    return *std::next(me->friends.begin(), index);
}

std::string MemoryTransport::personaName(PeerId peer) const
{
    std::lock_guard lock(network_.mutex_);
    auto found = network_.endpoints_.find(peer);
    return found == network_.endpoints_.end() ? std::string() : found->second.name;
}

bool MemoryTransport::isPlayingThisGame(PeerId peer) const
{
    std::lock_guard lock(network_.mutex_);
    auto found = network_.endpoints_.find(peer);
    return found != network_.endpoints_.end() && found->second.playing;
}

void MemoryTransport::setSessionRequestHandler(std::function<void(PeerId)> handler)
{
    std::lock_guard lock(handlerMutex_);
    handler_ = std::move(handler);
}

void MemoryTransport::runCallbacks()
{
    // Swapping takes the whole batch under the lock; requests raised while the handler runs wait
    // for the next call.
    std::deque<PeerId> requests;
    {
        std::lock_guard lock(network_.mutex_);
        if (MemoryNetwork::Endpoint* me = self())
            requests.swap(me->sessionRequests);
    }
    // The handler may call back into the transport: no network lock here.
    std::lock_guard lock(handlerMutex_);
    // handlerMutex_ stays locked during these calls, so the handler must not call
    // setSessionRequestHandler or runCallbacks on this transport. It may call acceptSession, which
    // takes only the network's mutex.
    for (PeerId peer : requests)
        if (handler_)
            handler_(peer);
}

bool MemoryTransport::acceptSession(PeerId peer)
{
    std::lock_guard lock(network_.mutex_);
    MemoryNetwork::Endpoint* me = self();
    if (!me)
        return false;
    // Accepting before anything has arrived is allowed: the peer's later packets then skip the
    // held list.
    me->accepted.insert(peer);
    auto held = me->held.find(peer);
    if (held != me->held.end()) {
        // Held packets of both channels share one list, so walking it front to back keeps the
        // arrival order within each channel.
        for (MemoryNetwork::Held& h : held->second)
            me->queues[h.channel].push_back(std::move(h.packet));
        me->held.erase(held);
    }
    return true;
}

bool MemoryTransport::sendPacket(PeerId target, const void* data, uint32_t size, int channel)
{
    if (channel < 0 || channel >= MemoryNetwork::channelCount || size == 0
        || size > MemoryNetwork::maxPacketSize || data == nullptr)
        return false;
    std::lock_guard lock(network_.mutex_);
    MemoryNetwork::Endpoint* me = self();
    auto found = network_.endpoints_.find(target);
    if (!me || found == network_.endpoints_.end())
        return false;
    // Sending to a peer opens our side of the session with it.
    me->accepted.insert(target);
    // For a packet to oneself this is the same endpoint as me, just marked as accepting itself, so
    // the packet goes straight to the queue.
    MemoryNetwork::Endpoint& to = found->second;
    const auto* bytes = static_cast<const uint8_t*>(data);
    // The bytes are copied, so the caller may reuse its buffer on return.
    MemoryNetwork::Packet packet{id_, std::vector<uint8_t>(bytes, bytes + size)};
    if (to.accepted.count(id_)) {
        to.queues[channel].push_back(std::move(packet));
    } else {
        std::vector<MemoryNetwork::Held>& held = to.held[id_];
        // Only the packet that starts the list raises a request: three packets before acceptance
        // give one request and three held entries.
        if (held.empty())
            to.sessionRequests.push_back(id_);
        held.push_back({channel, std::move(packet)});
    }
    return true;
}

bool MemoryTransport::isPacketAvailable(uint32_t& size, int channel)
{
    if (channel < 0 || channel >= MemoryNetwork::channelCount)
        return false;
    std::lock_guard lock(network_.mutex_);
    MemoryNetwork::Endpoint* me = self();
    if (!me || me->queues[channel].empty())
        return false;
    size = static_cast<uint32_t>(me->queues[channel].front().bytes.size());
    return true;
}

bool MemoryTransport::readPacket(void* buffer, uint32_t capacity, uint32_t& size, PeerId& sender,
                                 int channel)
{
    if (channel < 0 || channel >= MemoryNetwork::channelCount)
        return false;
    std::lock_guard lock(network_.mutex_);
    MemoryNetwork::Endpoint* me = self();
    if (!me || me->queues[channel].empty())
        return false;
    MemoryNetwork::Packet& packet = me->queues[channel].front();
    // A packet that does not fit stays at the front and keeps later ones on its channel waiting;
    // isPacketAvailable tells the capacity needed.
    if (packet.bytes.size() > capacity)
        return false;
    std::memcpy(buffer, packet.bytes.data(), packet.bytes.size());
    size = static_cast<uint32_t>(packet.bytes.size());
    sender = packet.sender;
    // Popped last, because packet refers into the queue.
    me->queues[channel].pop_front();
    return true;
}

} // namespace platform
