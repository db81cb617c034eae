/*
 * Scrambles three buffers, one empty, one of a single byte and one holding a saved world state,
 * and gives the results as seeds.
 */
#include "core/storage/byte_buffer.h"
#include "fuzz/seeds/seed_records.h"
#include "fuzz/seeds/seed_registry.h"

FUZZ_SEEDS(byte_buffer_descramble)
{
    fuzz::Seeds seeds;
    for (std::vector<uint8_t> bytes : {std::vector<uint8_t>{}, std::vector<uint8_t>{1},
                                       fuzz::worldStateBlob(fuzz::seedWorldState())}) {
        zarn::ByteBuffer b(std::move(bytes));
        b.scramble();
        seeds.push_back(b.data);
    }
    return seeds;
}
