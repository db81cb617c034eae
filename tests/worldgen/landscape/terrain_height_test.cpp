/*
 * Checks how a block's height is put together from elevation, ridge, channels, dryness, road and
 * place. Many tests call composeHeight through the fixture with nearly all inputs at rest and
 * compare two flag settings, which isolates one step. Others call the weight functions that feed
 * it, with places built by hand at a chosen distance, and one rebuilds the whole chain to match
 * terrainHeight. Where a biome or a high or low centre is needed, the test searches the world for
 * it and fails if none turns up.
 */
#include "world/world.h"
#include "worldgen/landscape/spiral_mound.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using namespace zarn;

class TerrainHeight : public ::testing::Test {
protected:
    World world;

    // composeHeight with everything but the named inputs at rest.
    struct Inputs {
        float elevation = 50.0f;
        float ridge = 0.0f;
        float river = 0.0f;
        float lava = 0.0f;
        float darkRiver = 0.0f;
        float dryness = 0.0f;
        float road = 0.0f;
        PlaceSample place{};
    };
    float compose(int32_t x, int32_t y, const Inputs& in, int32_t flags)
    {
        return world.composeHeight(x, y, in.elevation, in.ridge, in.river, in.lava, in.darkRiver,
                                   in.dryness, in.road, in.place, flags);
    }

    // The distance is squared, so 250 · 250 puts the block on the rim of an ungrouped place. The
    // weight is derived from it, which lets a test move a block nearer or farther without touching
    // its coordinates. A grouped place has twice the radius, 500 against 250.
    PlaceSample placeAt(PlaceKind kind, GridPoint centre, float distance, PlaceSubKind sub,
                        bool grouped = false)
    {
        PlaceSample p;
        p.kind = kind;
        p.grouped = grouped;
        p.subKind = sub;
        p.radius = grouped ? 500 : 250;
        p.centreX = centre.x;
        p.centreY = centre.y;
        p.distance = distance;
        p.weight = placeInfluence(kind, grouped, distance);
        return p;
    }
};

TEST_F(TerrainHeight, WaterAndShoreLoweringFollowTheFirstMatchingRule)
{
    // Elevation 50 keeps the ground above the shore band; each row gives the
    // lowering that flag 8 switches off.
    struct Case {
        const char* name;
        float river, lava, darkRiver, dryness, road, ridge;
        float minDrop, maxDrop;
    };
    // An input of 0.6 is enough to trigger a rule. Lava with dryness still drops 2, not 1 or 3, so
    // the first match ends the search; a ridge raises the dry drop from 1 to 2. A river's drop is
    // given as a range, from 2 to 11.5.
    const Case cases[] = {
        {"nothing", 0, 0, 0, 0, 0, 0, 0, 0},
        {"lava", 0, 0.6f, 0, 0, 0, 0, 2, 2},
        {"dark river", 0, 0, 0.6f, 0, 0, 0, 2, 2},
        {"lava wins over dryness", 0, 0.6f, 0, 0.9f, 0, 0, 2, 2},
        {"dry ground", 0, 0, 0, 0.6f, 0, 0, 1, 1},
        {"road", 0, 0, 0, 0, 0.6f, 0, 1, 1},
        {"dry ridge", 0, 0, 0, 0.6f, 0, 0.6f, 2, 2},
        {"river", 0.8f, 0, 0, 0, 0, 0, 2, 11.5f},
        {"full river", 1.0f, 0, 0, 0, 0, 0, 2, 11.5f},
    };
    for (int x : {100, 5000, -7777}) {
        for (const Case& c : cases) {
            Inputs in;
            in.river = c.river;
            in.lava = c.lava;
            in.darkRiver = c.darkRiver;
            in.dryness = c.dryness;
            in.road = c.road;
            in.ridge = c.ridge;
            in.elevation = 60.0f;
            // The two calls differ in the water flag alone, so their difference is the lowering
            // itself, whatever the other terms add.
            float kept = compose(x, 300, in, World::skipWaterLowering);
            float lowered = compose(x, 300, in, 0);
            if (kept < 20.0f)
                continue; // the shore test would apply
            EXPECT_GE(kept - lowered, c.minDrop - 1e-4f) << c.name;
            EXPECT_LE(kept - lowered, c.maxDrop + 1e-4f) << c.name;
        }
    }
}

