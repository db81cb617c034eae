// The character store's file, damaged: it opens or is refused, and every
// character it still gives loads whole or is refused, as a blob would.
#include "core/storage/character_store.h"
#include "fuzz/damaged_file.h"
#include "fuzz/promises.h"

#include <limits>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& path = fuzz::writeDamagedFile(data, size);
    {
        zarn::CharacterStore store;
        if (store.open(path)) {
            int32_t count = 0, slot = 0;
            store.loadCount(count);
            store.loadSlot(slot);
            for (int32_t index = 0; index < 4; ++index) {
                zarn::Creature character(7);
                character.player = std::make_unique<zarn::PlayerRecord>();
                if (store.load(index, character) == zarn::CharacterStore::Load::loaded)
                    fuzz::checkCharacter(character, std::numeric_limits<size_t>::max() / 2);
            }
        }
    }
    fuzz::removeDamagedFile();
    return 0;
}
