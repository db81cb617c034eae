/*
 * Keeps three sets of peer ids and one current host, all read and changed under a single lock.
 * factsFor takes that lock once, so its four answers belong to the same moment.
 */
#include "interface/screens/settings/friend_links.h"

namespace zarn {

FriendFacts FriendLinks::factsFor(uint64_t id) const
{
    std::lock_guard guard(lock);
    // A currentHost of 0 means our own host, so id 0 never counts as ourHost.
    return {invitations.count(id) != 0, connections.count(id) != 0, invitationsToUs.count(id) != 0,
            currentHost != 0 && currentHost == id};
}

void FriendLinks::invite(uint64_t id)
{
    std::lock_guard guard(lock);
    invitations.insert(id);
}

void FriendLinks::kick(uint64_t id)
{
    std::lock_guard guard(lock);
    invitations.erase(id);
    connections.erase(id);
}

void FriendLinks::connect(uint64_t id)
{
    std::lock_guard guard(lock);
    connections.insert(id);
}

void FriendLinks::receiveInvitation(uint64_t id)
{
    std::lock_guard guard(lock);
    invitationsToUs.insert(id);
}

void FriendLinks::join(uint64_t hostId)
{
    std::lock_guard guard(lock);
    currentHost = hostId;
}

void FriendLinks::joinOwnHost()
{
    std::lock_guard guard(lock);
    currentHost = 0;
}

} // namespace zarn