TEST_F(TerrainHeight, HeightsBelowMinus256AreRaisedBeforeTheHills)
{
    Inputs in;
    in.elevation = -1000.0f;
    EXPECT_EQ(compose(1234, 5678, in, World::skipWaterLowering), -256.0f);
    EXPECT_EQ(compose(1234, 5678, in, 0), -257.0f); // and the shore takes one more
    // Exactly at the floor the height stays as it is; both starts must end at the same -256.
    in.elevation = -256.0f;
    EXPECT_EQ(compose(1234, 5678, in, World::skipWaterLowering), -256.0f);
}

TEST_F(TerrainHeight, FlagTwoLeavesAMountainUnlifted)
{
    Inputs in;
    in.elevation = 100.0f;
    // 250² · 0.04 is 2500, the square of 50 blocks, well inside the mountain.
    in.place = placeAt(PlaceKind::Mountain, {0, 0}, 250.0f * 250.0f * 0.04f, PlaceSubKind::Plain);
    float pw = in.place.weight;
    // The lift goes with the square of the weight, 45 blocks at 0.5 and 180 at 1, so this guard
    // keeps the difference measured below far above its tolerance.
    ASSERT_GT(pw, 0.5f);
    float lifted = compose(900, 900, in, 0);
    float flat = compose(900, 900, in, World::skipPlaceLifts);
    EXPECT_NEAR(lifted - flat, 180.0f * pw * pw, 1e-3f);
    // Flag 1 keeps the lift: it only skips the variant.
    EXPECT_EQ(compose(900, 900, in, World::skipPlaceVariant), lifted);
}

TEST_F(TerrainHeight, FlagOneKeepsTheRockRidgesThatFlagTwoSkips)
{
    Inputs in;
    in.elevation = 60.0f;
    // The 0.3 in the formula below is this ridge's excess over 0.5. Noise N from -1 to 1 makes the
    // first factor 0.5 to 1, hence 18 to 36; the upper bound allows 16 more for the crest.
    in.ridge = 0.8f;
    float withRidges = compose(4321, -987, in, World::skipPlaceVariant | World::skipWaterLowering);
    float without = compose(4321, -987, in, World::skipPlaceLifts | World::skipWaterLowering);
    // (0.25·N + 0.75)·100·(2·0.3)² lies between 18 and 36 blocks, plus the crest.
    EXPECT_GE(withRidges - without, 18.0f - 1e-3f);
    EXPECT_LE(withRidges - without, 36.0f + 16.0f + 1e-3f);
    // Without a place there is no variant, so flag 1 changes nothing.
    EXPECT_EQ(compose(4321, -987, in, 0), compose(4321, -987, in, World::skipPlaceVariant));
}

