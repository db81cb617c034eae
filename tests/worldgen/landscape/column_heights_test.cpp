/*
 * Checks the store that holds the terrain heights of one 64 by 64 zone per thread, filled by
 * keepZoneTerrainHeights and read by keptTerrainHeight. The first test plants false heights, then
 * asks for columns inside the zone, outside it and under other flags, holding the last two against
 * World::terrainHeight. The second does the same for one block from four threads at once. Planted
 * values outlive the test that planted them, so the first test ends by refilling the store with
 * real heights.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <span>
#include <thread>
#include <vector>

#include "tests/worldgen/fixtures/dungeon_sites.h"
#include "world/world.h"
#include "worldgen/landscape/column_heights.h"

namespace zarn {
namespace {

using testing::sharedWorld;

// Comparing bits tells 0.0 from -0.0 and lets a NaN match itself, which float equality would not.
uint32_t bitsOf(float v) { return std::bit_cast<uint32_t>(v); }

// A kept zone answers for its own columns and the skipWaterLowering flags
// only, each column from its own entry; everything else is the plain query.
// The marks stand where no height could, so an answer from the wrong store
// or the wrong entry shows.
TEST(KeptTerrainHeights, AKeptZoneAnswersItsOwnColumnsAndFlagsOnly)
{
    const World& w = sharedWorld();
    // The last zone is a corner of the int32 range: -33554432 · 64 is INT32_MIN and 33554431 · 64
    // is INT32_MAX - 63.
    struct Case {
        int32_t zoneX, zoneY;
    } zones[] = {{3, -2}, {-1, -1}, {0, 0}, {-33554432, 33554431}};
    for (const Case& z : zones) {
        std::vector<float> marks(64 * 64);
        // With j below 100 each mark is unique: column (5, 41) holds -10541 and (41, 5) holds
        // -14105, so swapped indices show.
        for (int32_t i = 0; i < 64; ++i)
            for (int32_t j = 0; j < 64; ++j)
                marks[static_cast<size_t>(i * 64 + j)] = -10000.0f - static_cast<float>(i * 100 + j);
        keepZoneTerrainHeights(z.zoneX, z.zoneY, std::span<const float, 64 * 64>(marks.data(), marks.size()));
        const int32_t x0 = static_cast<int32_t>(static_cast<uint32_t>(z.zoneX) * 64u);
        const int32_t y0 = static_cast<int32_t>(static_cast<uint32_t>(z.zoneY) * 64u);
        const int32_t inside[][2] = {{0, 0}, {63, 0}, {0, 63}, {5, 41}, {41, 5}, {63, 63}};
        for (const auto& c : inside)
            EXPECT_EQ(keptTerrainHeight(w, x0 + c[0], y0 + c[1], World::skipWaterLowering),
                      -10000.0f - static_cast<float>(c[0] * 100 + c[1]))
                << z.zoneX << "," << z.zoneY << " " << c[0] << "," << c[1];
        const int32_t outside[][2] = {{-1, 0}, {64, 5}, {5, 64}, {0, -1}, {-64, 0}, {0, 128}};
        for (const auto& c : outside) {
            // Unsigned addition wraps where signed would overflow: in the last zone x0 - 1 becomes
            // INT32_MAX and y0 + 64 becomes INT32_MIN.
            const int32_t x = static_cast<int32_t>(static_cast<uint32_t>(x0) + static_cast<uint32_t>(c[0]));
            const int32_t y = static_cast<int32_t>(static_cast<uint32_t>(y0) + static_cast<uint32_t>(c[1]));
            EXPECT_EQ(bitsOf(keptTerrainHeight(w, x, y, World::skipWaterLowering)),
                      bitsOf(w.terrainHeight(x, y, World::skipWaterLowering)))
                << c[0] << "," << c[1];
        }
        // Column (5, 41) is inside the kept zone, yet flags other than exactly skipWaterLowering
        // must reach the plain query, even when they contain it.
        for (int32_t flags : {0, World::rockStrata, World::skipWaterLowering | World::skipPlaceLifts})
            EXPECT_EQ(bitsOf(keptTerrainHeight(w, x0 + 5, y0 + 41, flags)),
                      bitsOf(w.terrainHeight(x0 + 5, y0 + 41, flags)))
                << flags;
    }
    // Leave this thread's store honest for the tests after this one.
    std::vector<float> heights(64 * 64);
    for (int32_t i = 0; i < 64; ++i)
        for (int32_t j = 0; j < 64; ++j)
            heights[static_cast<size_t>(i * 64 + j)] = w.terrainHeight(i, j, World::skipWaterLowering);
    keepZoneTerrainHeights(0, 0, std::span<const float, 64 * 64>(heights.data(), heights.size()));
}

// Each thread keeps its own zone: another thread's marks never answer.
TEST(KeptTerrainHeightsThreads, EachThreadKeepsItsOwnZone)
{
    const World& w = sharedWorld();
    // Block 70 is 6 blocks into zone 1, the zone the even threads mark.
    const float plain = w.terrainHeight(70, 70, World::skipWaterLowering);
    // Sized before the threads start, so each writes its own element and nothing reallocates.
    std::vector<float> answers(4);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            if (t % 2 == 0) {
                std::vector<float> marks(64 * 64, -5000.0f - static_cast<float>(t));
                keepZoneTerrainHeights(1, 1, std::span<const float, 64 * 64>(marks.data(), marks.size()));
            }
            answers[static_cast<size_t>(t)] = keptTerrainHeight(w, 70, 70, World::skipWaterLowering);
        });
    for (std::thread& th : threads)
        th.join();
    EXPECT_EQ(answers[0], -5000.0f);
    EXPECT_EQ(bitsOf(answers[1]), bitsOf(plain));
    EXPECT_EQ(answers[2], -5002.0f);
    EXPECT_EQ(bitsOf(answers[3]), bitsOf(plain));
}

} // namespace
} // namespace zarn
