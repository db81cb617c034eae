#include "core/storage/database.h"
#include "fuzz/damaged_file.h"
#include "fuzz/seeds/seed_records.h"
#include "fuzz/seeds/seed_registry.h"
#include "world/world_state_store.h"

// A world's database holding the seed world state, as the world stores it.

FUZZ_SEEDS(world_state_file)
{
    return {fuzz::storeFileBytes([](const std::string& path) {
        zarn::Database db;
        db.open(path);
        zarn::storeWorldState(db, fuzz::seedWorldState());
    })};
}
