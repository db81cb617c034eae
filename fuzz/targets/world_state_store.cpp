// A world's stored state, read through the store that keeps refused blobs
// aside. The input's first byte says what is stored beside the blob: 0
// nothing (a state of an earlier build), 1 the blob's own check, anything
// else the four bytes that follow, as its check.
#include "core/storage/database.h"
#include "fuzz/promises.h"
#include "fuzz/seeds/seed_records.h"
#include "world/world_state_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static zarn::Database db;
    static const bool opened = db.open(":memory:");
    FUZZ_CHECK(opened);
    if (size == 0)
        return 0;
    const uint8_t beside = data[0];
    ++data, --size;
    std::vector<uint8_t> check;
    if (beside > 1) {
        const size_t length = std::min<size_t>(size, 4);
        check.assign(data, data + length);
        data += length, size -= length;
    }
    const std::vector<uint8_t> stored(data, data + size);
    if (beside == 1)
        check = zarn::worldStateCheck(stored);
    FUZZ_CHECK(db.put(zarn::worldStateKey, stored));
    if (beside == 0)
        FUZZ_CHECK(db.remove(zarn::worldStateCheckKey));
    else
        FUZZ_CHECK(db.put(zarn::worldStateCheckKey, check));
    const bool damaged = beside > 1 && check != zarn::worldStateCheck(stored);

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
    FUZZ_CHECK(!damaged || result == zarn::WorldStateLoad::refused);
    zarn::ByteBuffer kept;
    if (result == zarn::WorldStateLoad::refused) {
        // A state failing its check gives nothing, not even a day.
        const zarn::WorldState expected =
            damaged ? fuzz::seedWorldState() : fuzz::stateAfterRefusal(fuzz::seedWorldState(), stored);
        FUZZ_CHECK(fuzz::worldStateBlob(state) == fuzz::worldStateBlob(expected));
        FUZZ_CHECK(db.get(backup, kept) && kept.data == stored);
        FUZZ_CHECK(db.remove(backup));
    } else {
        fuzz::checkWorldState(state);
        FUZZ_CHECK(!db.get(backup, kept));
    }
    FUZZ_CHECK(db.get(zarn::worldStateKey, kept) && kept.data == stored);
    return 0;
}
