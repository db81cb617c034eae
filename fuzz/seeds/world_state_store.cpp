#include "fuzz/seeds/seed_records.h"
#include "fuzz/seeds/seed_registry.h"

FUZZ_SEEDS(world_state_store)
{
    std::vector<uint8_t> older = fuzz::worldStateBlob(fuzz::seedWorldState());
    older[0] = 43;
    return {fuzz::worldStateBlob(fuzz::seedWorldState()), older};
}
