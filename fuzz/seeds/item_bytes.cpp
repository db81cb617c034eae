/*
 * Gives the byte image of each item of seedItems() as one seed.
 */
#include "core/records/item.h"
#include "fuzz/seeds/seed_registry.h"
#include "fuzz/seeds/seed_items.h"

FUZZ_SEEDS(item_bytes)
{
    fuzz::Seeds seeds;
    for (const zarn::Item& item : fuzz::seedItems())
        seeds.push_back(fuzz::itemBytes(item));
    return seeds;
}
