#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include "core/random/crt_random.h"
#include "world/world.h"
#include "world/zone.h"
#include "worldgen/landscape/grid_point.h"
#include "worldgen/zone/zone_content_hash.h"

namespace zarn::test {

// The content hash of each zone, generated fresh from the world on the
// given number of workers at once.
inline std::vector<uint64_t> zoneHashesOn(World& world, const std::vector<GridPoint>& zones, int workers)
{
    std::vector<uint64_t> hashes(zones.size());
    tbb::task_arena arena(workers);
    arena.execute([&] {
        tbb::parallel_for(size_t{0}, zones.size(), size_t{1}, [&](size_t i) {
            std::unique_ptr<Zone> zone(world.generateZone(zones[i].x, zones[i].y));
            hashes[i] = zoneContentHash(*zone);
        });
    });
    return hashes;
}

// Generates the zones one by one in a fresh world of seed 123, then all of
// them through the world's own request on eight workers in another, and
// expects every zone to hash the same both ways. The calling thread's
// generator is left in a stray state first: no zone may depend on it.
inline void expectSameZonesOnEightWorkers(const std::vector<GridPoint>& coordinates)
{
    World sequential;
    sequential.initialise(123, "world");
    std::vector<uint64_t> expected;
    for (GridPoint z : coordinates)
        expected.push_back(zoneContentHash(*sequential.getOrGenerateZone(z.x, z.y)));

    World parallel;
    parallel.initialise(123, "world");
    zarn::srand(987654);
    tbb::task_arena arena(8);
    arena.execute([&] { parallel.generateZones(coordinates); });
    for (size_t i = 0; i < coordinates.size(); ++i) {
        Zone* zone = parallel.findZone(coordinates[i].x, coordinates[i].y);
        ASSERT_NE(zone, nullptr);
        EXPECT_EQ(zoneContentHash(*zone), expected[i]) << coordinates[i].x << "," << coordinates[i].y;
    }
}

} // namespace zarn::test
