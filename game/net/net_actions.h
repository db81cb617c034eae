#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zarn {

class Game;
class InputDriver;

// A developer setting for trying two games against each other on one
// machine, from the environment:
//   DRAVENMOOR_NET=<frames>:<action>,...
//       the actions in order, each the given number of frames after the one
//       before it was done (the first counted from the first frame): a slow
//       machine reaches any frame before a friend's packets arrive, so what
//       needs the friend waits for it, not for a frame. The multiplayer
//       screen's own calls for the first friend of Save/friends.txt:
//       "invite" (the host invites it), "join" (from then on, whenever its
//       invitation is held and the client is not on its host, the client
//       joins it; done once it plays there), "leave" (no more joins; done
//       once back on the own host); "dummy" puts a foe (a bush) on the
//       own host three blocks east of the player; "strike" hits the nearest
//       other creature within 32 blocks once, as the player's own hit (its
//       host checks it like any other), done once there is one and, while
//       joins are wanted, the client plays on the friend's host; "say:<text>"
//       types Return, the text (lower-case letters, digits, spaces) and
//       Return, as the player would in the chat box, once joins wanted are
//       met the same way; "close" closes the window as its player would.
//   DRAVENMOOR_REPORT_ACTIONS=1
//       also writes, each time it changes, "remote <id> position <x> <y> <z>"
//       for every other player in the world, "creature <id> life <n>" for
//       every other creature within 64 blocks, "host <id>" for the host the
//       client plays on, and "chat <text>" for every chat-box line.
class NetActions {
public:
    enum class Kind { invite, join, leave, dummy, strike, say, close };
    struct Entry {
        uint32_t frames = 0; // after the entry before it was done
        Kind kind = Kind::invite;
        std::string text;    // say's
        bool operator==(const Entry&) const = default;
    };

    // Reads the environment.
    NetActions();
    NetActions(std::vector<Entry> entries, bool report) : entries(std::move(entries)), report(report) {}

    // "30:invite,200:join,1:say:hi"; entries that do not read are left out.
    static std::vector<Entry> parse(const std::string& text);

    // After the frame's update, on the main thread; typed lines go to the
    // input's injected keys. True when the window is to close.
    bool step(Game& game, uint32_t frame, InputDriver& input);

private:
    // Whether the entry is done (or can never be, and is passed over).
    bool act(Game& game, const Entry& entry, uint32_t frame, InputDriver& input);
    // Whether the client is where the joins wanted would have it.
    bool onWantedHost(const Game& game) const;
    // The peaceful creature beside the player; false while there is no
    // player yet.
    bool placeDummy(Game& game);
    // The player's hit on the nearest other creature; false when there is
    // none near.
    bool strike(Game& game);
    void reportChanges(Game& game);

    std::vector<Entry> entries;
    size_t next = 0;            // the first entry not yet done
    uint32_t lastDoneFrame = 0; // the frame the entry before it was done
    bool report = false;
    bool joinWanted = false;
    std::map<int64_t, std::string> reported;
    std::optional<uint64_t> reportedHost;
    // The chat-box lines heard since the last report; shared with the
    // game's listener, which may outlive these actions.
    std::shared_ptr<std::vector<std::u16string>> heardChat;
};

} // namespace zarn
