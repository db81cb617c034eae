#pragma once

#include "platform/online/peer_transport.h"

#include <memory>

namespace platform {
class MemoryNetwork;
class MemoryTransport;
}
namespace platform::online {
class Identity;
}

namespace zarn {

// The peer transport the game's host and client speak through: the one the
// process made (UDP between players) when there is one, else a network of
// this game alone, so that the player still plays through its own host.
class GamePeers {
public:
    // The id of a game without an identity.
    static constexpr platform::PeerId soloId = 0x0110000100000001ull;

    GamePeers(platform::PeerTransport* given, const platform::online::Identity* identity);
    ~GamePeers();
    GamePeers(const GamePeers&) = delete;
    GamePeers& operator=(const GamePeers&) = delete;

    platform::PeerTransport& transport() { return *transport_; }
    // Whether the transport is the game's own, reaching no one.
    bool isSolo() const { return own_ != nullptr; }

private:
    std::unique_ptr<platform::MemoryNetwork> network_;
    std::shared_ptr<platform::MemoryTransport> own_;
    platform::PeerTransport* transport_ = nullptr;
};

} // namespace zarn
