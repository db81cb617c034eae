/*
 * Keeps characters in the database as compressed blobs and guards those it could not read. Saving
 * serialises, checks the size and compresses before it takes the lock, then writes only if neither
 * the store-wide refusal nor the index's guard forbids it. Loading inflates and parses into a
 * scratch creature before it touches the caller's. The lock covers the database, the guards and
 * the failure text.
 */
#include "core/storage/character_store.h"

#include "core/storage/byte_buffer.h"
#include "core/storage/kept_aside.h"
#include "core/records/creature.h"
#include "core/storage/save_serializer.h"

#include <cstdio>

namespace zarn {

void copyCharacterForSave(const Creature& from, Creature& to)
{
    to.entity = from.entity;
    // The copy gets a player record of its own, so later changes to the original do not reach it.
    to.player = from.player ? std::make_unique<PlayerRecord>(*from.player) : nullptr;
    to.inventory = from.inventory;
    to.statusEffects = from.statusEffects;
    to.savedValueA = from.savedValueA;
    to.savedValueB = from.savedValueB;
}

bool CharacterStore::open(const std::string& path)
{
    std::lock_guard guard(lock);
    // The guards and the refusal describe the file opened before, so they are dropped.
    guarded.clear();
    refused = false;
    return db.open(path);
}

void CharacterStore::refuseWrites()
{
    std::lock_guard guard(lock);
    refused = true;
}

void CharacterStore::close()
{
    std::lock_guard guard(lock);
    db.close();
}

bool CharacterStore::save(int32_t index, const Creature& character)
{
    ByteBuffer buffer;
    SaveSerializer(buffer).saveCharacter(character);
    // Measured before compression, since load caps the inflated size with the same limit. Exactly
    // 4,194,304 bytes still fits.
    const bool fits = buffer.data.size() <= maxBlobSize;
    const bool packed = fits && buffer.compress();
    std::lock_guard guard(lock);
    // The first reason that applies is the one kept, and put is reached only when none of the
    // others does.
    if (!fits)
        failure = "it is larger than a character may be";
    else if (!packed)
        failure = "it cannot be compressed";
    else if (refused)
        failure = "the saved characters could not be read, and nothing is written over them";
    else if (guarded.count(index) != 0)
        failure = "the character saved in its place could not be read, and is not written over";
    else if (!db.put(keyOf(index), buffer.data))
        failure = db.lastError();
    else
        return true;
    std::printf("character %d not saved: %s\n", index, failure.c_str());
    std::fflush(stdout);
    return false;
}

std::string CharacterStore::lastFailure()
{
    // Returns a copy made under the lock, as a save on another thread may be replacing the text. A
    // successful save does not clear it.
    std::lock_guard guard(lock);
    return failure;
}

CharacterStore::Load CharacterStore::load(int32_t index, Creature& character)
{
    ByteBuffer buffer;
    {
        std::lock_guard guard(lock);
        const Database::Read read = db.read(keyOf(index), buffer);
        // A missing blob sets no guard, so a new character can be saved at this index.
        if (read == Database::Read::absent)
            return Load::missing;
        if (read == Database::Read::failed) {
            guarded.insert(index);
            return Load::unreadable;
        }
    }
    // decompress replaces the buffer's contents, so the bytes as stored are copied first for
    // keeping aside.
    const std::vector<uint8_t> stored = buffer.data;
    bool clean = buffer.decompress(maxBlobSize);
    if (clean) {
        // Read once into a scratch creature, so that a damaged blob never
        // leaves the caller's creature half loaded.
        ByteBuffer probe = buffer;
        Creature scratch(character.id);
        clean = SaveSerializer(probe).loadCharacter(scratch);
    }
    if (!clean) {
        std::printf("character %d could not be loaded\n", index);
        std::fflush(stdout);
        std::lock_guard guard(lock);
        keepBlobAside(db, damagedKeyOf(index), stored);
        guarded.insert(index);
        return Load::damaged;
    }
    // The first pass ran on a copy, so this buffer's cursor is still at 0. The same bytes have
    // just parsed without damage.
    SaveSerializer(buffer).loadCharacter(character);
    return Load::loaded;
}

bool CharacterStore::putInt(const char* key, int32_t value)
{
    ByteBuffer buffer;
    buffer.writeInt32(value);
    std::lock_guard guard(lock);
    return !refused && db.put(key, buffer.data);
}

Database::Read CharacterStore::getInt(const char* key, int32_t& value)
{
    ByteBuffer buffer;
    Database::Read read;
    {
        std::lock_guard guard(lock);
        read = db.read(key, buffer);
    }
    if (read != Database::Read::found)
        return read;
    // Any size but four bytes counts as failed and leaves value unchanged.
    return buffer.size() == 4 && buffer.readInt32(value) ? read : Database::Read::failed;
}

bool CharacterStore::remove(int32_t index)
{
    std::lock_guard guard(lock);
    if (refused)
        return false;
    // With the guard gone, a new character can be saved at this index.
    guarded.erase(index);
    return db.remove(keyOf(index));
}

bool CharacterStore::rename(int32_t from, int32_t to)
{
    std::lock_guard guard(lock);
    if (refused || !db.rename(keyOf(from), keyOf(to)))
        return false;
    // The guard follows the blob: after a guarded 5 becomes 4, saves to 4 are refused and 5 is
    // free.
    if (guarded.erase(from) != 0)
        guarded.insert(to);
    return true;
}

} // namespace zarn
