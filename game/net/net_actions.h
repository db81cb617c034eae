#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zarn {

class Game;

// A developer setting for trying two games against each other on one
// machine, from the environment:
//   DRAVENMOOR_NET=<frame>:<action>,...
//       at that frame the multiplayer screen's own call is made for the
//       first friend of Save/friends.txt: "invite" (the host invites it),
//       "join" (from then on, whenever its invitation is held and the client
//       is not on its host, the client joins it), "leave" (no more joins;
//       back to the own host); "dummy" puts a peaceful creature on the own
//       host three blocks east of the player, and "strike" hits the nearest
//       other creature within 32 blocks once, as the player's own hit (its
//       host checks it like any other), as soon as there is one and, while
//       joins are wanted, the client plays on the friend's host.
//   DRAVENMOOR_REPORT_ACTIONS=1
//       also writes, each time it changes, "remote <id> position <x> <y> <z>"
//       for every other player in the world, "creature <id> life <n>" for
//       every other creature within 64 blocks, "host <id>" for the host the
//       client plays on, and "chat <text>" for every chat-box line.
class NetActions {
public:
    enum class Kind { invite, join, leave, dummy, strike };
    struct Entry {
        uint32_t frame = 0;
        Kind kind = Kind::invite;
        bool operator==(const Entry&) const = default;
    };

    // Reads the environment.
    NetActions();
    NetActions(std::vector<Entry> entries, bool report) : entries(std::move(entries)), report(report) {}

    // "30:invite,200:join"; entries that do not read are left out.
    static std::vector<Entry> parse(const std::string& text);

    // After the frame's update, on the main thread.
    void step(Game& game, uint32_t frame);

private:
    void act(Game& game, Kind kind);
    // The player's hit on the nearest other creature; false when there is
    // none near.
    bool strike(Game& game);
    void reportChanges(Game& game);

    std::vector<Entry> entries;
    bool report = false;
    bool joinWanted = false;
    bool strikeWanted = false;
    std::map<int64_t, std::string> reported;
    std::optional<uint64_t> reportedHost;
    // The chat-box lines heard since the last report; shared with the
    // game's listener, which may outlive these actions.
    std::shared_ptr<std::vector<std::u16string>> heardChat;
};

} // namespace zarn
