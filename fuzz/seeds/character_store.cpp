/*
 * Compresses each seed character blob in a buffer of its own and gives the results as seeds.
 */
#include "core/storage/byte_buffer.h"
#include "fuzz/seeds/seed_records.h"
#include "fuzz/seeds/seed_registry.h"

FUZZ_SEEDS(character_store)
{
    fuzz::Seeds seeds;
    for (std::vector<uint8_t>& blob : fuzz::seedCharacterBlobs()) {
        zarn::ByteBuffer b(std::move(blob));
        b.compress();
        seeds.push_back(b.data);
    }
    return seeds;
}