TEST_F(TerrainHeight, ChannelsFillLakesCratersAndMoats)
{
    // A centre whose biome is Hills and one whose biome is Firelands.
    GridPoint hills{512, 600};
    ASSERT_EQ(world.biomeKindOfCell(world.biomeCellAt(hills.x, hills.y)), BiomeKind::Hills);
    GridPoint fire{};
    bool found = false;
    // The centre is looked up again through biomeCellAt, and a cell counts once that lookup also
    // says Firelands; otherwise the search goes on along row 3.
    for (int cx = 2; cx < 200 && !found; ++cx) {
        if (world.biomeKind(cx, 3) != BiomeKind::Firelands)
            continue;
        fire = world.biomeCellCentre(cx, 3);
        found = world.biomeKindOfCell(world.biomeCellAt(fire.x, fire.y)) == BiomeKind::Firelands;
    }
    ASSERT_TRUE(found);

    const float ring = 0.75f * 250.0f * 0.75f * 250.0f; // squared distance of the moat's middle
    struct Case {
        const char* name;
        PlaceSample place;
        float road;
        float river, lava, darkRiver;
    };
    // A place centred in Hills fills its moat with water and one in Firelands fills it with lava;
    // the ring sits 187.5 blocks out. A road weight of 0.5 empties the lake.
    const Case cases[] = {
        {"lake centre", placeAt(PlaceKind::Lake, hills, 0, PlaceSubKind::Plain), 0, 1, 0, 0},
        {"lava lake centre", placeAt(PlaceKind::LavaLake, hills, 0, PlaceSubKind::Plain), 0, 0, 1, 0},
        {"volcano core", placeAt(PlaceKind::Volcano, hills, 0, PlaceSubKind::Plain), 0, 0, 1, 0},
        {"road over a lake", placeAt(PlaceKind::Lake, hills, 0, PlaceSubKind::Plain), 0.5f, 0, 0, 0},
        {"water moat", placeAt(PlaceKind::House, hills, ring, PlaceSubKind::Moat), 0, 1, 0, 0},
        {"lava moat", placeAt(PlaceKind::House, fire, ring, PlaceSubKind::Moat), 0, 0, 1, 0},
        {"house centre", placeAt(PlaceKind::House, hills, 0, PlaceSubKind::Plain), 0, 0, 0, 0},
    };
    // riverWeight gets firelands and dark lands weights of 0.6, which keep its own net out, while
    // the other two get 0 for theirs. What remains comes from the place.
    for (const Case& c : cases) {
        // Neither firelands nor dark lands here: the channel nets themselves stay out.
        EXPECT_NEAR(world.riverWeight(70, 80, c.road, 0.6f, 0.6f, 0.0f, c.place), c.river, 1e-6f)
            << c.name;
        EXPECT_NEAR(world.lavaWeight(70, 80, c.road, 0.0f, 0.0f, c.place), c.lava, 1e-6f) << c.name;
        EXPECT_NEAR(world.darkRiverWeight(70, 80, c.road, 0.0f, 0.0f, c.place), c.darkRiver, 1e-6f)
            << c.name;
    }
    // In the Firelands a volcano's core holds more than a full weight of lava.
    PlaceSample volcano = placeAt(PlaceKind::Volcano, fire, 0, PlaceSubKind::Plain);
    // With a firelands weight of 1 the lava net runs here too, so somewhere along the row it must
    // add to the core's weight of 1; the sum is not clamped.
    float most = 0.0f;
    for (int x = 0; x < 3000; x += 7)
        most = std::max(most, world.lavaWeight(x, 0, 0.0f, 1.0f, 0.0f, volcano));
    EXPECT_GT(most, 1.0f);
}

