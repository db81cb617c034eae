#pragma once

namespace zarn {

class Game;

// The registration for peers' requests to connect: while registered, the
// game's peer services hand every request to Game::onP2PSessionRequest.
class PeerRequestCallback {
public:
    ~PeerRequestCallback() { unregister(); }
    void registerFor(Game& game);
    void unregister();
    bool isRegistered() const { return owner != nullptr; }

private:
    Game* owner = nullptr;
};

} // namespace zarn
