#include "core/storage/character_store.h"
#include "fuzz/damaged_file.h"
#include "fuzz/seeds/seed_records.h"
#include "fuzz/seeds/seed_registry.h"

// A store with its count, its slot and the seed characters, as the store
// writes them.

FUZZ_SEEDS(character_store_file)
{
    return {fuzz::storeFileBytes([](const std::string& path) {
        zarn::CharacterStore store;
        store.open(path);
        store.saveCount(2);
        store.saveSlot(1);
        zarn::Database raw;
        raw.open(path);
        int32_t index = 0;
        for (const std::vector<uint8_t>& blob : fuzz::seedCharacterBlobs())
            raw.put(zarn::CharacterStore::keyOf(index++), blob);
    })};
}
