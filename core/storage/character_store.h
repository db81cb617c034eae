#pragma once
#include "core/storage/database.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>

namespace zarn {

class Creature;

// Copies what a character save holds (the networked state, the player
// record, inventory, status effects and the saved values) into a fresh
// creature, so that the game can leave its world's lock before it
// serialises and stores the copy.
void copyCharacterForSave(const Creature& from, Creature& to);

// The game's saved characters: one compressed character blob per character
// under its decimal index ("0", "1", …), the number of characters under
// "num" and the selected slot under "slot" (each a little-endian int32).
// Calls may come from the main thread and from the periodic save on the
// generation thread; the store's own lock serialises them.
class CharacterStore {
public:
    static constexpr const char* defaultPath = "Save/characters.db";

    // The largest character blob, before compression, that the store writes
    // or inflates. The format sets no limit of its own: its fixed part is
    // under 2 KB, and what grows is what a player gathers. Budgeted for a
    // very long game (8,192 bag stacks of 164 bytes, 4,096 known or bought
    // items of 160, 65,536 places, coins and values of up to 12, and 4,096
    // each of status effects, 16-byte entries and ids: about 3 MB), with
    // 40% to spare. A stored blob that inflates further is damaged (zlib
    // inflates zeros a thousandfold), and a character that outgrows it is
    // not saved rather than saved beyond loading.
    static constexpr size_t maxBlobSize = size_t(4) << 20;

    bool open(const std::string& path = defaultPath);
    void close();
    // The store itself, for what open found (a damaged file kept aside) and
    // SQLite's words for the last failure.
    const Database& file() const { return db; }

    // From now on nothing is written: what the store holds could not be
    // read, and a write could put an empty record where a character is.
    void refuseWrites();

    // Compresses and stores the character blob of a player creature, which
    // the caller has copied out of its world. False when the write did not
    // complete (the stored blob is then the previous one), when the blob is
    // larger than maxBlobSize, when the index holds a blob that could not
    // be read, or when writes are refused.
    bool save(int32_t index, const Creature& character);
    // Why the last save returned false, in words for the player.
    std::string lastFailure();

    enum class Load {
        loaded,
        missing,
        // The stored blob does not inflate cleanly, inflates beyond
        // maxBlobSize or its counts are impossible: the creature is
        // untouched and the blob is kept as it was, plus a copy under
        // "<index>.damaged".
        damaged,
        // The file could not be read: the creature is untouched, and
        // nothing is known of the blob.
        unreadable,
    };
    // Whatever does not load, but is missing, stays in place: the store
    // never saves over that index until the character is removed.
    Load load(int32_t index, Creature& character);
    // The key under which the damaged blob of that index was kept aside.
    static std::string damagedKeyOf(int32_t index) { return keyOf(index) + ".damaged"; }

    bool saveCount(int32_t count) { return putInt("num", count); }
    // found, absent, or failed (a count that is not four bytes reads as
    // failed: the count is unknown).
    Database::Read loadCount(int32_t& count) { return getInt("num", count); }
    bool saveSlot(int32_t slot) { return putInt("slot", slot); }
    Database::Read loadSlot(int32_t& slot) { return getInt("slot", slot); }

    // Deleting a character: its blob goes, and the ones after it move down
    // a key. A damaged blob's guard moves with it.
    bool remove(int32_t index);
    // False, changing nothing, when the new key is taken or the old missing.
    bool rename(int32_t from, int32_t to);

    static std::string keyOf(int32_t index) { return std::to_string(index); }

private:
    bool putInt(const char* key, int32_t value);
    Database::Read getInt(const char* key, int32_t& value);

    std::mutex lock;
    Database db;
    // Indices whose blob did not load: saving over them would put another
    // record in the damaged one's place.
    std::set<int32_t> guarded;
    bool refused = false;
    std::string failure;
};

} // namespace zarn
