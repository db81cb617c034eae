#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include "core/math/floor_divide.h"
#include "world/world.h"
#include "world/zone.h"
#include "worldgen/zone_content_hash.h"
#include "tests/worldgen/dungeon_sites.h"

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

std::vector<uint64_t> hashesOn(int workers, const std::vector<GridPoint>& zones)
{
    std::vector<uint64_t> hashes(zones.size());
    tbb::task_arena arena(workers);
    arena.execute([&] {
        tbb::parallel_for(size_t{0}, zones.size(), size_t{1}, [&](size_t i) {
            std::unique_ptr<Zone> zone(
                testing::sharedWorld().generateZone(zones[i].x, zones[i].y));
            hashes[i] = zoneContentHash(*zone);
        });
    });
    return hashes;
}

TEST(SiteZones, MissionSitesGenerateAlikeOnOneAndEightWorkers)
{
    const std::vector<GridPoint> zones = siteZones();
    const std::vector<uint64_t> one = hashesOn(1, zones);
    EXPECT_EQ(hashesOn(8, zones), one);
    // Generation reaches the arena: its last wave stands at the centre.
    std::unique_ptr<Zone> arena(testing::sharedWorld().generateZone(zones[0].x, zones[0].y));
    int lastWave = 0;
    for (const auto& [id, c] : arena->creatures)
        lastWave += c->arenaWave == 7;
    EXPECT_EQ(lastWave, 1);
}

} // namespace
} // namespace zarn
