/*
 * Supplies the seed block edits as a stream of fixed-size entries behind a nine-byte header, once
 * for each value of the header's last byte.
 */
#include "core/records/record_bytes.h"
#include "fuzz/seeds/seed_records.h"
#include "fuzz/seeds/seed_registry.h"

namespace {

void putEdit(std::vector<uint8_t>& out, uint8_t mode, const zarn::BlockEdit& edit)
{
    // One mode byte, three 4-byte coordinates from offset 1 and six block bytes from offset 13
    // make 19.
    uint8_t bytes[19] = {mode};
    zarn::record_bytes::put(bytes + 1, edit.x);
    zarn::record_bytes::put(bytes + 5, edit.y);
    zarn::record_bytes::put(bytes + 9, edit.z);
    const zarn::Block& b = edit.newBlock;
    const uint8_t block[6] = {b.red, b.green, b.blue, b.light, b.type, b.flags};
    std::copy(block, block + 6, bytes + 13);
    out.insert(out.end(), bytes, bytes + 19);
}

} // namespace

FUZZ_SEEDS(zone_block_edits)
{
    fuzz::Seeds seeds;
    for (uint8_t withWorld : {uint8_t{0}, uint8_t{1}}) {
        std::vector<uint8_t> seed(9, 0);
        seed[8] = withWorld;
        for (const zarn::BlockEdit& edit : fuzz::seedBlockEdits())
            putEdit(seed, 0, edit);
        seeds.push_back(seed);
    }
    return seeds;
}
