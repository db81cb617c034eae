/*
 * Finds places with dungeons around the origin and supplies one world for all callers to share.
 */
#pragma once
#include <vector>

#include "world/world.h"
#include "core/math/floor_divide.h"

// Test help: the grouped places near the origin that have a dungeon.
namespace zarn::testing {

struct DungeonSite {
    int32_t rx, ry; // group origin region
    PlaceKind place;
    PlaceKind dungeon;
    GridPoint anchor;
};

inline std::vector<DungeonSite> findDungeonSites(const World& world, int32_t radius)
{
    std::vector<DungeonSite> sites;
    for (int32_t gx = -radius; gx <= radius; ++gx) {
        for (int32_t gy = -radius; gy <= radius; ++gy) {
            // Only even regions are visited, as a group is named by its origin: radius 6 reaches
            // from -12 to 12.
            int32_t rx = 2 * gx, ry = 2 * gy;
            if (!world.isRegionGrouped(rx, ry))
                continue;
            PlaceKind place = world.placeKind(rx, ry, true);
            PlaceKind dungeon = world.dungeonKind(rx, ry, place, true);
            if (dungeon != PlaceKind::None)
                sites.push_back({rx, ry, place, dungeon, world.dungeonAnchorCell(rx, ry, place, true)});
        }
    }
    return sites;
}

inline World& sharedWorld()
{
    // Built on the first call and not deleted, so references to it hold until the process ends.
    // Changes made through it are seen by later tests in the same process.
    static World* world = [] {
        auto* w = new World();
        w->initialise(123, "world");
        return w;
    }();
    return *world;
}

} // namespace zarn::testing
