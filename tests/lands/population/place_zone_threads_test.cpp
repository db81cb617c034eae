#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "world/world.h"
#include "world/zone.h"
#include "worldgen/landscape/grid_point.h"
#include "worldgen/zone/zone_content_hash.h"

// Runs under ThreadSanitizer through tools/tsan.sh (suites named *Threads).
namespace zarn {
namespace {

uint64_t hashOf(World& world, GridPoint z)
{
    std::unique_ptr<Zone> zone(world.generateZone(z.x, z.y));
    return zoneContentHash(*zone);
}

// The zones of one place, generated on many plain threads at once (each
// thread keeps its own answers about the place): every thread's zones come
// out as the same zones generated one by one on a thread that has seen no
// place before.
TEST(PlaceZoneGenerationThreads, ZonesOfOnePlaceOnManyThreadsAtOnce)
{
    World world;
    world.initialise(123, "world");
    // Zones of the grouped canyon of region (−4, −6), whose monster stands
    // on a cell chosen from the open cells of the whole place.
    const std::vector<GridPoint> zones = {{-54, -74}, {-53, -73}, {-58, -70}, {-49, -78}};
    std::vector<uint64_t> expected(zones.size());
    std::thread first([&] {
        for (size_t i = 0; i < zones.size(); ++i)
            expected[i] = hashOf(world, zones[i]);
    });
    first.join();

    constexpr size_t threadCount = 6;
    std::vector<std::vector<uint64_t>> got(threadCount, std::vector<uint64_t>(zones.size()));
    std::vector<std::thread> threads;
    for (size_t t = 0; t < threadCount; ++t) {
        threads.emplace_back([&, t] {
            // Each thread takes the zones in its own order.
            for (size_t k = 0; k < zones.size(); ++k) {
                const size_t i = (k + t) % zones.size();
                got[t][i] = hashOf(world, zones[i]);
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    for (size_t t = 0; t < threadCount; ++t)
        for (size_t i = 0; i < zones.size(); ++i)
            EXPECT_EQ(got[t][i], expected[i]) << "thread " << t << " zone " << zones[i].x << ","
                                              << zones[i].y;
}

} // namespace
} // namespace zarn
