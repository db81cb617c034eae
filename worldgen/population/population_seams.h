#pragma once
#include <cstdint>

// Three services the population pass takes from the surface decoration: the
// room test of a spot, the choice of a castle's or dungeon's dweller, and the
// decoration pass itself. They default to the decoration's own; a test may
// put another in (an empty one: a spot counts as roomy, a dweller keeps its
// race without drawing, no decoration).
namespace zarn {

class Zone;
struct ZoneCreature;

struct PopulationSeams {
    // Nothing filled in the 5 × 5 columns round (x, y) from z upward.
    bool (*hasHeadroom)(const Zone& zone, int32_t x, int32_t y, int32_t z, int32_t step) = nullptr;
    // Sets the creature's race for the site kind (and a realm person's faction
    // and seed), drawing from the calling thread's generator.
    void (*pickSiteDweller)(int32_t siteKind, int32_t realmSeed, ZoneCreature& creature) = nullptr;
    void (*decorateSurface)(Zone& zone) = nullptr;
};

// Set once at start-up, before any zone is generated; read by every
// generating thread.
PopulationSeams& populationSeams();

bool zoneHasHeadroom(const Zone& zone, int32_t x, int32_t y, int32_t z, int32_t step);
void pickDweller(int32_t siteKind, int32_t realmSeed, ZoneCreature& creature);
void decorateZoneSurface(Zone& zone);

} // namespace zarn
