/*
 * Checks the biome map in two halves. The fixture tests ask a World for cell kinds, feature points
 * and samples on a grid of cells 8192 blocks wide, and hold the answers against the position hash
 * and against each other. The weight tests need no World: they build samples by hand and check how
 * weights and elevation follow from the distances of the cells. Because hand samples share one
 * position, their elevations can be compared without knowing the noise there.
 */
#include "core/random/position_hash.h"
#include "core/random/simplex_noise.h"
#include "world/world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace {

using namespace zarn;

// The test framework makes a new fixture object for each test, so no test sees a World that
// another has used.
class BiomeCells : public ::testing::Test {
protected:
    World world;
};

// A sample built by hand: the nearest cell first, others as given.
BiomeSample handSample(std::initializer_list<std::pair<BiomeKind, float>> cells)
{
    BiomeSample s;
    // Position noise is the same for every hand sample, so it cancels out when two elevations are
    // subtracted.
    s.x = 1000;
    s.y = -2000;
    int i = 0;
    for (auto [kind, d] : cells) {
        s.kinds[i] = kind;
        s.distances[i] = d;
        // A negative distance stands for no cell taken yet, so the first entry is always accepted;
        // with equal distances the earlier entry stays the nearest.
        if (s.nearestDistance < 0 || d < s.nearestDistance) {
            s.nearestDistance = d;
            s.nearestKind = kind;
        }
        ++i;
    }
    // A sample has nine slots. The unused ones become Plains so far away that they add no weight,
    // and they are left out of the search for the nearest; the list may hold nine entries at most.
    for (; i < 9; ++i) {
        s.kinds[i] = BiomeKind::Plains;
        s.distances[i] = 1e12f;
    }
    return s;
}

TEST_F(BiomeCells, CellsAroundTheOriginAreHillsWhateverTheirHash)
{
    for (int cx = -1; cx <= 1; ++cx)
        for (int cy = -1; cy <= 1; ++cy)
            EXPECT_EQ(world.biomeKind(cx, cy), BiomeKind::Hills) << cx << "," << cy;
}

TEST_F(BiomeCells, KindsTakeTheirShareOfFiftyHashValues)
{
    // Shares of 50 by kind; Hills get no extra here (the origin is excluded).
    const std::map<BiomeKind, int> share = {
        {BiomeKind::Plains, 3},     {BiomeKind::Ocean, 19},     {BiomeKind::Hills, 4},
        {BiomeKind::Woodlands, 4},  {BiomeKind::Jungle, 2},     {BiomeKind::DarkWoods, 2},
        {BiomeKind::SnowForest, 2}, {BiomeKind::Mountains, 2},  {BiomeKind::Wetlands, 3},
        {BiomeKind::Desert, 2},     {BiomeKind::Savannah, 2},   {BiomeKind::Snowlands, 2},
        {BiomeKind::Deadlands, 2},  {BiomeKind::Firelands, 1}};
    std::map<BiomeKind, int> seen;
    std::map<BiomeKind, int> expectedByHash;
    int total = 0;
    // Starting at cx = 10 keeps clear of the fixed Hills around the origin, and 200 × 200 cells
    // give 40,000 samples.
    for (int cx = 10; cx < 210; ++cx) {
        for (int cy = -100; cy < 100; ++cy) {
            BiomeKind kind = world.biomeKind(cx, cy);
            ++seen[kind];
            ++total;
            // Value 0 and 32 … 49 are Ocean: check the exact map at its ends.
            uint32_t m = hashUnsigned(hashAt(cx, cy, 737112)) % 50u;
            // Value 0 plus the 18 values from 32 to 49 make up the 19 shares of Ocean listed
            // above.
            if (m == 0 || m >= 32) {
                ASSERT_EQ(kind, BiomeKind::Ocean);
            }
            if (m == 14) {
                ASSERT_EQ(kind, BiomeKind::Firelands);
            }
            if (m >= 1 && m <= 4) {
                ASSERT_EQ(kind, BiomeKind::Hills);
            }
        }
    }
    for (auto [kind, parts] : share) {
        double expected = total * parts / 50.0;
        // The tolerance is about five standard deviations of a count, plus 5. For Firelands 800
        // cells are expected, and about 146 more or fewer are accepted.
        EXPECT_NEAR(seen[kind], expected, 5 * std::sqrt(expected) + 5)
            << "kind " << static_cast<int>(kind);
    }
}

