/*
 * Pins the cell kind tables, seeded traits, building styles and realm colours to expected values.
 * Tables are checked by sampled rows, while several seeded results are recomputed here from
 * xorshift32 draws, so a changed offset or modulus breaks a test. Styles come before colours
 * because a house wall's colour depends on the style that seed and biome give.
 */
#include "worldgen/cells/cell_kind_properties.h"

#include <set>

#include <gtest/gtest.h>

#include "core/random/position_hash.h"

using namespace zarn;

namespace {

const BiomeKind allBiomes[] = {
    BiomeKind::Plains,  BiomeKind::Ocean,      BiomeKind::Hills,     BiomeKind::Woodlands,
    BiomeKind::Jungle,  BiomeKind::DarkWoods,  BiomeKind::SnowForest, BiomeKind::Mountains,
    BiomeKind::Wetlands, BiomeKind::Desert,    BiomeKind::Savannah,  BiomeKind::Snowlands,
    BiomeKind::Deadlands, BiomeKind::Firelands,
};

// One seeded draw, with n picking which. Adding as unsigned lets a negative seed wrap round
// instead of overflowing.
uint32_t X(int32_t s, uint32_t n) { return xorshift32(static_cast<uint32_t>(s) + n); }

// Rounds down for negatives too: -1 gives -(3 / 3) = -1 and -4 gives -(6 / 3) = -2. Plain division
// would put -2 to 2 into one plot five cells wide.
int32_t floorDiv3(int32_t v) { return v >= 0 ? v / 3 : -((2 - v) / 3); }

} // namespace

TEST(CellKindTables, SampledValues)
{
    struct Case {
        CellKind k;
        int32_t category, extent, height, storey, rooms;
        bool furniture;
    };
    const Case cases[] = {
        {0, 0, 0, 8, 0, 0, true},     {1, 0, 2, 8, 0, 0, true},     {13, 3, 2, 15, 15, 1, false},
        {16, 0, 1, 10, 10, 0, false}, {23, 1, 1, 16, 8, 2, true},   {26, 1, 0, 8, 8, 1, false},
        {38, 4, 1, 20, 10, 2, true},  {43, 2, 1, 60, 15, 3, true},  {44, 0, 0, 8, 0, 0, true},
        {47, 5, 1, 60, 25, 2, true},  {48, 5, 0, 8, 0, 0, true},    {52, 0, 2, 8, 0, 0, true},
        {62, 3, 1, 8, 0, 0, true},    {69, 3, 2, 18, 0, 0, true},   {70, 3, 2, 25, 0, 0, true},
        {81, 11, 1, 35, 10, 1, true}, {86, 6, 1, 15, 15, 1, false}, {89, 8, 1, 8, 8, 1, true},
        {91, 9, 1, 30, 10, 1, false}, {92, 0, 0, 8, 0, 0, true},    {96, 0, 1, 60, 10, 3, true},
        {100, 11, 1, 15, 15, 1, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cellKindCategory(c.k), c.category) << c.k;
        EXPECT_EQ(cellKindExtent(c.k), c.extent) << c.k;
        EXPECT_EQ(cellKindHeight(c.k), c.height) << c.k;
        EXPECT_EQ(cellStoreyHeight(c.k), c.storey) << c.k;
        EXPECT_EQ(cellKindRoomStoreys(c.k), c.rooms) << c.k;
        EXPECT_EQ(cellKindFurnitureFlag(c.k), c.furniture) << c.k;
    }
    EXPECT_TRUE(isTempleCellKind(46));
    EXPECT_FALSE(isTempleCellKind(48));
    EXPECT_TRUE(isUndergroundCellKind(40));
    EXPECT_FALSE(isUndergroundCellKind(44));
    EXPECT_TRUE(isGroundLevelCellKind(12));
    EXPECT_FALSE(isGroundLevelCellKind(13));
    // Going through every kind from 0 to 100 also catches one wrongly added to the entrances.
    for (CellKind k = 0; k <= 100; ++k) {
        bool entrance = k == 39 || k == 75 || k == 80 || k == 85 || k == 86 || k == 94 || k == 95;
        EXPECT_EQ(isDungeonEntranceCellKind(k), entrance) << k;
    }
}

