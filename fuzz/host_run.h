#pragma once

#include "fuzz/host_promises.h"
#include "fuzz/peer_program.h"
#include "net/host.h"
#include "platform/online/memory_transport.h"

#include <memory>
#include <vector>

// A host with two friends and a stranger who may reach it, and the local
// client's queue, fed the messages of a peer program (senders 0 and 1 the
// friends, 2 the stranger, 3 the local client) and ticked after each
// message that asks for it and once at the end.
namespace fuzz {

inline void runHost(const uint8_t* data, size_t size, bool compressing)
{
    constexpr platform::PeerId hostPeer = 1000;
    constexpr platform::PeerId senderPeers[] = {2001, 2002, 3001};
    platform::MemoryNetwork network;
    auto hostTransport = network.join(hostPeer, "Host");
    hostTransport->setFriends({senderPeers[0], senderPeers[1]});
    std::vector<std::shared_ptr<platform::MemoryTransport>> peers;
    for (platform::PeerId id : senderPeers) {
        peers.push_back(network.join(id, "Peer"));
        hostTransport->acceptSession(id);
    }
    // No save folder: the host's world keeps nothing on disk; no zone thread,
    // so every run is the same.
    zarn::Host host(nullptr, *hostTransport, "/nonexistent-fuzz-folder", false);
    peer_program::play(data, size, compressing, [&](uint8_t who, const zarn::ByteBuffer& message, bool tick) {
        if (who == 3)
            host.enqueueLocalMessage(hostPeer, message);
        else if (message.size() > 0)
            peers[who]->sendPacket(hostPeer, message.data.data(), static_cast<uint32_t>(message.size()),
                                   zarn::clientChannel);
        if (tick)
            host.update(16);
    });
    host.update(16);
    checkHost(host, senderPeers[2]);
}

} // namespace fuzz