TEST_F(BiomeCells, FeaturePointsLieAtLeast1024BlocksInsideTheirCell)
{
    for (int cx = -40; cx < 40; cx += 3) {
        for (int cy = -40; cy < 40; cy += 7) {
            GridPoint c = world.biomeCellCentre(cx, cy);
            // A margin of 1024 on both sides leaves 8192 − 2 × 1024 = 6144 possible positions. For
            // cx = −1 that is −7168 up to, but not including, −1024.
            EXPECT_GE(c.x, cx * 8192 + 1024);
            EXPECT_LT(c.x, cx * 8192 + 1024 + 6144);
            EXPECT_GE(c.y, cy * 8192 + 1024);
            EXPECT_LT(c.y, cy * 8192 + 1024 + 6144);
        }
    }
}

TEST_F(BiomeCells, NearestCellAgreesWithTheSample)
{
    for (int x = -50000; x < 50000; x += 1237) {
        for (int y = -50000; y < 50000; y += 4111) {
            BiomeSample s;
            world.sampleBiomes(x, y, s);
            EXPECT_EQ(s.x, x);
            EXPECT_EQ(s.y, y);
            GridPoint nearest = world.nearestBiomeCell(x, y);
            EXPECT_EQ(world.biomeKindOfCell(nearest), s.nearestKind);
            float smallest = s.distances[0];
            for (float d : s.distances)
                smallest = std::min(smallest, d);
            // Exact comparison is right here, since the smallest value is copied from the same
            // array and not computed again.
            EXPECT_EQ(s.nearestDistance, smallest);
            // The nearest cell is the one the sample holds at its smallest
            // distance: its index tells the cell relative to the warped cell.
            int index = 0;
            // The loop needs no bound because the smallest value was taken from this array; with a
            // tie it stops at the first.
            while (s.distances[index] != smallest)
                ++index;
            EXPECT_EQ(world.biomeKind(nearest.x, nearest.y), s.kinds[index]);
        }
    }
}

TEST_F(BiomeCells, WarpMovesBordersByUpToAbout1024Blocks)
{
    // Far out, the cell that governs a block is never more than one cell away
    // from the block's own cell, and somewhere it differs from it.
    int differing = 0;
    for (int x = 100000; x < 300000; x += 997) {
        GridPoint c = world.nearestBiomeCell(x, 5000);
        // Integer division rounds toward zero, which names the right cell only because x is
        // positive here; negative x would need a floor division.
        int own = x / 8192;
        EXPECT_LE(std::abs(c.x - own), 1);
        differing += c.x != own;
    }
    EXPECT_GT(differing, 0);
}

