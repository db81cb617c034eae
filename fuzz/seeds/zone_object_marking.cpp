/*
 * Supplies the seed zone objects in pairs behind a three-byte header, once for each of two ground
 * values.
 */
#include "fuzz/fuzz_bytes.h"
#include "fuzz/seeds/seed_records.h"
#include "fuzz/seeds/seed_registry.h"

FUZZ_SEEDS(zone_object_marking)
{
    fuzz::Seeds seeds;
    const std::vector<zarn::ZoneObject> objects = fuzz::seedZoneObjects();
    for (uint8_t ground : {uint8_t{0}, uint8_t{6}}) {
        for (size_t first = 0; first < objects.size(); first += 2) {
            std::vector<uint8_t> seed = {0, 0, ground};
            // Six objects give three pairs, so six seeds in all. With an odd number, the last seed
            // would hold one object.
            for (size_t i = first; i < objects.size() && i < first + 2; ++i) {
                const std::vector<uint8_t> bytes = fuzz::zoneObjectBytes(objects[i]);
                seed.insert(seed.end(), bytes.begin(), bytes.end());
            }
            seeds.push_back(seed);
        }
    }
    return seeds;
}
