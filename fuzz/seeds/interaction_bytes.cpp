/*
 * Writes a default interaction and a filled pick-up through writeInteractionBytes and takes each
 * image as a seed. The second has a negative zoneX and creature id, so negative numbers are
 * covered too.
 */
#include <array>

#include "core/records/interaction.h"
#include "fuzz/seeds/seed_registry.h"

FUZZ_SEEDS(interaction_bytes)
{
    fuzz::Seeds seeds;
    zarn::Interaction plain;
    zarn::Interaction pickUp;
    pickUp.kind = zarn::Interaction::pickUp;
    pickUp.zoneX = -3;
    pickUp.zoneY = 7;
    pickUp.index = 2;
    pickUp.item.type = 22;
    pickUp.targetCreatureId = -12345;
    for (const zarn::Interaction& request : {plain, pickUp}) {
        std::array<uint8_t, zarn::Interaction::byteSize> image;
        zarn::writeInteractionBytes(request, image);
        seeds.emplace_back(image.begin(), image.end());
    }
    return seeds;
}
