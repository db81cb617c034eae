#pragma once
#include <cstdint>
#include <string>

namespace zarn {

// One row of the multiplayer screen's friends list.
struct FriendEntry {
    uint64_t steamId = 0; // the friend's peer id on the transport
    std::u16string name;
    bool operator==(const FriendEntry&) const = default;
};

// What the multiplayer screen asks about a friend each frame.
struct FriendFacts {
    bool invitedByUs = false; // our host holds an open invitation for the friend
    bool joined = false;      // the friend is connected to our host
    bool invitesUs = false;   // our client holds an invitation from the friend
    bool ourHost = false;     // our client plays on the friend's host

    bool operator==(const FriendFacts&) const = default;
};

} // namespace zarn
