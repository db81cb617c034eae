/*
 * Counts landed strikes and, on clearing the count, fits the running action to the new haste.
 */
#include "world/actions/weapon_charge.h"

#include "core/records/creature.h"

namespace zarn {

void countLandedStrike(Creature& creature)
{
    creature.entity.weaponCharge += 1;
    creature.timeSinceLandedStrike() = 0.0f;
}

void resetWeaponCharge(Creature& creature)
{
    const float before = creature.haste();
    creature.entity.weaponCharge = 0;
    const float after = creature.haste();
    // With haste falling from 1.5 to 1.0, a time of 300 becomes 450.
    creature.entity.actionTime = creature.entity.actionTime * (before / after);
}

} // namespace zarn
