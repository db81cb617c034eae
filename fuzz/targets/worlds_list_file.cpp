// The worlds list ("Save/worlds.db"), damaged: each entry the game would read
// either reads or is refused, and every world it gives writes a record that
// reads back the same.
#include "core/storage/byte_buffer.h"
#include "core/storage/database.h"
#include "fuzz/damaged_file.h"
#include "fuzz/fuzz_check.h"
#include "game/game.h"
#include "render/models/sprite.h"

#include <algorithm>
#include <string>

// A damaged file of a fuzz input's size holds far fewer entries than this.
constexpr int32_t mostEntries = 1024;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& path = fuzz::writeDamagedFile(data, size);
    {
        zarn::Database db;
        zarn::ByteBuffer countBytes;
        int32_t count = 0;
        if (db.open(path) && db.read("num", countBytes) == zarn::Database::Read::found &&
            countBytes.readInt32(count))
            for (int32_t i = 0; i < std::min(count, mostEntries); ++i) {
                zarn::ByteBuffer bytes;
                if (db.read(std::to_string(i), bytes) != zarn::Database::Read::found)
                    break;
                if (auto info = zarn::Game::readWorldRecord(bytes.data)) {
                    auto again = zarn::Game::readWorldRecord(zarn::Game::worldRecord(*info));
                    FUZZ_CHECK(again && again->name == info->name && again->seed == info->seed);
                }
            }
    }
    fuzz::removeDamagedFile();
    return 0;
}
