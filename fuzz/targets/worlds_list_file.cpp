// The worlds list ("Save/worlds.db"), damaged: the list reads up to its first
// missing or damaged entry, and every world it gives writes a record that
// reads back the same.
#include "core/storage/database.h"
#include "fuzz/damaged_file.h"
#include "fuzz/fuzz_check.h"
#include "game/game.h"
#include "render/models/sprite.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& path = fuzz::writeDamagedFile(data, size);
    {
        zarn::Database db;
        if (db.open(path))
            for (const auto& info : zarn::Game::readWorldList(db)) {
                auto again = zarn::Game::readWorldRecord(zarn::Game::worldRecord(*info));
                FUZZ_CHECK(again && again->name == info->name && again->seed == info->seed);
            }
    }
    fuzz::removeDamagedFile();
    return 0;
}
