#include "game/frontend/front_end_rules.h"
#include "game/game.h"
#include "platform/online/peer_transport.h"
#include "platform/text/utf16.h"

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
        // The peer services name players in UTF-8.
        friendList.push_back({id, platform::text::utf16FromUtf8(peers->personaName(id))});
    }
}

} // namespace zarn
