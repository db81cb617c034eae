/*
 * Fills a zone with a four-wave arena, or with a stash of collectibles on the ground and a guard
 * for each stash cell. Both methods call spawnerSeed for the region before they draw, and later
 * draws depend on the earlier ones, so adding, dropping or moving a draw changes what follows. The
 * arena's waves are chained by creature ids: each wave lists the one before as its prerequisite,
 * and the last one supplies the zone's target.
 */
#include <algorithm>
#include <memory>
#include <vector>

#include "core/random/crt_random.h"
#include "core/random/position_hash.h"
#include "lands/creature_kind_pools.h"
#include "lands/land.h"
#include "lands/mission_sites.h"
#include "lands/population/population_region.h"
#include "speech/realm_attributes.h"
#include "world/world.h"
#include "world/zone.h"
#include "worldgen/population/population_helpers.h"

namespace zarn {

namespace {

// What the creatures of one wave have in common. A type that sets nothing else keeps faction 0, no
// realm seed and the boss flag 0x200.
struct ArenaWave {
    std::vector<int32_t> kinds;
    int32_t faction = 0;
    int32_t realmSeed = 0;
    uint32_t flags = 0x200;
    bool single = false;
};

// The wave of type t; types 1 and 8 draw their kind here.
ArenaWave arenaWave(const World& world, const PopulationRegion& r, int32_t t)
{
    ArenaWave w;
    switch (t) {
    case 0:
        w.kinds = {108, 109, 114, 115, 119, 117, 118, 111, 113, 112, 116};
        w.flags = 0x40000;
        w.single = true;
        break;
    case 1: w.kinds = {randomEncounterKind(-1)}; break;
    case 2: w.kinds = {69, 70, 71, 72, 287, 290, 291}; break;
    case 3: w.kinds = {102, 104, 105, 103}; break;
    case 4: w.kinds = {40}; break;
    case 5:
        w.kinds = {97, 230, 15, 165, 17, 269, 96, 41, 230, 173, 166};
        w.faction = 5;
        break;
    case 6:
        w.kinds = {226, 85, 73, 229, 225, 227};
        w.faction = 4;
        break;
    case 7:
        w.kinds = {260};
        w.faction = 3;
        break;
    case 8: {
        // The realm's seed settles faction, flags and realmSeed together, so the fighters match
        // the realm of this region; the draw only varies the kind.
        const int32_t seed = world.realmSeed(r.rx, r.ry, r.grouped);
        w.kinds = {realmPeopleKind(seed, zarn::rand())};
        w.faction = realmFactionKind(seed);
        w.flags = realmFlagBit(seed) ? 0x200u : 0x100200u;
        w.realmSeed = seed;
        break;
    }
    // Reached by type 9 alone, since the caller passes 0 … 9.
    default:
        w.kinds = {236, 237, 262};
        w.faction = 3;
        break;
    }
    return w;
}

} // namespace

void Land::spawnArenaWaves(Zone& zone)
{
    if (!world)
        return;
    const PopulationRegion r = populationRegionOf(*world, *this, zone);
    spawnerSeed(r);
    const Item quest = questItemAt(r.rx, r.ry);
    const GridPoint centre = r.centreCell();
    // A region can span several zones; only the one holding the centre cell goes on, which keeps
    // the arena from being built twice.
    if (!isCellInZone(zone, centre))
        return;
    std::vector<int64_t> previous;
    for (int32_t i = 0; i < 4; ++i) {
        // One to three groups, taken from a hash and not from the random stream, with a different
        // salt for each wave.
        int32_t groups =
            static_cast<int32_t>(hashValue(r.key() + 1106u * static_cast<uint32_t>(i) + 196056u) %
                                 3u) + 1;
        // Drawn for the last wave too, although that one is fixed to type 0.
        const int32_t d = zarn::rand();
        const ArenaWave w = arenaWave(*world, r, i == 3 ? 0 : d % 10);
        if (w.single)
            groups = 1;
        int32_t count = groups;
        bool leaderOnly = false; // only the first keeps the boss flag
        // A wave of one group skips this draw. With 2 groups an odd draw gives 4 creatures, of
        // which only the first has 0x200; an even draw gives 2 that both have it.
        if (groups >= 2 && (zarn::rand() & 1)) {
            count = 2 * groups;
            leaderOnly = true;
        }
        std::vector<int64_t> wave;
        for (int32_t j = 0; j < count; ++j) {
            auto c = std::make_unique<ZoneCreature>();
            c->kind = 1;
            c->level = i + 1;
            const int32_t pick = w.kinds[static_cast<size_t>(zarn::rand()) % w.kinds.size()];
            c->race = pickCreatureVariant(pick);
            c->behaviourFlags = 16;
            c->appearance.flags = ((leaderOnly && j > 0) ? w.flags & ~0x200u : w.flags) | 0x2000u;
            c->homeRegion = {r.rx, r.ry};
            // Empty for the first wave, which therefore waits for nobody.
            c->prerequisiteIds = previous;
            c->faction = w.faction;
            c->realmSeed = w.realmSeed;
            c->arenaWave = 2 * i + 1;
            c->outfit();
            c->position = zone.takeAnySpawnPosition(centre.x, centre.y);
            ZoneCreature& added = zone.addCreature(std::move(c));
            // The last wave is of type 0 and so has a single creature: it carries the quest item,
            // if there is one, and its death is what empties the zone of targets.
            if (i == 3 && j == 0) {
                if (quest.type != 0)
                    added.inventory.add(quest, 1, -1);
                zone.targetCreatureIds.push_back(added.id);
            }
            wave.push_back(added.id);
        }
        // Handed over only after the whole wave is built, so that members of one wave don't wait
        // for each other.
        previous = std::move(wave);
    }
}

void Land::spawnCollectibleStash(Zone& zone)
{
    if (!world)
        return;
    const PopulationRegion r = populationRegionOf(*world, *this, zone);
    spawnerSeed(r);
    randomEncounterKind(-1); // drawn, never used
    const GridPoint land = world->biomeCellAt(r.centre.x, r.centre.y);
    const int32_t landCell[2] = {land.x, land.y};
    const Item item = placeCollectibleItem(r.place, r.rx, r.ry, r.level, landCell);
    std::vector<GridPoint> cells = openCells(*world, r, false);
    populationShuffle(cells);
    // The limit of twenty holds for the region's whole list; the zone test comes later, in the
    // loop, so this zone may get fewer cells or none.
    if (cells.size() > 20)
        cells.resize(20);
    if (cells.empty())
        return;
    // About 32 items are shared out: 20 cells get 1 each, 5 cells get 6, a single cell gets 32.
    // The division needs the return on an empty list above it.
    const int32_t per = std::max(32 / static_cast<int32_t>(cells.size()), 1);
    for (GridPoint c : cells) {
        if (!isCellInZone(zone, c))
            continue;
        // A cell with fewer free spawn positions than its share gets just as many items as fit.
        const int32_t m = std::min(zone.spawnPositionCount(c.x, c.y, 16), per);
        for (int32_t k = 0; k < m; ++k) {
            const WorldPosition spot = zone.takeSpawnPosition(c.x, c.y, 16);
            zone.groundItems.push_back(makeGroundItem(item, spot, drawTurnScaled(), true));
        }
        addPlaceGuard(zone, r, c, {260}, 3, 0, 0);
    }
}

} // namespace zarn
