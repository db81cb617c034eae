#include "core/storage/byte_buffer.h"
#include "fuzz/seeds/seed_items.h"
#include "fuzz/seeds/seed_records.h"
#include "fuzz/seeds/seed_registry.h"

FUZZ_SEEDS(byte_buffer_reads)
{
    // Operations: count (entry 28), item, zone object, ground item, block
    // edit, then plain values, over a buffer written to match.
    zarn::ByteBuffer b;
    b.writeInt32(1);
    b.writeItem(fuzz::seedItems()[1]);
    b.writeZoneRecord(fuzz::seedZoneObjects()[2]);
    b.writeZoneRecord(fuzz::seedGroundItems()[0]);
    b.writeBlockEdit(fuzz::seedBlockEdits()[0]);
    b.writeUint8(7);
    b.writeInt16(-300);
    b.writeInt32(123456);
    b.writeUint32(0xDEADBEEF);
    b.writeInt64(-5);
    b.writeFloat(1.5f);
    std::vector<uint8_t> seed = {11, 10 + 12 * 5, 6, 7, 8, 9, 0, 1, 2, 3, 4, 5};
    seed.insert(seed.end(), b.data.begin(), b.data.end());
    return {seed};
}
