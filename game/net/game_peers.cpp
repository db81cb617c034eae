#include "game/net/game_peers.h"

#include "platform/online/identity.h"
#include "platform/online/memory_transport.h"

namespace zarn {

GamePeers::GamePeers(platform::PeerTransport* given, const platform::online::Identity* identity)
    : transport_(given)
{
    if (transport_)
        return;
    // The player keeps its own id, so its saves know it as on any network.
    const platform::PeerId id = identity ? identity->userId() : soloId;
    network_ = std::make_unique<platform::MemoryNetwork>();
    own_ = network_->join(id, identity ? identity->personaName() : "Player");
    transport_ = own_.get();
}

GamePeers::~GamePeers() = default;

} // namespace zarn