TEST(CellKindTraits, TowersReadTwoSeparateSeedBits)
{
    bool seen[2][2] = {};
    for (int32_t s = 0; s < 200; ++s) {
        // The two traits use different draws and opposite senses: a clear low bit means enclosed,
        // a set low bit means built.
        bool enclosed = isEnclosedCellKind(52, s);
        bool built = isBuiltCellKind(52, s);
        EXPECT_EQ(enclosed, (X(s, 12003) & 1u) == 0) << s;
        EXPECT_EQ(built, (X(s, 9063) & 1u) == 1) << s;
        seen[enclosed][built] = true;
    }
    // All four pairings must turn up within 200 seeds; if both traits read the same bit, only two
    // could.
    EXPECT_TRUE(seen[0][0] && seen[0][1] && seen[1][0] && seen[1][1]);

    EXPECT_TRUE(isEnclosedCellKind(40, 0));
    EXPECT_FALSE(isEnclosedCellKind(44, 0));
    EXPECT_TRUE(isEnclosedCellKind(90, 0)); // category 9
    EXPECT_FALSE(isEnclosedCellKind(24, 0));
    EXPECT_TRUE(isBuiltCellKind(100, 0));
    EXPECT_FALSE(isBuiltCellKind(41, 0));

    for (int32_t s = 0; s < 100; ++s) {
        int32_t r = seededRadius(s);
        EXPECT_GE(r, 20);
        EXPECT_LE(r, 32);
        EXPECT_FALSE(hasVariantFloor(24, s));
        EXPECT_FALSE(hasVariantWalls(13, s));
        EXPECT_FALSE(hasVariantWalls(53, s));
    }
}

TEST(CellKindTraits, DungeonCellsJoin)
{
    // Order matters: the first cell's number must not exceed the second's, so swapping 40 and 43
    // turns the answer round.
    EXPECT_TRUE(dungeonCellsJoin(40, 43));  // 25 ≤ 60
    EXPECT_FALSE(dungeonCellsJoin(43, 40)); // 60 > 25
    EXPECT_TRUE(dungeonCellsJoin(45, 46));
    EXPECT_FALSE(dungeonCellsJoin(44, 45));
    EXPECT_FALSE(dungeonCellsJoin(40, 48));
}

TEST(BuildingStyle, FollowsTheBiome)
{
    for (int32_t s = 0; s < 500; ++s) {
        for (BiomeKind b : allBiomes) {
            int32_t style = buildingStyle(s, 12, b);
            EXPECT_GE(style, 0);
            EXPECT_LE(style, 6);
            // A one-way check: styles 5 and 6 are confined to these three biomes, which may still
            // give other styles.
            if (style == 5 || style == 6) {
                EXPECT_TRUE(b == BiomeKind::Jungle || b == BiomeKind::Desert ||
                            b == BiomeKind::Savannah);
            }
            if (style == 4) {
                EXPECT_TRUE(b == BiomeKind::DarkWoods || b == BiomeKind::Deadlands);
            }
            // The faction kind changes nothing.
            EXPECT_EQ(style, buildingStyle(s, 22, b));
        }
        EXPECT_EQ(buildingStyle(s, 0, BiomeKind::Mountains), 1);
        EXPECT_EQ(buildingStyle(s, 0, BiomeKind::Desert), 5);
    }
}

TEST(RealmColours, PureFunctionsOfTheRealmSeed)
{
    // Every colour but style 2's wall is the same at every cell of a realm,
    // and the same on a second call.
    for (int32_t s : {0, 1, 777, 99999}) {
        for (BiomeKind b : allBiomes) {
            for (CellKind k : {13, 22, 24, 26, 45, 52, 53, 60, 87, 90}) {
                // Houses of style 2, kind 26 excepted, may take their wall colour from their plot,
                // so it can differ between (5, 5) and (-100, 37). Trim and accent are skipped
                // along with the wall.
                bool perPlot = buildingStyle(s, 12, b) == 2 && cellKindCategory(k) == 1 && k != 26;
                auto wall = cellWallColour(k, 5, 5, s, 12, b);
                EXPECT_EQ(wall, cellWallColour(k, 5, 5, s, 12, b));
                if (!perPlot) {
                    EXPECT_EQ(wall, cellWallColour(k, -100, 37, s, 18, b)) << k;
                    EXPECT_EQ(cellTrimColour(k, 5, 5, s, 12, b),
                              cellTrimColour(k, -100, 37, s, 18, b)) << k;
                    EXPECT_EQ(cellAccentColour(k, 5, 5, s, 12, b),
                              cellAccentColour(k, -100, 37, s, 18, b)) << k;
                }
                // Roofs are compared for style 2 as well, across two plots: (5, 5) lies in plot
                // (1, 1), (9, 9) in plot (3, 3).
                EXPECT_EQ(cellRoofColour(k, 5, 5, s, 12, b), cellRoofColour(k, 9, 9, s, 14, b));
            }
        }
    }
}

