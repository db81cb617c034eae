// A world's database file, damaged: its stored state is loaded, refused and
// kept aside, or found absent, never half adopted.
#include "core/storage/database.h"
#include "fuzz/damaged_file.h"
#include "fuzz/promises.h"
#include "fuzz/seeds/seed_records.h"
#include "world/world_state_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::vector<uint8_t> earlier = fuzz::worldStateBlob(fuzz::seedWorldState());
    const std::string& path = fuzz::writeDamagedFile(data, size);
    {
        zarn::Database db;
        if (db.open(path)) {
            zarn::WorldState state = fuzz::seedWorldState();
            const zarn::WorldStateLoad result = zarn::loadStoredWorldState(db, state);
            if (result == zarn::WorldStateLoad::loaded)
                fuzz::checkWorldState(state);
            else
                FUZZ_CHECK(fuzz::worldStateBlob(state) == earlier);
        }
    }
    fuzz::removeDamagedFile();
    return 0;
}
