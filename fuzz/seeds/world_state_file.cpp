#include "core/storage/database.h"
#include "fuzz/damaged_file.h"
#include "fuzz/seeds/seed_records.h"
#include "fuzz/seeds/seed_registry.h"
#include "world/world_state_store.h"

// A world's database holding the seed world state, as the world stores it
// (with its check), and as an earlier build stored it (without).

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
            })};
}
