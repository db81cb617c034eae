/*
 * Supplies each seed record as a seed of its own, behind a byte that tells its kind: 0 for a zone
 * object, 1 for a ground item, 2 for a block edit.
 */
#include "fuzz/fuzz_bytes.h"
#include "fuzz/seeds/seed_records.h"
#include "fuzz/seeds/seed_registry.h"

FUZZ_SEEDS(zone_records)
{
    fuzz::Seeds seeds;
    auto add = [&](uint8_t record, const std::vector<uint8_t>& bytes) {
        const uint8_t tag[1] = {record};
        seeds.push_back(fuzz::concat({tag, bytes}));
    };
    for (const zarn::ZoneObject& object : fuzz::seedZoneObjects())
        add(0, fuzz::zoneObjectBytes(object));
    for (const zarn::GroundItem& item : fuzz::seedGroundItems())
        add(1, fuzz::groundItemBytes(item));
    for (const zarn::BlockEdit& edit : fuzz::seedBlockEdits())
        add(2, fuzz::blockEditBytes(edit));
    return seeds;
}
