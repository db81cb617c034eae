/*
 * Gives the seed character blobs as they are, without compressing them.
 */
#include "fuzz/seeds/seed_records.h"
#include "fuzz/seeds/seed_registry.h"

FUZZ_SEEDS(character_store_deflated) { return fuzz::seedCharacterBlobs(); }
