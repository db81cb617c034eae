#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include "tests/worldgen/zone/generation_fixture.h"

namespace zarn {
namespace {

using testing::FixtureSeed;

const std::vector<FixtureSeed>& storedFixture()
{
    static const std::vector<FixtureSeed> seeds = [] {
        std::ifstream in(DRAVENMOOR_TEST_DATA "/worldgen/generation_fixture.txt");
        return testing::readFixture(in);
    }();
    return seeds;
}

TEST(GenerationFixture, CoversSeveralSeedsAndHundredsOfZones)
{
    const auto& seeds = storedFixture();
    ASSERT_EQ(seeds.size(), std::size(testing::fixtureSeeds));
    size_t zones = 0;
    for (const FixtureSeed& s : seeds) {
        zones += s.zones.size();
        EXPECT_GE(s.queries.size(), 10u) << s.seed;
    }
    EXPECT_GE(zones, 300u);

    // The whole places: a castle and another grouped place, each of some
    // two hundred zones.
    std::set<std::pair<int32_t, int32_t>> placeZones;
    for (const FixtureSeed& s : seeds)
        for (const auto& [z, hash] : s.placeZones)
            placeZones.insert({z.x, z.y});
    EXPECT_GE(placeZones.size(), 400u);
    World world;
    world.initialise(testing::fixturePlaces[0].seed, "fixture");
    const auto& castle = testing::fixturePlaces[0];
    EXPECT_EQ(world.placeKindOfRegion(castle.rx, castle.ry), PlaceKind::Castle);
    for (const auto& place : testing::fixturePlaces)
        EXPECT_TRUE(world.isRegionGrouped(place.rx, place.ry)) << place.rx << "," << place.ry;
}

// Generates the zones at once on the pool's workers and compares each with
// its stored hash.
void expectZonesHashAsStored(int32_t seed,
                             const std::vector<std::pair<GridPoint, uint64_t>>& stored)
{
    World world;
    world.initialise(seed, "fixture");
    std::vector<uint64_t> hashes(stored.size());
    tbb::parallel_for(size_t(0), stored.size(), size_t(1), [&](size_t i) {
        tbb::this_task_arena::isolate(
            [&] { hashes[i] = testing::generatedZoneHash(world, stored[i].first); });
    });
    for (size_t i = 0; i < hashes.size(); ++i) {
        EXPECT_EQ(hashes[i], stored[i].second)
            << "seed " << seed << " zone " << stored[i].first.x << "," << stored[i].first.y;
    }
}

// Generation is a pure function of the seed and the zone: every stored zone
// comes out with the same content, however generation is organised inside.
TEST(GenerationFixture, ZonesHashAsStored)
{
    for (const FixtureSeed& s : storedFixture())
        expectZonesHashAsStored(s.seed, s.zones);
}

// Every zone a place reaches, generated at once: however a place's zones
// share its choices, each comes out as it was.
TEST(GenerationFixture, EveryZoneOfAWholePlaceHashesAsStored)
{
    for (const FixtureSeed& s : storedFixture())
        expectZonesHashAsStored(s.seed, s.placeZones);
}

TEST(GenerationFixture, LandscapeQueriesDigestAsStored)
{
    for (const FixtureSeed& s : storedFixture()) {
        World world;
        world.initialise(s.seed, "fixture");
        auto digests = testing::fixtureQueryDigests(
            world, testing::fixtureQueryPoints(s.zoneCoordinates(), s.seed));
        ASSERT_EQ(digests.size(), s.queries.size()) << s.seed;
        for (size_t i = 0; i < digests.size(); ++i) {
            EXPECT_EQ(digests[i].first, s.queries[i].first);
            EXPECT_EQ(digests[i].second, s.queries[i].second)
                << "seed " << s.seed << " query " << digests[i].first;
        }
    }
}

} // namespace
} // namespace zarn
