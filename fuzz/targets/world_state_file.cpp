// A world's database file, damaged: its stored state is loaded (only when it
// passes its check, if it has one), refused and kept aside, or found absent,
// never half adopted. A refused state leaves the world's state as it was,
// but for the day and time of a state of another version that does not fail
// its check; one that fails it gives nothing, not even a day.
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
            zarn::ByteBuffer blob, check;
            if (result == zarn::WorldStateLoad::loaded) {
                fuzz::checkWorldState(state);
                // What was taken is what was checked, when a check is kept.
                if (db.get(zarn::worldStateCheckKey, check)) {
                    FUZZ_CHECK(db.get(zarn::worldStateKey, blob));
                    FUZZ_CHECK(check.data == zarn::worldStateCheck(blob.data));
                }
            } else if (result == zarn::WorldStateLoad::refused || result == zarn::WorldStateLoad::stranded) {
                // Both were read for the refusal, and nothing wrote over them.
                FUZZ_CHECK(db.get(zarn::worldStateKey, blob));
                const zarn::Database::Read checkRead = db.read(zarn::worldStateCheckKey, check);
                FUZZ_CHECK(checkRead != zarn::Database::Read::failed);
                const bool failsCheck =
                    checkRead == zarn::Database::Read::found && check.data != zarn::worldStateCheck(blob.data);
                const zarn::WorldState expected =
                    failsCheck ? fuzz::seedWorldState() : fuzz::stateAfterRefusal(fuzz::seedWorldState(), blob.data);
                FUZZ_CHECK(fuzz::worldStateBlob(state) == fuzz::worldStateBlob(expected));
            } else
                FUZZ_CHECK(fuzz::worldStateBlob(state) == earlier);
        }
    }
    fuzz::removeDamagedFile();
    return 0;
}
