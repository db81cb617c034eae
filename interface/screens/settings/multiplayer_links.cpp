#include "game/frontend/front_end_rules.h"
#include "game/game.h"
#include "world/world.h"
#include "interface/screens/settings/multiplayer_widget.h"
#include "platform/online/identity.h"
#include "platform/text/utf16.h"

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
            entries.push_back({entry.id, platform::text::utf16FromUtf8(entry.name)});
    return entries;
}

FriendFacts Game::friendFacts(uint64_t id) const
{
    // The host's sets change on the host thread and its queries take the
    // host's lock; the client's change only on this thread.
    Host& ownHost = const_cast<Host&>(host);
    FriendFacts facts;
    facts.invitedByUs = ownHost.isInvited(id);
    facts.joined = ownHost.hasConnection(id);
    facts.invitesUs = client.isInvitedBy(id);
    facts.ourHost = client.isHost(id);
    return facts;
}

bool Game::friendPlaysThisGame(uint64_t id) const
{
    // Asked every frame the screen shows: the first question about a friend
    // sends its game a handshake, and the row lights up once it answers.
    return !setup.peers || setup.peers->isPlayingThisGame(id);
}

void Game::inviteFriend(uint64_t id)
{
    host.invite(id);
}

void Game::kickFriend(uint64_t id)
{
    host.kick(id);
}

// The client and the game's world belong to the frame: both are changed
// under the world's lock.
void Game::joinFriend(uint64_t id)
{
    std::lock_guard guard(world->mainMutex());
    client.join(id);
    playingElsewhere = client.isConnectedElsewhere();
}

void Game::returnToOwnHost()
{
    std::lock_guard guard(world->mainMutex());
    client.joinOwnHost();
    playingElsewhere = client.isConnectedElsewhere();
}

} // namespace zarn
