#pragma once

#include <cstdint>
#include <ostream>
#include <string>

namespace platform::online {
class Identity;
}

namespace zarn {

// The line a friend adds to their Save/friends.txt to reach this player:
// "<public key> <address> <UDP port> <name>". The key is worked out from
// the identity: the identity file itself holds the secret it is made from,
// which must never be handed to anyone.
std::string friendLine(const platform::online::Identity& identity, const std::string& address, uint16_t port);

// This machine's first IPv4 address other than the loopback (the one a
// friend on the same network reaches); empty when it has none.
std::string localAddress();

// `dravenmoor --print-friend-line`: opens (or, on a first start, makes) the
// identity in the save folder and writes the player's own line to out,
// with a note on the address to err; the process's exit code.
int printFriendLine(const std::string& folder, uint16_t port, std::ostream& out, std::ostream& err);

} // namespace zarn
