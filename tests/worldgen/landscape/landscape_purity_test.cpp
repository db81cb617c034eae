/*
 * Checks that the landscape queries of World are pure: an answer may depend on the block asked
 * for, but not on the world's seed or name, the thread, the generator's state or the order of
 * asking. probeBlocks supplies the blocks, answers runs the queries on each and packs the results,
 * and Answer compares two such results. A further test shows that the queries leave the random
 * state alone, and the last one walks the extremes of the coordinate range.
 */
#include "core/random/crt_random.h"
#include "world/world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

namespace {

using namespace zarn;

// Everything the landscape answers for one block, compared bit for bit.
struct Answer {
    float heights[3];
    BiomeSample biomes;
    PlaceSample place;
    GridPoint biomeCell;
    float temperature;
    float humidity;

    // Floats are compared by memcmp field by field, so -0.0 differs from 0.0 and padding bytes
    // have no say. The place's radius, distance and grouped flag are not compared.
    bool operator==(const Answer& o) const
    {
        return std::memcmp(heights, o.heights, sizeof heights) == 0 &&
               std::memcmp(biomes.kinds, o.biomes.kinds, sizeof biomes.kinds) == 0 &&
               std::memcmp(biomes.distances, o.biomes.distances, sizeof biomes.distances) == 0 &&
               biomes.nearestKind == o.biomes.nearestKind && place.kind == o.place.kind &&
               place.subKind == o.place.subKind && place.centreX == o.place.centreX &&
               place.centreY == o.place.centreY &&
               std::memcmp(&place.weight, &o.place.weight, sizeof(float)) == 0 &&
               biomeCell == o.biomeCell &&
               std::memcmp(&temperature, &o.temperature, sizeof(float)) == 0 &&
               std::memcmp(&humidity, &o.humidity, sizeof(float)) == 0;
    }
};

// Gives fifty blocks: the products, taken modulo 60000 and 90000 and shifted, scatter over both
// signs; i = 1 gives (-22081, -30271).
std::vector<GridPoint> probeBlocks()
{
    std::vector<GridPoint> blocks;
    for (int i = 0; i < 48; ++i)
        blocks.push_back({(i * 7919) % 60000 - 30000, (i * 104729) % 90000 - 45000});
    blocks.push_back({512, 512});
    blocks.push_back({-1, -1});
    return blocks;
}

std::vector<Answer> answers(const World& world, const std::vector<GridPoint>& blocks)
{
    std::vector<Answer> out;
    for (GridPoint b : blocks) {
        Answer a{};
        a.heights[0] = world.terrainHeight(b.x, b.y, 0);
        a.heights[1] = world.terrainHeight(b.x, b.y, World::rockStrata);
        a.heights[2] = world.terrainHeight(b.x, b.y, World::skipWaterLowering);
        world.sampleBiomes(b.x, b.y, a.biomes);
        world.samplePlace(b.x, b.y, a.place);
        a.biomeCell = world.biomeCellAt(b.x, b.y);
        // Both climate values are computed from the samples just taken, so they must follow
        // sampleBiomes and samplePlace.
        a.temperature = a.biomes.temperature(a.place.kind, a.place.weight);
        a.humidity = a.biomes.humidity();
        out.push_back(a);
    }
    return out;
}

TEST(LandscapePurity, SameAnswersOnEveryThreadAndInEveryWorld)
{
    const std::vector<GridPoint> blocks = probeBlocks();
    World first;
    first.initialise(123, "world");
    const std::vector<Answer> expected = answers(first, blocks);

    World second;
    // A different seed and name must not change the landscape: these answers are held against
    // those of the first world.
    second.initialise(987654, "another");
    std::vector<std::vector<Answer>> results(4);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            // Each thread's own generator state must not matter.
            zarn::srand(static_cast<uint32_t>(t * 1000 + 7));
            zarn::rand();
            // Two threads share each world, so the const queries run concurrently on one object;
            // each thread writes its own presized slot.
            results[t] = answers(t % 2 == 0 ? second : first, blocks);
        });
    }
    for (std::thread& th : threads)
        th.join();
    for (int t = 0; t < 4; ++t)
        for (size_t i = 0; i < blocks.size(); ++i)
            EXPECT_TRUE(results[t][i] == expected[i]) << "thread " << t << " block " << i;

    // Asking again, in another order, changes nothing either.
    std::vector<GridPoint> reversed(blocks.rbegin(), blocks.rend());
    std::vector<Answer> again = answers(first, reversed);
    // Reversal puts block i at size - 1 - i: of 50 blocks, expected[0] is matched by again[49].
    for (size_t i = 0; i < blocks.size(); ++i)
        EXPECT_TRUE(again[blocks.size() - 1 - i] == expected[i]) << "block " << i;
}

TEST(LandscapePurity, QueriesDrawNothingFromTheGenerator)
{
    World world;
    // Seeding comes after the world is built, so draws made by construction would not count.
    zarn::srand(4242);
    uint32_t before = zarn::randState();
    answers(world, probeBlocks());
    EXPECT_EQ(zarn::randState(), before);
}

} // namespace

namespace {

TEST(LandscapeEdges, TheInt32ExtremesWrapWithoutOverflow)
{
    // Far out the grids wrap in 32 bits; the sanitizer run shows that no
    // signed arithmetic overflows on the way and every answer is a number.
    World world;
    const int32_t edges[] = {INT32_MIN, INT32_MIN + 1000, -1, 0, INT32_MAX - 1000, INT32_MAX};
    for (int32_t x : edges) {
        for (int32_t y : edges) {
            for (int32_t flags : {0, World::rockStrata}) {
                float h = world.terrainHeight(x, y, flags);
                EXPECT_TRUE(std::isfinite(h)) << x << "," << y;
            }
            BiomeSample s;
            world.sampleBiomes(x, y, s);
            PlaceSample p;
            world.samplePlace(x, y, p);
            world.biomeCellAt(x, y);
            // Shifting by 10 turns blocks into regions of 1024, so INT32_MIN becomes -2097152. The
            // results are dropped; the calls are here for the arithmetic they run.
            world.regionCellPoint(x >> 10, y >> 10);
            world.realmSeedOfRegion(x >> 10, y >> 10);
            world.dungeonAnchorCell(x >> 10, y >> 10, PlaceKind::Village, true);
            EXPECT_TRUE(std::isfinite(s.temperature(p.kind, p.weight)));
        }
    }
}

} // namespace
