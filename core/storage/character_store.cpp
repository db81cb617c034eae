#include "core/storage/character_store.h"

#include "core/storage/byte_buffer.h"
#include "core/records/creature.h"
#include "core/storage/save_serializer.h"

#include <cstdio>

namespace zarn {

void copyCharacterForSave(const Creature& from, Creature& to)
{
    to.entity = from.entity;
    to.player = from.player ? std::make_unique<PlayerRecord>(*from.player) : nullptr;
    to.inventory = from.inventory;
    to.statusEffects = from.statusEffects;
    to.savedValueA = from.savedValueA;
    to.savedValueB = from.savedValueB;
}

bool CharacterStore::open(const std::string& path)
{
    std::lock_guard guard(lock);
    guarded.clear();
    return db.open(path);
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
    if (buffer.data.size() > maxBlobSize) {
        std::printf("character %d not saved: it is larger than a character may be\n", index);
        std::fflush(stdout);
        return false;
    }
    if (!buffer.compress())
        return false;
    std::lock_guard guard(lock);
    if (guarded.count(index) != 0) {
        std::printf("character %d not saved: its stored copy is damaged\n", index);
        std::fflush(stdout);
        return false;
    }
    return db.put(keyOf(index), buffer.data);
}

CharacterStore::Load CharacterStore::load(int32_t index, Creature& character)
{
    ByteBuffer buffer;
    {
        std::lock_guard guard(lock);
        if (!db.get(keyOf(index), buffer))
            return Load::missing;
    }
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
        if (!keepDamaged(index, stored))
            guarded.insert(index);
        return Load::damaged;
    }
    SaveSerializer(buffer).loadCharacter(character);
    return Load::loaded;
}

bool CharacterStore::keepDamaged(int32_t index, const std::vector<uint8_t>& blob)
{
    const std::string base = keyOf(index) + ".damaged";
    ByteBuffer probe;
    std::string key = base;
    for (int n = 2; db.get(key, probe); ++n) {
        if (probe.data == blob)
            return true; // kept already
        key = base + "." + std::to_string(n);
    }
    return db.put(key, blob);
}

bool CharacterStore::putInt(const char* key, int32_t value)
{
    ByteBuffer buffer;
    buffer.writeInt32(value);
    std::lock_guard guard(lock);
    return db.put(key, buffer.data);
}

bool CharacterStore::getInt(const char* key, int32_t& value)
{
    ByteBuffer buffer;
    {
        std::lock_guard guard(lock);
        if (!db.get(key, buffer))
            return false;
    }
    return buffer.size() == 4 && buffer.readInt32(value);
}

bool CharacterStore::remove(int32_t index)
{
    std::lock_guard guard(lock);
    guarded.erase(index);
    return db.remove(keyOf(index));
}

bool CharacterStore::rename(int32_t from, int32_t to)
{
    std::lock_guard guard(lock);
    if (!db.rename(keyOf(from), keyOf(to)))
        return false;
    if (guarded.erase(from) != 0)
        guarded.insert(to);
    return true;
}

} // namespace zarn
