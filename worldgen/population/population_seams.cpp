/*
 * Sends three calls of the population pass through a replaceable table of function pointers. Each
 * wrapper reads its pointer anew on every call, so a replacement takes effect at once.
 */
#include "worldgen/population/population_seams.h"

#include "world/zone.h"
#include "worldgen/decoration/site_dwellers.h"

namespace zarn {

namespace {

bool headroomOf(const Zone& zone, int32_t x, int32_t y, int32_t z, int32_t step)
{
    return zone.hasHeadroom(x, y, z, step);
}

void decorate(Zone& zone)
{
    zone.decorateSurface();
}

} // namespace

PopulationSeams& populationSeams()
{
    // Built on the first call, which C++ makes safe between threads; later assignments to the
    // fields are not synchronised.
    static PopulationSeams seams{&headroomOf, &pickSiteDweller, &decorate};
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