TEST_F(TerrainHeight, RaisedBaseAndPitShapeTheGroundUnlessSkipped)
{
    // Centres high and low enough, found by search.
    GridPoint high{}, low{};
    bool haveHigh = false, haveLow = false;
    // The step of 3001 samples widely separated elevations along y = 1000. The band from 40 to 200
    // serves the raised base and the pit, a value below 0 the levelled centre.
    for (int x = 0; x < 400000 && !(haveHigh && haveLow); x += 3001) {
        float e = world.elevationAt(x, 1000);
        if (!haveHigh && e > 40.0f && e < 200.0f) {
            high = {x, 1000};
            haveHigh = true;
        }
        if (!haveLow && e < 0.0f) {
            low = {x, 1000};
            haveLow = true;
        }
    }
    ASSERT_TRUE(haveHigh && haveLow);

    Inputs in;
    in.elevation = 80.0f;
    // Inside 0.5·R a raised base stands 0.15·R (37.5 blocks) above the ground.
    in.place = placeAt(PlaceKind::House, high, 100.0f * 100.0f, PlaceSubKind::RaisedBase);
    EXPECT_NEAR(compose(10, 10, in, 0) - compose(10, 10, in, World::skipPlaceVariant), 37.5f, 1e-3f);
    // Flag 2 already leaves the variant out, so adding flag 1 makes no difference.
    EXPECT_EQ(compose(10, 10, in, World::skipPlaceLifts),
              compose(10, 10, in, World::skipPlaceLifts | World::skipPlaceVariant));

    // A pit: the trench between 0.3·R and the rim; the pillar inside stays.
    for (float d : {100.0f, 120.0f}) {
        // The trench starts 75 blocks out, 0.3 of the radius 250, so 100 and 120 lie in it and 60,
        // tried below, on the pillar.
        in.place = placeAt(PlaceKind::House, high, d * d, PlaceSubKind::Pit);
        EXPECT_LT(compose(10, 10, in, 0), compose(10, 10, in, World::skipPlaceVariant) - 1.0f);
    }
    in.place = placeAt(PlaceKind::House, high, 60.0f * 60.0f, PlaceSubKind::Pit);
    EXPECT_EQ(compose(10, 10, in, 0), compose(10, 10, in, World::skipPlaceVariant));
    // A place whose centre lies below 10 is levelled toward 10 and gets no pit.
    in.place = placeAt(PlaceKind::House, low, 100.0f * 100.0f, PlaceSubKind::Pit);
    EXPECT_EQ(compose(10, 10, in, 0), compose(10, 10, in, World::skipPlaceVariant));
    EXPECT_EQ(world.levelToPlace(-40.0f, placeAt(PlaceKind::House, low, 0.0f, PlaceSubKind::Plain)),
              10.0f);
}

TEST_F(TerrainHeight, LevelToPlaceLeavesSomeKindsAlone)
{
    GridPoint c{30000, 30000};
    struct Case {
        PlaceKind kind;
        float distance;
        bool levelled;
    };
    // The House at 250 · 250 sits on its rim, where no pull is left; at distance 0 the same kind
    // is levelled. The other unlevelled kinds keep their ground even at their centre.
    const Case cases[] = {
        {PlaceKind::None, 0, false},       {PlaceKind::Mountain, 0, false},
        {PlaceKind::Volcano, 0, false},    {PlaceKind::Beach, 0, false},
        {PlaceKind::Canyon, 0, false},     {PlaceKind::House, 250.0f * 250.0f, false},
        {PlaceKind::House, 0, true},       {PlaceKind::Castle, 0, true},
    };
    for (const Case& k : cases) {
        PlaceSample p = placeAt(k.kind, c, k.distance, PlaceSubKind::Plain);
        float out = world.levelToPlace(-77.0f, p);
        if (!k.levelled) {
            EXPECT_EQ(out, -77.0f) << static_cast<int>(k.kind);
        } else {
            // The full weight at distance 0 replaces the ground by the centre's elevation, raised
            // to 10 if it is lower.
            float centreWithKind = std::max(10.0f, world.placeCentreElevation(p));
            EXPECT_NEAR(out, centreWithKind, 1e-3f) << static_cast<int>(k.kind);
            EXPECT_GE(out, 10.0f);
        }
    }
}

TEST_F(TerrainHeight, ShoreBand)
{
    struct Case {
        float height;
        bool shore;
    };
    // At these blocks heights of 20 and 35 are no shore, while 0 and -3 are; what happens between
    // 0 and 20 is not asserted.
    for (Case c : {Case{20.0f, false}, Case{35.0f, false}, Case{0.0f, true}, Case{-3.0f, true}})
        for (int x : {0, 123, -4567})
            EXPECT_EQ(world.isShoreHeight(x, 2 * x, c.height), c.shore) << c.height;
}

