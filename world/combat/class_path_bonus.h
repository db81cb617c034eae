#pragma once

namespace zarn {

class Creature;
struct WorldUpdate;

// A rogue of specialisation 1 who evades while its timer A runs gains a
// quarter of its mana and effect 11; the update tells the host of the effect.
void grantSpecialisationBonus(Creature& creature, WorldUpdate& update);

} // namespace zarn
