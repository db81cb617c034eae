#include "game/frontend/front_end_rules.h"
#include "game/game.h"
#include "interface/screens/settings/multiplayer_widget.h"
#include "platform/online/identity.h"
#include "platform/window/event_translation.h"

namespace zarn {

std::vector<FriendEntry> Game::friendEntries() const
{
    // The peer services' list, refreshed as the screen opens, when there
    // are peer services; else the identity's own.
    if (setup.peers)
        return friendList;
    std::vector<FriendEntry> entries;
    if (!setup.identity)
        return entries;
    for (const platform::online::Friend& entry : setup.identity->friends())
        if (isValidPeerId(entry.id))
            entries.push_back({entry.id, platform::window::utf16FromUtf8(entry.name)});
    return entries;
}

FriendFacts Game::friendFacts(uint64_t id) const
{
    return friendLinks.factsFor(id);
}

bool Game::friendPlaysThisGame(uint64_t) const
{
    return true;
}

void Game::inviteFriend(uint64_t id)
{
    friendLinks.invite(id);
}

void Game::kickFriend(uint64_t id)
{
    friendLinks.kick(id);
}

void Game::joinFriend(uint64_t id)
{
    friendLinks.join(id);
}

void Game::returnToOwnHost()
{
    friendLinks.joinOwnHost();
}

} // namespace zarn
