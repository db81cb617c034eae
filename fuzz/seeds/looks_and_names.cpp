/*
 * Gives for each of four races a seed with the appearance that setAppearanceForType leaves in the
 * entity, followed by the name field at its full fixed size.
 */
#include "core/records/creature.h"
#include "core/records/entity_data_bytes.h"
#include "fuzz/seeds/seed_registry.h"

#include <array>

FUZZ_SEEDS(looks_and_names)
{
    fuzz::Seeds seeds;
    for (int32_t race : {2, 108, 159, 300}) {
        zarn::Creature c(1);
        c.entity.race = race;
        zarn::LookRecord look;
        look.raceChoice = 9; // keeps the race
        // The look is part of the player record, so the record has to exist before it is set.
        c.player = std::make_unique<zarn::PlayerRecord>();
        c.player->look = look;
        c.setAppearanceForType(c.player.get(), false);
        // Race 300 alone gets the long name, which setEntityName has to fit into the field.
        zarn::setEntityName(c.entity.name, race == 300 ? "A name too long to fit" : "Kiri");
        std::vector<uint8_t> seed(zarn::kAppearanceBytes + zarn::kEntityNameSize);
        zarn::writeAppearanceBytes(c.entity.appearance, seed.data());
        std::copy(c.entity.name, c.entity.name + zarn::kEntityNameSize,
                  seed.begin() + zarn::kAppearanceBytes);
        seeds.push_back(seed);
    }
    return seeds;
}
