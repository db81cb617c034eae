#pragma once
#include <cstdint>
#include <mutex>
#include <set>
#include <string>

namespace zarn {

// One row of the multiplayer screen's friends list.
struct FriendEntry {
    uint64_t steamId = 0;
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

// The host's invitations and connections and the client's invitations and
// current host, as the multiplayer screen reads and changes them. The host
// thread changes them while the main thread draws, so every read and write
// takes the one lock and a reader sees each friend's facts whole.
class FriendLinks {
public:
    FriendFacts factsFor(uint64_t id) const;
    void invite(uint64_t id);
    // Withdraws the invitation and drops the connection.
    void kick(uint64_t id);
    void connect(uint64_t id);
    void receiveInvitation(uint64_t id);
    void join(uint64_t hostId);
    void joinOwnHost();

private:
    mutable std::mutex lock;
    std::set<uint64_t> invitations;      // guarded by lock
    std::set<uint64_t> connections;      // guarded by lock
    std::set<uint64_t> invitationsToUs;  // guarded by lock
    uint64_t currentHost = 0;            // guarded by lock; 0: our own
};

} // namespace zarn
