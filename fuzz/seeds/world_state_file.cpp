#include "core/storage/byte_buffer.h"
#include "core/storage/database.h"
#include "fuzz/damaged_file.h"
#include "fuzz/seeds/seed_records.h"
#include "fuzz/seeds/seed_registry.h"
#include "world/world_state_store.h"

// A world's database holding the seed world state, as the world stores it
// (with its check), as an earlier build stored it (without), and a state of
// an earlier version, whose day and time are still taken.

FUZZ_SEEDS(world_state_file)
{
    return {fuzz::storeFileBytes([](const std::string& path) {
                zarn::Database db;
                db.open(path);
                zarn::storeWorldState(db, fuzz::seedWorldState());
            }),
            fuzz::storeFileBytes([](const std::string& path) {
                zarn::Database db;
                db.open(path);
                db.put(zarn::worldStateKey, fuzz::worldStateBlob(fuzz::seedWorldState()));
            }),
            fuzz::storeFileBytes([](const std::string& path) {
                zarn::Database db;
                db.open(path);
                zarn::ByteBuffer older;
                older.writeInt32(43);
                older.writeInt32(30);
                older.writeFloat(1200.0f);
                older.writeInt32(0);
                db.put(zarn::worldStateKey, older.data);
            })};
}
