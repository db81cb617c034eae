/*
 * Turns each field of one filled entity into a seed of its own: a byte with the field's bit
 * number, then the field as writeEntityField writes it.
 */
#include "core/records/entity_data_bytes.h"
#include "core/records/entity_data_fields.h"
#include "fuzz/seeds/seed_items.h"
#include "fuzz/seeds/seed_registry.h"

FUZZ_SEEDS(entity_fields)
{
    zarn::EntityData entity;
    entity.position = zarn::WorldPosition{-65536, 7 * 65536, 300};
    entity.rotation = {0.0f, 10.0f, 270.0f};
    entity.race = 108;
    entity.itemInUse = fuzz::seedItems()[1];
    entity.equipment[3] = fuzz::seedItems()[2];
    zarn::setEntityName(entity.name, "Ostrogoth");
    entity.appearance.partModels = {12, 30, 613, 615, 0, -1, 3651, -1};
    entity.appearance.flags = 0x40000;
    fuzz::Seeds seeds;
    for (int bit = 0; bit < zarn::kEntityFieldCount; ++bit) {
        // The extra byte in front is for the bit number, so a field four bytes wide gives a seed
        // of five.
        std::vector<uint8_t> seed(1 + zarn::entityFields[static_cast<size_t>(bit)].width);
        seed[0] = static_cast<uint8_t>(bit);
        zarn::writeEntityField(entity, bit, seed.data() + 1);
        seeds.push_back(seed);
    }
    return seeds;
}
