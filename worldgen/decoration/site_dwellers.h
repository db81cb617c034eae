#pragma once
#include <cstdint>

namespace zarn {

struct ZoneCreature;

// Chooses the race of a castle's or dungeon's dweller from the site's list;
// under a hostile realm one time in eight a person of the realm instead
// (with the realm's faction and seed). The race then passes through its
// variant pick. Draws from the calling thread's generator.
void pickSiteDweller(int32_t siteKind, int32_t realmSeed, ZoneCreature& creature);

} // namespace zarn
