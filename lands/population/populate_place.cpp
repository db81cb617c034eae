/*
 * Turns the site kind of a zone's place into a spawner call with its creature kinds, flags and
 * faction. The generator is seeded from the place's key, so the kinds drawn here agree between the
 * zones of the place. Spawners such as spawnBossGroup and spawnObjectSite reseed as they start, so
 * the draws made here decide only the arguments handed to them.
 */
#include <algorithm>

#include "core/random/crt_random.h"
#include "core/random/position_hash.h"
#include "lands/creature_kind_pools.h"
#include "lands/land.h"
#include "lands/mission_sites.h"
#include "lands/population/population_region.h"
#include "world/world.h"
#include "world/zone.h"

namespace zarn {

namespace {

// The three draws go into named locals because C++ leaves the evaluation order of function
// arguments unspecified, and another order would swap the kinds.
void bossGroupOfPool(Land& land, Zone& zone, int32_t (*pool)(), uint32_t flags, int32_t faction)
{
    // The followers' kinds are drawn before the leader's.
    const int32_t first = pool();
    const int32_t second = pool();
    const int32_t leader = pool();
    land.spawnBossGroup(zone, leader, flags, {first, second}, faction, 0, 0);
}

} // namespace

void Land::populatePlace(Zone& zone)
{
    // spawnObjectSite and spawnBossGroup dereference world without a test and rely on this return.
    if (!world)
        return;
    const PopulationRegion r = populationRegionOf(*world, *this, zone);
    zarn::srand(hashValue(r.key() + 559258222u));
    const int32_t site = siteKind(r.rx, r.ry);
    switch (site) {
    case 0: spawnGuardedChest(zone); break;
    case 1: spawnPlaceMonster(zone); break;
    // manaMachineKind is asked with the region before snapping, while the other lookups here use
    // the group's corner.
    case 2: spawnObjectSite(zone, manaMachineKind(r.rawX, r.rawY), {236}, 6, 0, 0); break;
    case 3: spawnObjectSite(zone, 175, {}, 4, 0, 0); break;
    case 4: spawnObjectSite(zone, 178, {96, 230}, 5, 0, 0); break;
    case 5: spawnObjectSite(zone, 179, {}, 5, 0, 0); break;
    case 6: spawnObjectSite(zone, 176, {}, 0, 0, 0); break;
    case 7: spawnObjectSite(zone, 180, {}, 0, 0, 0); break;
    case 8: spawnObjectSite(zone, 177, {}, 0, 0, 0); break;
    case 9: case 10: case 11: case 12: case 13: case 14: case 15: case 16: {
        // A mission of kind 1 fixes the resident without calling the pool, so at site 9 the
        // guard's draw then starts from a different point of the stream.
        const int32_t resident = missionKind(r.rx, r.ry) == 1 ? 305 : randomCampDwellerKind();
        constexpr int32_t guards[8] = {0, 46, 45, 17, 269, 230, 227, 226};
        constexpr int32_t factions[8] = {0, 0, 0, 5, 5, 5, 4, 4};
        // Site 12 gives index 3, so guard 17 with faction 5. Site 9 draws its guard instead, and
        // the 0 at the head of the guard table is never used.
        const int32_t guard = site == 9 ? randomEncounterKind(-1) : guards[site - 9];
        spawnCamp(zone, resident, 0, 0, guard, factions[site - 9]);
        break;
    }
    case 17: spawnBossGroup(zone, 107, 0x40000, {107}, 0, 0, 0); break;
    case 18: {
        // Levels 0 and 1 both give 37, and level 4 gives 40.
        const int32_t slime = 37 + std::max(missionLevel(r.rx, r.ry) - 1, 0);
        spawnBossGroup(zone, slime, 0x40000, {slime}, 0, 0, 0);
        break;
    }
    case 19: {
        const int32_t first = randomUndeadKind();
        const int32_t second = randomUndeadKind();
        spawnBossGroup(zone, randomEliteUndeadKind(), 0x200, {first, second}, 5, 0, 0);
        break;
    }
    case 20: {
        const int32_t first = randomDemonKind();
        const int32_t second = randomDemonKind();
        spawnBossGroup(zone, randomDarkCultistKind(), 0x200, {first, second}, 4, 0, 0);
        break;
    }
    // spawnBossGroup stores the leader's kind as given and picks variants only for the followers,
    // so the leader's variant is picked here.
    case 21: spawnBossGroup(zone, pickCreatureVariant(236), 0x200, {236}, 6, 0, 0); break;
    case 22: bossGroupOfPool(*this, zone, randomBeetleKind, 0x40000, 0); break;
    case 23: bossGroupOfPool(*this, zone, randomPlantCreatureKind, 0x40000, 0); break;
    case 26: spawnCollectibleStash(zone); break;
    case 27: spawnArenaWaves(zone); break;
    case 30: spawnLeaderWithFollowers(zone, randomUndeadKind(), 230, 5); break;
    case 31: {
        // The choice between 178 and 179 comes from the low bit of a value hashed from the key, so
        // it is the same in every zone of the place.
        const uint32_t tomb = hashQuotient(r.key() + 1932669u) & 1u;
        spawnObjectWithFollowers(zone, 178 + static_cast<int32_t>(tomb), 230, 5);
        break;
    }
    case 32: spawnLeaderWithFollowers(zone, randomDemonKind(), 227, 4); break;
    default: break; // a place with a dungeon or a castle, or none
    }
}

} // namespace zarn
