#include "game/frontend/front_end_rules.h"
#include "game/game.h"
#include "platform/online/peer_transport.h"

#include <algorithm>

namespace zarn {

void PeerRequestCallback::registerFor(Game& game)
{
    owner = &game;
    if (game.setup.peers)
        game.setup.peers->setSessionRequestHandler([&game](platform::PeerId peer) { game.onP2PSessionRequest(peer); });
}

void PeerRequestCallback::unregister()
{
    if (owner && owner->setup.peers)
        owner->setup.peers->setSessionRequestHandler({});
    owner = nullptr;
}

// Touches nothing of the game but the peer services: it runs on the thread
// that runs their callbacks.
void Game::onP2PSessionRequest(uint64_t requester)
{
    platform::PeerTransport* peers = setup.peers;
    if (!peers)
        return;
    const int count = std::max(peers->friendCount(), 0);
    for (int i = 0; i < count; ++i) {
        const uint64_t id = peers->friendByIndex(i);
        if (isValidPeerId(id) && id == requester)
            peers->acceptSession(requester);
    }
}

void Game::refreshFriendList()
{
    friendList.clear();
    const platform::PeerTransport* peers = setup.peers;
    if (!peers)
        return;
    const int count = std::max(peers->friendCount(), 0);
    for (int i = 0; i < count; ++i) {
        const uint64_t id = peers->friendByIndex(i);
        if (!isValidPeerId(id))
            continue;
        const std::string name = peers->personaName(id);
        std::u16string wide;
        for (char c : name)
            wide += char16_t(uint8_t(c));
        friendList.push_back({id, wide});
    }
}

} // namespace zarn
