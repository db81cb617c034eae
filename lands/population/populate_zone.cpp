/*
 * Fills a zone with what its region's mission calls for: a tool on the ground, a special site or
 * the place's own site. populateZone wraps populateMission and compares the creature list from
 * before with the one after, so that each newcomer gets its own cell as its closed object cell.
 * Creatures already in the zone keep what they had.
 */
#include "lands/land.h"
#include "lands/population/population_region.h"
#include "core/math/world_position.h"
#include "core/random/crt_random.h"
#include "world/world.h"
#include "world/zone.h"
#include "worldgen/population/population_helpers.h"

#include <set>

namespace zarn {

namespace {

// The tool a mission of kind 6 … 13 asks for.
int32_t questToolSubtype(int32_t mission)
{
    // The mission must lie in 6 to 13, which populateMission tests first; mission 8 reads index 2
    // and gives 18.
    constexpr int32_t subtypes[8] = {1, 2, 18, 3, 5, 7, 8, 9};
    return subtypes[mission - 6];
}

} // namespace

void Land::populateZone(Zone& zone)
{
    std::set<int64_t> before;
    for (const auto& [id, record] : zone.creatures)
        before.insert(id);
    populateMission(zone);
    // This waits until spawning is over because it needs the final positions; the assignment
    // replaces the whole set of cells.
    for (const auto& [id, record] : zone.creatures)
        if (!before.contains(id))
            record->closedObjectCells = {{fixedToCell(record->position.x), fixedToCell(record->position.y)}};
}

void Land::populateMission(Zone& zone)
{
    // Cleared before any return, because the spawners only append; a zone without a mission must
    // not keep old targets.
    zone.targetCreatureIds.clear();
    if (!world)
        return;
    const PopulationRegion region = populationRegionOf(*world, *this, zone);
    const int32_t mission = missionKind(region.rx, region.ry);
    if (mission == 0)
        return;
    if (mission >= 6 && mission <= 13) {
        // One tool for the whole place: every zone computes the same cell.
        const int32_t side = world->placeSideCellKind(region.place, region.rx, region.ry);
        // The threshold must not drop below 0.5, since questToolCells walks a list that holds only
        // cells above that weight.
        const float threshold = side != 0 ? 0.5f : 0.75f;
        const GridPoint cell =
            hashedChoice(region, questToolCells(*world, region, threshold, side));
        // The choice is the same in each zone, so only the zone holding the cell lays the tool
        // down and the place gets one.
        if (!isCellInZone(zone, cell))
            return;
        Item tool = landItem(*world, 24, questToolSubtype(mission), region.centre.x, region.centre.y);
        const WorldPosition spot = zone.takeAnySpawnPosition(cell.x, cell.y);
        // A draw of 0 to 32767 becomes 0 to 360 degrees; 16384 gives just over 180.
        const float angle = static_cast<float>(zarn::rand()) * 360.0f / 32767.0f;
        zone.groundItems.push_back(makeGroundItem(tool, spot, angle, true));
        return;
    }
    switch (mission) {
    case 19: populateWitchHut(zone); break;
    case 20: spawnObjectWithFollowers(zone, 175, 227, 4); break;
    case 21: populateTower(zone); break;
    case 22: populateCircleOfPower(zone); break;
    case 23: populateManaPump(zone); break;
    default: populatePlace(zone); break;
    }
}

} // namespace zarn