TEST(BiomeSampleWeights, FamilyWeightsFallOffWithExtraDistance)
{
    struct Case {
        const char* name;
        BiomeSample sample;
        // A plain function pointer is enough because the lambdas below capture nothing, so each
        // row can pick its own weight.
        float (*weight)(const BiomeSample&);
        float expected;
    };
    auto mountains = [](const BiomeSample& s) { return s.mountainsWeight(); };
    auto hot = [](const BiomeSample& s) { return s.hotWeight(); };
    auto snow = [](const BiomeSample& s) { return s.snowWeight(); };
    auto forest = [](const BiomeSample& s) { return s.forestWeight(); };
    auto wet = [](const BiomeSample& s) { return s.wetlandsWeight(); };
    // Most families lose their weight evenly over an extra distance of 6,250,000: 1,250,000 leaves
    // 1 − 0.2 = 0.8. Hot falls by 0.00000009 per unit, so 5,000,000 leaves 0.55. The last row
    // lists the farther Wetlands first, so taking the first match would give 0.04 instead of 0.9.
    const Case cases[] = {
        {"nearest is mountains", handSample({{BiomeKind::Mountains, 100}, {BiomeKind::Plains, 200}}),
         mountains, 1.0f},
        {"no mountains at all", handSample({{BiomeKind::Plains, 100}}), mountains, 0.0f},
        {"mountains 3,125,000 farther", handSample({{BiomeKind::Plains, 0}, {BiomeKind::Mountains, 3125000}}),
         mountains, 0.5f},
        {"mountains beyond 6,250,000", handSample({{BiomeKind::Plains, 0}, {BiomeKind::Mountains, 7000000}}),
         mountains, 0.0f},
        {"hot falls off slower", handSample({{BiomeKind::Plains, 0}, {BiomeKind::Desert, 5000000}}), hot,
         1.0f - 5000000.0f * 0.0003f * 0.0003f},
        {"firelands are hot", handSample({{BiomeKind::Firelands, 10}}), hot, 1.0f},
        {"snow forest is snow", handSample({{BiomeKind::SnowForest, 10}}), snow, 1.0f},
        {"snow forest is forest", handSample({{BiomeKind::SnowForest, 10}}), forest, 1.0f},
        {"jungle is forest", handSample({{BiomeKind::Plains, 0}, {BiomeKind::Jungle, 1250000}}), forest,
         0.8f},
        {"the nearest of a family counts", handSample({{BiomeKind::Plains, 0}, {BiomeKind::Wetlands, 6000000}, {BiomeKind::Wetlands, 625000}}),
         wet, 0.9f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.weight(c.sample), c.expected, 1e-5f) << c.name;
}

TEST(BiomeSampleWeights, PlacesRaiseFirelandsAndDarkLands)
{
    BiomeSample plain = handSample({{BiomeKind::Plains, 0}});
    BiomeSample burnt = handSample({{BiomeKind::Plains, 0}, {BiomeKind::Firelands, 3125000}});
    // A crater counts double its strength, a volcano counts it once, and a lake adds nothing.
    EXPECT_FLOAT_EQ(plain.firelandsWeight(PlaceKind::Crater, 0.3f), 0.6f);
    EXPECT_FLOAT_EQ(plain.firelandsWeight(PlaceKind::Volcano, 0.3f), 0.3f);
    EXPECT_FLOAT_EQ(plain.firelandsWeight(PlaceKind::Lake, 0.3f), 0.0f);
    // Firelands 3,125,000 farther away already give 0.5, and the crater adds 0.8; the sum of 1.3
    // is capped at 1. Taking the larger of the two would give only 0.8.
    EXPECT_FLOAT_EQ(burnt.firelandsWeight(PlaceKind::Crater, 0.4f), 1.0f);
    EXPECT_FLOAT_EQ(burnt.firelandsWeight(PlaceKind::None, 0.0f), 0.5f);
    EXPECT_FLOAT_EQ(plain.darkLandsWeight(PlaceKind::DarkForest, 0.7f), 0.7f);
    EXPECT_FLOAT_EQ(plain.darkLandsWeight(PlaceKind::Forest, 0.7f), 0.0f);
    BiomeSample dark = handSample({{BiomeKind::DarkWoods, 0}});
    EXPECT_FLOAT_EQ(dark.darkLandsWeight(PlaceKind::DarkForest, 0.7f), 1.0f);
}

TEST(BiomeSampleWeights, ElevationFollowsOceanAndPlaces)
{
    // Elevation reads noise, so the tables must be filled before the first call.
    zarn::initNoiseTables();
    BiomeSample land = handSample({{BiomeKind::Plains, 0}});
    BiomeSample sea = handSample({{BiomeKind::Ocean, 0}});
    // Ocean lowers the land along a straight line: −100 when it is nearest, 0 at 16,777,216
    // farther and the full 100 at 33,554,432 farther, each before noise.
    BiomeSample farSea = handSample({{BiomeKind::Plains, 0}, {BiomeKind::Ocean, 33554432}});
    float inland = land.elevation(PlaceKind::None, 0);
    // With neither ocean nor mountains near, 100 plus at most 20 of noise.
    EXPECT_GE(inland, 80.0f);
    EXPECT_LE(inland, 120.0f);
    EXPECT_NEAR(sea.elevation(PlaceKind::None, 0), inland - 200.0f, 1e-3f);
    EXPECT_NEAR(farSea.elevation(PlaceKind::None, 0), inland, 1e-3f);
    // An ocean point 16,777,216 farther than the nearest gives t = 0: height 0
    // before the noise.
    BiomeSample shore = handSample({{BiomeKind::Plains, 0}, {BiomeKind::Ocean, 16777216}});
    EXPECT_NEAR(shore.elevation(PlaceKind::None, 0), inland - 100.0f, 1e-3f);
    // A place lifts its inner half out of the water to at least 1.
    EXPECT_NEAR(sea.elevation(PlaceKind::House, 1.0f), 1.0f, 1e-4f);
    EXPECT_NEAR(sea.elevation(PlaceKind::House, 0.0f), inland - 200.0f, 1e-3f);
    EXPECT_NEAR(land.elevation(PlaceKind::House, 1.0f), inland, 1e-4f); // already above 1
    // Canyons and hills shift the height by 50 times their strength, so 0.5 moves it by 25 down or
    // up.
    EXPECT_NEAR(land.elevation(PlaceKind::Canyon, 0.5f), inland - 25.0f, 1e-3f);
    EXPECT_NEAR(land.elevation(PlaceKind::Hill, 0.5f), inland + 25.0f, 1e-3f);
    // A hill adds its 50 to the sea floor, −200 + 50 = −150 relative to inland, and does not get
    // the lift to 1 that the house gets.
    EXPECT_NEAR(sea.elevation(PlaceKind::Hill, 1.0f), inland - 150.0f, 1e-3f); // not lifted
}

TEST_F(BiomeCells, ClimateStaysInRangeAndDrynessMayLeaveIt)
{
    bool drynessBelow = false, drynessAbove = false;
    for (int x = -300000; x < 300000; x += 7919) {
        for (int y = -300000; y < 300000; y += 10007) {
            BiomeSample s;
            world.sampleBiomes(x, y, s);
            // Volcano and crater at strength 0.9 are included because a place may change the
            // temperature, and the result must still end within 0 to 1.
            for (PlaceKind k : {PlaceKind::None, PlaceKind::Volcano, PlaceKind::Crater}) {
                float t = s.temperature(k, 0.9f);
                ASSERT_GE(t, 0.0f);
                ASSERT_LE(t, 1.0f);
            }
            float h = s.humidity();
            ASSERT_GE(h, 0.0f);
            ASSERT_LE(h, 1.0f);
            drynessAbove |= world.dryness(x, y, h, s.hotWeight()) > 1.0f;
            // The wettest and coolest input is used here to reach below 0, while the line before
            // uses the real humidity and heat of the spot to reach above 1.
            drynessBelow |= world.dryness(x, y, 1.0f, 0.0f) < 0.0f;
        }
    }
    // One point on each side of the range is enough; it shows that users of dryness cannot count
    // on a value from 0 to 1.
    EXPECT_TRUE(drynessAbove);
    EXPECT_TRUE(drynessBelow);
    // Dryness is 0.3 per unit of missing humidity plus the hot weight.
    EXPECT_NEAR(world.dryness(777, 888, 0.0f, 1.0f) - world.dryness(777, 888, 1.0f, 0.0f), 1.3f,
                1e-6f);
}

} // namespace
