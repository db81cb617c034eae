// A world's stored state, read through the store that keeps refused blobs
// aside.
#include "core/storage/database.h"
#include "fuzz/promises.h"
#include "fuzz/seeds/seed_records.h"
#include "world/world_state_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static zarn::Database db;
    static const bool opened = db.open(":memory:");
    FUZZ_CHECK(opened);
    const std::vector<uint8_t> stored(data, data + size);
    FUZZ_CHECK(db.put(zarn::worldStateKey, stored));

    zarn::WorldState state = fuzz::seedWorldState();
    // The key a refused blob will be kept under, found before the load.
    int32_t version = -1;
    if (size >= 4) {
        zarn::ByteBuffer head(stored);
        head.readInt32(version);
    }
    const std::string backup = zarn::worldStateBackupKey(db, version);
    const zarn::WorldStateLoad result = zarn::loadStoredWorldState(db, state);
    FUZZ_CHECK(result == zarn::WorldStateLoad::loaded || result == zarn::WorldStateLoad::refused);
    zarn::ByteBuffer kept;
    if (result == zarn::WorldStateLoad::refused) {
        FUZZ_CHECK(fuzz::worldStateBlob(state) ==
                   fuzz::worldStateBlob(fuzz::stateAfterRefusal(fuzz::seedWorldState(), stored)));
        FUZZ_CHECK(db.get(backup, kept) && kept.data == stored);
        FUZZ_CHECK(db.remove(backup));
    } else {
        fuzz::checkWorldState(state);
        FUZZ_CHECK(!db.get(backup, kept));
    }
    FUZZ_CHECK(db.get(zarn::worldStateKey, kept) && kept.data == stored);
    return 0;
}
