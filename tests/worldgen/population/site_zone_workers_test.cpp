#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/math/floor_divide.h"
#include "world/world.h"
#include "world/zone.h"
#include "worldgen/zone/zone_content_hash.h"
#include "tests/world/zone_hashes_on_workers.h"
#include "tests/worldgen/fixtures/dungeon_sites.h"

namespace zarn {
namespace {

// The zones at the centres of an arena, a tower, an ogre camp and a mana pump.
std::vector<GridPoint> siteZones()
{
    World& w = testing::sharedWorld();
    std::vector<GridPoint> zones;
    for (GridPoint region : {GridPoint{-16, -14}, GridPoint{-20, -12}, GridPoint{-14, 8},
                             GridPoint{-19, -13}}) {
        const GridPoint c =
            w.placeCentre(region.x, region.y, w.isRegionGrouped(region.x, region.y));
        zones.push_back({floorDivide(c.x, 64), floorDivide(c.y, 64)});
    }
    return zones;
}

TEST(SiteZones, MissionSitesGenerateAlikeOnOneAndEightWorkers)
{
    const std::vector<GridPoint> zones = siteZones();
    const std::vector<uint64_t> one = test::zoneHashesOn(testing::sharedWorld(), zones, 1);
    EXPECT_EQ(test::zoneHashesOn(testing::sharedWorld(), zones, 8), one);
    // Generation reaches the arena: its last wave stands at the centre.
    std::unique_ptr<Zone> arena(testing::sharedWorld().generateZone(zones[0].x, zones[0].y));
    int lastWave = 0;
    for (const auto& [id, c] : arena->creatures)
        lastWave += c->arenaWave == 7;
    EXPECT_EQ(lastWave, 1);
}

} // namespace
} // namespace zarn
