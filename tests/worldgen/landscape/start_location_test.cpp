/*
 * Checks that findStartPosition gives the same cell for the same seed and draws from the generator
 * exactly twice, by replaying the seed and comparing states. The cell found is then examined block
 * by block through the landscape queries. It must not lie below height 0, and must be in a mild
 * biome, inside a village, nearly level and far from the origin.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/random/crt_random.h"
#include "world/world.h"
#include "tests/worldgen/fixtures/dungeon_sites.h"

namespace zarn {
namespace {

TEST(StartLocation, SeededPairGivesTheSameQuietVillageCell)
{
    World& w = testing::sharedWorld();
    for (uint32_t seed : {5u, 901u}) {
        zarn::srand(seed);
        const GridPoint first = w.findStartPosition();
        const uint32_t after = zarn::randState();
        zarn::srand(seed);
        zarn::rand();
        zarn::rand();
        EXPECT_EQ(zarn::randState(), after); // two draws, whatever the walk
        zarn::srand(seed);
        EXPECT_EQ(w.findStartPosition(), first);

        EXPECT_EQ(w.cellKind(first.x, first.y), 53);
        // Cells are 16 blocks wide: px is the middle of the cell, while py lies 2.5 cells beyond
        // its lower edge.
        const int32_t px = 16 * first.x + 8, py = 16 * first.y + 40;
        EXPECT_GE(w.terrainHeight(px, py, 0), 0.0f);
        const BiomeKind b = w.biomeKindOfCell(w.biomeCellAt(px, py));
        EXPECT_TRUE(b == BiomeKind::Plains || b == BiomeKind::Hills) << static_cast<int>(b);
        PlaceSample place;
        w.samplePlace(px, py, place);
        EXPECT_EQ(place.kind, PlaceKind::Village);
        EXPECT_LE(std::fabs(w.terrainHeight(16 * first.x, py, 0) -
                            w.terrainHeight(16 * first.x + 16, py, 0)),
                  4.0f);
        // Far from the origin: 100,000 regions at least, less the walk.
        EXPECT_GT(std::hypot(double(first.x) / 64.0, double(first.y) / 64.0), 99000.0);
    }
}

} // namespace
} // namespace zarn
