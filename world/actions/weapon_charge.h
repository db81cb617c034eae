#pragma once

namespace zarn {

class Creature;

// A strike that counts: one more on the weapon charge counter, and the
// clock since the last landed strike starts again.
void countLandedStrike(Creature& creature);

// The counter back to 0. Haste grows with the counter, so the action time
// is rescaled by the haste before over the haste after, and the rest of
// the action runs at the new speed.
void resetWeaponCharge(Creature& creature);

} // namespace zarn
