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

// Runs on the thread that runs the peer services' callbacks: it touches the
// peer services, and the host and client only where they take that.
void Game::onP2PSessionRequest(uint64_t requester)
{
    platform::PeerTransport* peers = setup.peers;
    if (!peers)
        return;
    const int count = std::max(peers->friendCount(), 0);
    bool accepted = false;
    for (int i = 0; i < count; ++i) {
        const uint64_t id = peers->friendByIndex(i);
        if (isValidPeerId(id) && id == requester) {
            peers->acceptSession(requester);
            accepted = true;
        }
    }
    if (accepted)
        sessionRenewed(requester);
}

// A friend already playing with us asks for a session again when the link
// with it was lost and made again: what either side sent on the lost link
// may be gone, and each side sends its whole state again.
void Game::sessionRenewed(uint64_t peer)
{
    client.peerSessionRenewed(peer);
    ScopedLock lock(host.connectionsLock);
    const auto connection = host.connections.find(peer);
    if (connection != host.connections.end() && connection->second)
        connection->second->lastSent.clear();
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
