#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::online {

using PublicKey = std::array<uint8_t, 32>;
using KeySeed = std::array<uint8_t, 32>;
using Signature = std::array<uint8_t, 64>;

// A player's 64-bit id, in the form the game takes for a valid individual
// user: universe 1, account type 1, instance 1 in the high 32 bits, and an
// account number from 1 to 2^32 - 1 below. The account number is the first
// four bytes (little-endian) of the BLAKE2b hash of the public key; a zero
// becomes 1. Peers prove an id by signing with the key it comes from.
uint64_t userIdFromPublicKey(const PublicKey& key);
bool isValidUserId(uint64_t id);

// A key as the identity and friends files write it: 64 lowercase hex digits.
std::string toHex(const std::array<uint8_t, 32>& bytes);

// One entry of the friends list: "<public key, 64 hex digits> <host> <port>
// <name, the rest of the line>". The id comes from the key.
struct Friend {
    std::string name;
    PublicKey publicKey{};
    uint64_t id = 0;
    std::string host;
    uint16_t port = 0;
};

// What the identity file holds: "format <number>", "name <persona name>",
// "seed <64 hex digits>" and "public <64 hex digits>", one a line, in any
// order; other lines are ignored. The key pair is made again from the seed;
// the public key beside it is the one the seed made when the file was
// written, so a changed digit in either shows as damage instead of opening
// as another player. A file with a format line (written at the top) always
// kept its public key, so one without it is damaged too. Files written
// before the format line have none, and may lack the public key.
inline constexpr int32_t identityFileFormat = 2;
struct IdentityRecord {
    std::string personaName;
    KeySeed seed{};
    std::optional<PublicKey> publicKey;
    // 1 for a file without a format line.
    int32_t format = 1;
};

// Null when a line is missing or damaged.
std::optional<IdentityRecord> parseIdentityFile(std::string_view text);
// With a public key, the format line of identityFileFormat comes first;
// without one (as files were before it), there is no format line.
std::string formatIdentityFile(const IdentityRecord& record);
// Every well-formed line; blank lines, lines starting with '#', damaged
// lines and a second line of the same key are left out. The numbers of the
// damaged lines (from 1) go to unreadLines when given.
std::vector<Friend> parseFriendsList(std::string_view text, std::vector<int32_t>* unreadLines = nullptr);
// A persona or friend name as shown: control characters dropped, at most
// 32 bytes (never splitting a UTF-8 sequence), "Player" when nothing is left.
std::string cleanPersonaName(std::string_view name);

// The local player's identity: a key pair made once per user and kept in
// the save folder, readable by its owner alone; the persona name; the
// friends list, a plain text file beside it that the player edits. Its id
// is what the networking and the game know the player by.
class Identity {
public:
    static constexpr const char* keyFileName = "identity.txt";
    static constexpr const char* friendsFileName = "friends.txt";

    // Reads the identity in the folder, or makes the folder (owner-only) and
    // a new identity when there is none. A file of an older format is
    // written again whole, with its public key and format line, so that it
    // is checked from then on. Null, with what happened and what
    // to do in error (in a player's words: it is what the start-up shows),
    // when the file exists but cannot be read or is damaged: it is left as
    // it is, since a new key would lose the player's id for good. Null too,
    // with what to change in error, when others than the player may change
    // the folder or the file.
    static std::unique_ptr<Identity> open(const std::string& folder, std::string& error);
    ~Identity();
    Identity(const Identity&) = delete;
    Identity& operator=(const Identity&) = delete;

    uint64_t userId() const { return userId_; }
    const std::string& personaName() const { return personaName_; }
    const PublicKey& publicKey() const { return publicKey_; }

    Signature sign(const uint8_t* message, size_t size) const;
    static bool verify(const PublicKey& key, const uint8_t* message, size_t size, const Signature& signature);

    // The friends list as last read; reread reads the file again (a missing
    // file is an empty list).
    const std::vector<Friend>& friends() const { return friends_; }
    void rereadFriends();
    // The friends file's lines that did not read at the last reading (from
    // 1; 0 when the whole file could not be read). The file itself is never
    // written, so they stay in it for the player to mend.
    const std::vector<int32_t>& unreadFriendLines() const { return unreadFriendLines_; }
    // Why the friends file was not read at all, and what to change, when
    // others than the player may change it; empty otherwise.
    const std::string& friendsRefusal() const { return friendsRefusal_; }
    const Friend* findFriend(uint64_t id) const;

private:
    Identity() = default;

    std::string folder_;
    std::string personaName_;
    PublicKey publicKey_{};
    std::array<uint8_t, 64> secretKey_{};
    uint64_t userId_ = 0;
    std::vector<Friend> friends_;
    std::vector<int32_t> unreadFriendLines_;
    std::string friendsRefusal_;
};

} // namespace platform::online