TEST_F(TerrainHeight, RoadsFadeAtPlaceCentresAndTurnIntoStreetsInVillages)
{
    int streets = 0;
    for (int x = -3000; x < 3000; x += 37) {
        for (int y = -3000; y < 3000; y += 411) {
            for (PlaceKind k : {PlaceKind::Lake, PlaceKind::Volcano, PlaceKind::Plain})
                EXPECT_EQ(world.roadWeight(x, y, k, 1.0f), 0.0f);
            float w = world.roadWeight(x, y, PlaceKind::None, 0.0f);
            EXPECT_GE(w, 0.0f);
            EXPECT_LE(w, 1.0f);
            streets += world.roadWeight(x, y, PlaceKind::Village, 1.0f) > 0.5f;
        }
    }
    EXPECT_GT(streets, 0);
    // Outside weight 0.4 a village has no streets, only its roads.
    for (int x = 0; x < 2000; x += 101)
        EXPECT_EQ(world.roadWeight(x, 77, PlaceKind::Village, 0.35f),
                  world.roadWeight(x, 77, PlaceKind::Farm, 0.35f));
}

TEST_F(TerrainHeight, RoadsRunBetweenNeighbouringPlaceCentres)
{
    // Over a wide area some ground lies on a road and most does not.
    int onRoad = 0, total = 0;
    // Steps of 53 along x and 4001 along y give 755 · 10 = 7550 samples, of which fewer than 1510
    // may lie on a road.
    for (int x = -20000; x < 20000; x += 53) {
        for (int y = -20000; y < 20000; y += 4001) {
            onRoad += world.roadWeight(x, y, PlaceKind::None, 0.0f) > 0.5f;
            ++total;
        }
    }
    EXPECT_GT(onRoad, 0);
    EXPECT_LT(onRoad, total / 5);
}

TEST_F(TerrainHeight, StrataCutRidgesBackToWholeBlocks)
{
    int cut = 0;
    // The ground wanted is a ridge above 0.5 outside mountains, so the walk follows a slanted line
    // until 20 cut blocks are found.
    for (int x = -200000; x < 200000 && cut < 20; x += 211) {
        int y = 7 * x / 3;
        BiomeSample S;
        PlaceSample P;
        world.sampleBiomes(x, y, S);
        world.samplePlace(x, y, P);
        if (P.kind == PlaceKind::Mountain)
            continue; // flag 2 would drop its lift from the start height too
        // From here the inputs are built in the order they depend on each other: the road enters
        // the channels, and both enter the ridge. The same values must give terrainHeight's answer
        // exactly, as the last two checks in the loop show.
        float elevation = S.elevation(P.kind, P.weight);
        float road = world.roadWeight(x, y, P.kind, P.weight);
        float fire = S.firelandsWeight(P.kind, P.weight);
        float dark = S.darkLandsWeight(P.kind, P.weight);
        float river = world.riverWeight(x, y, road, fire, dark, S.wetlandsWeight(), P);
        float lava = world.lavaWeight(x, y, road, fire, S.mountainsWeight(), P);
        float darkRiver = world.darkRiverWeight(x, y, road, dark, S.mountainsWeight(), P);
        float ridge = world.ridgeWeight(x, y, elevation, S.mountainsWeight(), river, lava,
                                        darkRiver, road, P);
        if (ridge <= 0.5f)
            continue;
        float dry = world.dryness(x, y, S.humidity(), S.hotWeight());
        auto compose = [&](int32_t flags) {
            return world.composeHeight(x, y, elevation, ridge, river, lava, darkRiver, dry, road,
                                       P, flags);
        };
        float plain = compose(0);
        float strata = compose(World::rockStrata);
        // The start of the strata: the height before variant, ridge and water.
        float start = compose(World::skipPlaceLifts | World::skipWaterLowering);
        EXPECT_LE(strata, plain);
        // Where strata change the height, it is a whole number no lower than the floor of the
        // start: with start 61.4 the bound is 60.4, so 61 is the lowest.
        if (strata != plain) {
            EXPECT_EQ(strata, std::floor(strata));
            EXPECT_GT(strata, start - 1.0f);
            ++cut;
        }
        EXPECT_EQ(world.terrainHeight(x, y, World::rockStrata), strata);
        EXPECT_EQ(world.terrainHeight(x, y, 0), plain);
    }
    // A walk that found no cut would have shown nothing about whole blocks.
    EXPECT_GT(cut, 0);
}

