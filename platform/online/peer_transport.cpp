/*
 * Answers whether an id is a friend by walking the transport's own friend list.
 */
#include "platform/online/peer_transport.h"

namespace platform {

bool PeerTransport::isFriend(PeerId peer) const
{
    const int n = friendCount();
    for (int i = 0; i < n; ++i)
        if (friendByIndex(i) == peer)
            return true;
    return false;
}

} // namespace platform
