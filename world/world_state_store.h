#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace zarn {

class Database;
struct WorldState;

// Keeping a world's state in its database: the blob is stored uncompressed
// under the key "state", and its CRC-32 (four bytes, little-endian) under
// "state.check", so that bytes changed on the disk are not taken for the
// world. A state stored by an earlier build has no check; it is read as it
// stands, and checked from its next save on.
inline constexpr const char* worldStateKey = "state";
inline constexpr const char* worldStateCheckKey = "state.check";

std::vector<uint8_t> worldStateCheck(const std::vector<uint8_t>& blob);

// Writes the state and its check over the stored ones, both or neither.
// False when the write did not complete; the stored blob is then the
// previous one.
bool storeWorldState(Database& db, const WorldState& state);

enum class WorldStateLoad {
    absent,   // nothing stored: a new world
    loaded,   // the stored state was adopted
    // Another version, damaged or failing its check: the blob is kept aside,
    // and state is untouched but for another version's day and time.
    refused,
    stranded, // refused, and the blob could not be kept aside either
    // The database could not be read: whatever it holds must not be saved
    // over.
    unreadable,
};

// Reads the stored state into state. A refused blob is copied under a backup
// key ("state.v43", or "state.v43.2" when that is taken) before anything can
// overwrite it, so the next save may write a fresh state without losing the
// old one. When even that copy fails the result is stranded, and the caller
// must not save over "state".
// keptAs, when given, receives the backup key of a refused blob.
WorldStateLoad loadStoredWorldState(Database& db, WorldState& state, std::string* keptAs = nullptr);

// The key under which a refused blob of that version is kept (the first
// free one); empty when the keys cannot be read.
std::string worldStateBackupKey(Database& db, int32_t version);

} // namespace zarn
