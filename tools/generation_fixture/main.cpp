// Writes the generation fixture: the content hashes of the zones the tests
// compare and the digests of the landscape queries, for a handful of world
// seeds. Run it from a tree whose generation is the reference:
//
//     generation_fixture tests/data/worldgen/generation_fixture.txt
//
// and commit the file; the worldgen tests then prove that later changes
// leave every zone and every query bit for bit the same.
#include <cstdio>
#include <fstream>
#include <vector>

#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include "tests/worldgen/zone/generation_fixture.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <fixture file to write>\n", argv[0]);
        return 2;
    }
    std::vector<zarn::testing::FixtureSeed> seeds;
    int index = 0;
    for (int32_t seed : zarn::testing::fixtureSeeds) {
        zarn::World world;
        world.initialise(seed, "fixture");
        zarn::testing::FixtureSeed s;
        s.seed = seed;
        std::vector<zarn::GridPoint> zones = zarn::testing::chooseFixtureZones(world, seed, index++);
        s.zones.resize(zones.size());
        tbb::parallel_for(size_t(0), zones.size(), size_t(1), [&](size_t i) {
            tbb::this_task_arena::isolate([&] {
                s.zones[i] = {zones[i], zarn::testing::generatedZoneHash(world, zones[i])};
            });
        });
        std::vector<zarn::GridPoint> placeZones = zarn::testing::fixturePlaceZones(world, seed);
        s.placeZones.resize(placeZones.size());
        tbb::parallel_for(size_t(0), placeZones.size(), size_t(1), [&](size_t i) {
            tbb::this_task_arena::isolate([&] {
                s.placeZones[i] = {placeZones[i],
                                   zarn::testing::generatedZoneHash(world, placeZones[i])};
            });
        });
        s.queries = zarn::testing::fixtureQueryDigests(
            world, zarn::testing::fixtureQueryPoints(zones, seed));
        std::printf("seed %d: %zu zones, %zu queries, %zu zones of whole places\n", seed,
                    s.zones.size(), s.queries.size(), s.placeZones.size());
        seeds.push_back(std::move(s));
    }
    std::ofstream out(argv[1], std::ios::binary);
    zarn::testing::writeFixture(out, seeds);
    out.close();
    if (!out) {
        std::fprintf(stderr, "could not write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