TEST_F(TerrainHeight, StrataKeepGroundThatWaterTookBelowTheirStart)
{
    // A ridge barely above 0.5 adds almost nothing; a river then takes the
    // ground down by more than a block, and the strata leave it there.
    Inputs in;
    in.elevation = 60.0f;
    // By the ridge formula 100 · (2 · 0.01)² is at most 0.04 of a block, while the river rows of
    // the lowering test take at least 2.
    in.ridge = 0.51f;
    in.river = 1.0f;
    float start = compose(321, 654, in, World::skipPlaceLifts | World::skipWaterLowering);
    float strata = compose(321, 654, in, World::rockStrata);
    EXPECT_EQ(strata, compose(321, 654, in, 0));
    EXPECT_LT(strata, start - 1.0f);
}

TEST(SpiralMound, TheCentreGivesTheLimitOfItsSurroundings)
{
    const float twoPi = 2.0f * std::numbers::pi_v<float>;
    for (GridPoint region : {GridPoint{4, 6}, GridPoint{-10, 22}, GridPoint{100, -3}}) {
        for (float E : {150.0f, 300.0f}) {
            // A spiral has no direction at its exact centre, so the value there is held against
            // eight points 0.01 blocks away, 45 degrees apart.
            float centre = spiralMoundRise(0.0f, 0.0f, E, region);
            ASSERT_TRUE(std::isfinite(centre));
            for (int i = 0; i < 8; ++i) {
                float a = twoPi * static_cast<float>(i) / 8.0f;
                EXPECT_NEAR(spiralMoundRise(0.01f * std::cos(a), 0.01f * std::sin(a), E, region),
                            centre, 1e-3f);
            }
            EXPECT_GT(centre, 0.0f);
            EXPECT_LE(centre, 150.0f);
            // Beyond the reach the ramp has ended.
            EXPECT_EQ(spiralMoundRise(E + 20.0f, 0.0f, E, region), 0.0f);
        }
    }
}

TEST_F(TerrainHeight, OutcropsVanishInTheInnerHalfOfMountainsAndVolcanoes)
{
    for (int x = -500; x < 500; x += 37) {
        int y = 3 * x + 5;
        float free = world.outcropWeight(x, y, PlaceKind::None, 0.0f);
        EXPECT_GE(free, 0.0f);
        EXPECT_LE(free, 1.0f);
        EXPECT_EQ(world.outcropWeight(x, y, PlaceKind::House, 0.9f), free);
        // The place's weight w fades outcrops by 1 - 2w: at 0.3 a factor of 0.4 is left, at 0.6
        // nothing. A weight of 0.00005 is ignored outright, for a factor of 0.9999 would break the
        // exact comparison.
        for (PlaceKind k : {PlaceKind::Mountain, PlaceKind::Volcano}) {
            EXPECT_EQ(world.outcropWeight(x, y, k, 0.6f), 0.0f);
            EXPECT_FLOAT_EQ(world.outcropWeight(x, y, k, 0.3f), free * (1.0f - 2.0f * 0.3f));
            EXPECT_EQ(world.outcropWeight(x, y, k, 0.00005f), free);
        }
    }
    // The sample is not filled in, so what counts here is the place: EnchantedForest passes its
    // weight through, Forest gives 0.
    BiomeSample s;
    EXPECT_EQ(world.enchantedWeight(s, PlaceKind::EnchantedForest, 0.7f), 0.7f);
    EXPECT_EQ(world.enchantedWeight(s, PlaceKind::Forest, 0.7f), 0.0f);
}

} // namespace
