#include <gtest/gtest.h>

#include <fstream>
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
}

// Generation is a pure function of the seed and the zone: every stored zone
// comes out with the same content, however generation is organised inside.
TEST(GenerationFixture, ZonesHashAsStored)
{
    for (const FixtureSeed& s : storedFixture()) {
        World world;
        world.initialise(s.seed, "fixture");
        std::vector<uint64_t> hashes(s.zones.size());
        tbb::parallel_for(size_t(0), s.zones.size(), size_t(1), [&](size_t i) {
            tbb::this_task_arena::isolate(
                [&] { hashes[i] = testing::generatedZoneHash(world, s.zones[i].first); });
        });
        for (size_t i = 0; i < hashes.size(); ++i) {
            EXPECT_EQ(hashes[i], s.zones[i].second)
                << "seed " << s.seed << " zone " << s.zones[i].first.x << ","
                << s.zones[i].first.y;
        }
    }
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