TEST(RealmColours, FixedAndSeededWallColours)
{
    EXPECT_EQ(cellWallColour(16, 0, 0, 5, 12, BiomeKind::Plains), quoral::Vector3f(140, 140, 140));
    // Components may pass 255, as the red of 260 does, so clamping to a byte would fail here.
    EXPECT_EQ(cellWallColour(94, 0, 0, 5, 12, BiomeKind::Plains), quoral::Vector3f(260, 250, 130));
    EXPECT_EQ(cellWallColour(87, 0, 0, 5, 12, BiomeKind::Plains), quoral::Vector3f(80, 80, 80));
    EXPECT_EQ(cellWallColour(92, 0, 0, 5, 12, BiomeKind::Plains), quoral::Vector3f(240, 240, 240));
    EXPECT_EQ(cellAccentColour(92, 0, 0, 5, 12, BiomeKind::Plains), quoral::Vector3f(50, 50, 50));
    const int32_t s = 4242;
    // A shared base of 100 to 249 plus at most 49 per channel keeps the three channels within 49
    // of one another.
    const uint32_t b = X(s, 708) % 150 + 100;
    EXPECT_EQ(cellWallColour(13, 0, 0, s, 12, BiomeKind::Plains),
              quoral::Vector3f(float(b + X(s, 5323) % 50), float(b + X(s, 123) % 50),
                               float(b + X(s, 223) % 50)));
    // A desert house: style 5.
    EXPECT_EQ(cellWallColour(24, 0, 0, s, 12, BiomeKind::Desert),
              quoral::Vector3f(float(250 + X(s, 9083) % 30), float(240 + X(s, 5059) % 30),
                               float(230 + X(s, 8773) % 30)));
}

TEST(RealmColours, StyleTwoKeepsTheRealmColourForTwoPlotsInThree)
{
    // Find a realm whose houses in the Woodlands are of style 2.
    int32_t s = 0;
    // The search has no upper limit: it ends only because some seed gives Woodlands style 2, which
    // changes to the styles must preserve.
    while (buildingStyle(s, 12, BiomeKind::Woodlands) != 2)
        ++s;
    // Red and blue mirror each other: b = 100 gives 170 and 197.5, and their sum stays 367.5.
    // Adding 120 keeps each channel at 120 or more.
    const auto realm = [&](int32_t seed) {
        uint32_t b = X(seed, 708) & 0xFFu;
        uint32_t a = X(seed, 123) % 200;
        return quoral::Vector3f(0.5f * b + 120.0f, 0.5f * (a + 50.0f) + 120.0f,
                                0.5f * (255.0f - b) + 120.0f);
    };
    int kept = 0, own = 0;
    // Steps of 3 from a multiple of 3 make each visited cell the low corner of a new plot, so (cx
    // + 2, cy + 1) stays inside it.
    for (int32_t cx = -60; cx < 60; cx += 3) {
        for (int32_t cy = -60; cy < 60; cy += 3) {
            int32_t u = hashSigned(hashAt(floorDiv3(cx), floorDiv3(cy)));
            quoral::Vector3f wall = cellWallColour(24, cx, cy, s, 12, BiomeKind::Woodlands);
            // The remainder test works for negative hashes too. When it is 0, u / 3 is exact and
            // replaces the realm seed: u = 12 gives realm(4), while u = 13 keeps realm(s).
            if (u % 3 != 0) {
                EXPECT_EQ(wall, realm(s));
                ++kept;
            } else {
                EXPECT_EQ(wall, realm(u / 3));
                ++own;
            }
            // Every cell of one plot shares it.
            EXPECT_EQ(wall, cellWallColour(24, cx + 2, cy + 1, s, 12, BiomeKind::Woodlands));
        }
    }
    EXPECT_GT(kept, own); // about two in three keep the realm's colour
    EXPECT_GT(own, 0);
}
