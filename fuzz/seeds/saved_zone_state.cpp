/*
 * Gives the blob of seedWorldState() as its one seed.
 */
#include "fuzz/seeds/seed_records.h"
#include "fuzz/seeds/seed_registry.h"

FUZZ_SEEDS(saved_zone_state) { return {fuzz::worldStateBlob(fuzz::seedWorldState())}; }
