/*
 * Compresses the seed characters, a world state, a long run of zeros and an empty buffer, each on
 * its own, and gives the compressed bytes as seeds.
 */
#include "core/storage/byte_buffer.h"
#include "fuzz/seeds/seed_records.h"
#include "fuzz/seeds/seed_registry.h"

FUZZ_SEEDS(byte_buffer_inflate)
{
    fuzz::Seeds seeds;
    std::vector<std::vector<uint8_t>> plain = fuzz::seedCharacterBlobs();
    plain.push_back(fuzz::worldStateBlob(fuzz::seedWorldState()));
    plain.push_back(std::vector<uint8_t>(70000, 0)); // beyond the cap
    plain.push_back({});
    for (std::vector<uint8_t>& bytes : plain) {
        zarn::ByteBuffer b(std::move(bytes));
        b.compress();
        seeds.push_back(b.data);
    }
    return seeds;
}
