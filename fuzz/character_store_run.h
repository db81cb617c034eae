#pragma once

#include "core/storage/character_store.h"
#include "fuzz/promises.h"
#include "fuzz/store_fixture.h"

#include <limits>

// Stores a blob under a character's index beside the store and loads it
// through the store, checking what a load promises.
namespace fuzz {

inline void loadStoredCharacter(const std::vector<uint8_t>& stored)
{
    // Statics end in reverse order: the stores close before the file goes.
    static const StoreFile& file = storeFile();
    static zarn::Database raw;
    static zarn::CharacterStore store;
    static const bool opened = raw.open(file.path) && store.open(file.path);
    FUZZ_CHECK(opened);
    FUZZ_CHECK(raw.put(zarn::CharacterStore::keyOf(0), stored));
    raw.remove("0.damaged");
    raw.remove("0.damaged.2");

    zarn::Creature character(7);
    character.player = std::make_unique<zarn::PlayerRecord>();
    zarn::setEntityName(character.entity.name, "Sentinel");
    character.entity.level = 77;
    character.player->worldName = "kept";
    const std::vector<uint8_t> before = characterBlob(character);

    const zarn::CharacterStore::Load result = store.load(0, character);
    FUZZ_CHECK(result != zarn::CharacterStore::Load::missing);
    if (result == zarn::CharacterStore::Load::damaged) {
        // A refused load leaves the caller's creature and the stored blob as
        // they were, and keeps a copy aside.
        FUZZ_CHECK(characterBlob(character) == before);
        zarn::ByteBuffer kept;
        FUZZ_CHECK(raw.get("0", kept) && kept.data == stored);
        FUZZ_CHECK(raw.get("0.damaged", kept) && kept.data == stored);
        return;
    }
    checkCharacter(character, std::numeric_limits<size_t>::max() / 2);
    checkCharacterRoundTrip(character);
}

} // namespace fuzz
