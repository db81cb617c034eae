/*
 * Fills a zone as one fixed chain of steps that share the zone and the C library generator.
 * Reordering the steps, or adding a draw to one, can shift what later steps produce. Ground items
 * are tagged by a separate function outside the chain, which Zone::generate calls once it has
 * copied the untagged items.
 */
#include "worldgen/population/zone_population.h"

#include "core/random/crt_random.h"
#include "core/rules/creature_classification.h"
#include "lands/land.h"
#include "world/world.h"
#include "world/zone.h"
#include "worldgen/population/cell_population.h"
#include "worldgen/population/population_seams.h"
#include "worldgen/zone/zone_generation.h"

namespace zarn {

void populateCells(World& world, Zone& zone, const ZoneGenerationContext& context)
{
    // x is the outer loop, and the order matters because cells share the generator. With zoneX =
    // -1 the cells run from -4 to -1.
    for (int32_t i = 0; i < 4; ++i)
        for (int32_t j = 0; j < 4; ++j)
            populateCell(world, zone, context, 4 * zone.zoneX + i, 4 * zone.zoneY + j);
}

void strengthenMarkedLandCreatures(Zone& zone, const Land& land)
{
    if (!land.hasAltarMission)
        return;
    // The || below stops at a boss flag, so bosses use up no draw; the draws go to the remaining
    // fighters in the container's order.
    for (auto& [id, c] : zone.creatures) {
        const bool fighter = c->kind == 1 || (c->kind == 3 && !(c->appearance.flags & 0x2000));
        if (!fighter || raceCategory(c->race) == 6)
            continue;
        // Bosses always, everyone else one time in fifty.
        if ((c->appearance.flags & (0x200 | 0x40000)) != 0 || zarn::rand() % 50 == 0)
            c->appearance.flags |= 0x4000000;
    }
}

void tagGroundItemLands(const World& world, Zone& zone)
{
    for (GroundItem& g : zone.groundItems) {
        const uint8_t t = g.item.type;
        const bool belongs = (t >= 2 && t <= 9) || t == 15 || t == 22 || t == 24 || t == 26 ||
                             t == 30;
        // Skipped items keep the cellX and cellY they already had.
        if (!belongs)
            continue;
        GridPoint cell = world.biomeCellAt(fixedCoordinateToBlock(g.position.x),
                                           fixedCoordinateToBlock(g.position.y));
        g.item.cellX = cell.x;
        g.item.cellY = cell.y;
    }
}

void runZonePopulationPass(World& world, Zone& zone, const ZoneGenerationContext& context)
{
    placeStreetLights(world, zone, context);
    registerSpawnPositions(world, zone);
    placeCellTreasures(world, zone, context);
    decorateZoneSurface(zone);
    // context.land is dereferenced here and below, so it must be set before the pass starts.
    context.land->populateZone(zone);
    zone.refillSpawnPositions();
    populateCells(world, zone, context);
    strengthenMarkedLandCreatures(zone, *context.land);
}

} // namespace zarn
