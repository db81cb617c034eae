#include "worldgen/population/population_seams.h"

namespace zarn {

PopulationSeams& populationSeams()
{
    static PopulationSeams seams;
    return seams;
}

bool zoneHasHeadroom(const Zone& zone, int32_t x, int32_t y, int32_t z, int32_t step)
{
    auto fn = populationSeams().hasHeadroom;
    return fn ? fn(zone, x, y, z, step) : true;
}

void pickDweller(int32_t siteKind, int32_t realmSeed, ZoneCreature& creature)
{
    if (auto fn = populationSeams().pickSiteDweller)
        fn(siteKind, realmSeed, creature);
}

void decorateZoneSurface(Zone& zone)
{
    if (auto fn = populationSeams().decorateSurface)
        fn(zone);
}

} // namespace zarn
