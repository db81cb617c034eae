/*
 * Serializes a filled world state and a default one.
 */
#include "fuzz/seeds/seed_records.h"
#include "fuzz/seeds/seed_registry.h"

FUZZ_SEEDS(world_state_blob)
{
    return {fuzz::worldStateBlob(fuzz::seedWorldState()), fuzz::worldStateBlob(zarn::WorldState{})};
}
