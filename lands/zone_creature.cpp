/*
 * Gives a creature record its look and then its gear, from the race, level, kind and faction
 * already set in it.
 */
#include "lands/zone_creature.h"

#include "core/rules/equipment_generation.h"
#include "core/rules/race_appearance.h"

namespace zarn {

void ZoneCreature::outfit(bool team)
{
    // The look comes first, as the gear step reads appearance.flags.
    setAppearanceForType(race, appearance, nullptr, team);
    EquipmentTarget target{creatureClass, specialisation, equipment, specialActions,
                           summonMode,    summonKinds,    inventory};
    generateEquipment(static_cast<uint8_t>(kind), race, level, appearance.flags,
                      static_cast<uint8_t>(faction), target);
}

} // namespace zarn
