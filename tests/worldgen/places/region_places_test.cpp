/*
 * Checks how World chooses and measures places on a grid of regions 1024 blocks wide. A place
 * belongs either to a single region (radius 250) or to a 2×2 group of regions (radius 500), and
 * grouped queries must answer alike for all four members. The tests recompute hashes or bounds and
 * compare them with the per-region queries, then check that samplePlace and regionPlace agree with
 * those smaller queries. Later tests cover what builds on a place: biome ownership, realm seeds,
 * names, side cells, dungeons and plots. Region (0, 0) has a fixed place, so scans of hashed
 * results often step around it.
 */
#include "core/random/position_hash.h"
#include "world/world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

using namespace zarn;

// GoogleTest builds a new fixture for each test, so every test starts with its own World and none
// depends on the order in which they run.
class SpecialPlaces : public ::testing::Test {
protected:
    // Default-constructed; the hash expectations below use literal third arguments to hashAt, so
    // they are tied to this construction.
    World world;

    // Single (ungrouped) regions that hold a place, scanning outward.
    std::vector<GridPoint> singlePlaceRegions(int wanted)
    {
        // Can hold fewer than the wanted number if the scan runs out, so a caller has to check the
        // count itself.
        std::vector<GridPoint> found;
        // Starting at 1 keeps region (0, 0), with its fixed centre, out of the result. Both loops
        // test the size, so the scan stops in mid-column once enough are found.
        for (int rx = 1; rx < 200 && static_cast<int>(found.size()) < wanted; ++rx)
            for (int ry = -20; ry < 20 && static_cast<int>(found.size()) < wanted; ++ry)
                if (!world.isRegionGrouped(rx, ry) && world.placeKind(rx, ry, false) != PlaceKind::None)
                    found.push_back({rx, ry});
        return found;
    }
};

TEST_F(SpecialPlaces, RegionZeroIsAHouseAtItsFixedCentre)
{
    // The fixed kind and centre must hold whether the region is asked about alone or as a member
    // of its group.
    for (bool grouped : {false, true}) {
        EXPECT_EQ(world.placeKind(0, 0, grouped), PlaceKind::House);
        EXPECT_EQ(world.placeCentre(0, 0, grouped), (GridPoint{512, 512}));
    }
    PlaceSample p;
    world.samplePlace(512, 512, p);
    EXPECT_EQ(p.kind, PlaceKind::House);
    EXPECT_EQ(p.centreX, 512);
    EXPECT_EQ(p.centreY, 512);
    // Not exactly 1, because the distance is taken after displacement. With 32.5 blocks on both
    // axes and radius 250, d² is about 2112, and (1 − 2112/62500)² is about 0.93.
    EXPECT_GT(p.weight, 0.9f);
    // The other regions of its group keep the hashed group centre.
    GridPoint groupCentre = world.placeCentre(1, 1, true);
    EXPECT_EQ(world.placeCentre(1, 0, true), groupCentre);
    EXPECT_EQ(world.placeCentre(0, 1, true), groupCentre);
    EXPECT_NE(groupCentre, (GridPoint{512, 512}));
    // The fixed centre 512 lies below this lower bound, so the hashed group centre can never
    // coincide with it.
    EXPECT_GE(groupCentre.x, 532);
    EXPECT_LT(groupCentre.x, 532 + 984);
}

// The margins equal the radius plus 32 blocks of displacement: 250 + 32 = 282 and 500 + 32 = 532.
// A single centre is at most 741 blocks into its region, and 741 + 282 = 1023, so its reach ends
// on the region's last block. For groups, 1515 + 532 = 2047 does the same.
TEST_F(SpecialPlaces, CentresLieInsideTheirRegionOrGroup)
{
    for (int rx = -30; rx < 30; rx += 3) {
        for (int ry = -30; ry < 30; ry += 5) {
            // The fixed centre 512 would fail the grouped lower bound of 532.
            if (rx == 0 && ry == 0)
                continue;
            GridPoint single = world.placeCentre(rx, ry, false);
            EXPECT_GE(single.x, rx * 1024 + 282);
            EXPECT_LT(single.x, rx * 1024 + 282 + 460);
            EXPECT_GE(single.y, ry * 1024 + 282);
            EXPECT_LT(single.y, ry * 1024 + 282 + 460);
            GridPoint grouped = world.placeCentre(rx, ry, true);
            // Needs floor, not integer division: region −3 belongs to group −2, while −3 / 2 would
            // truncate to −1.
            int gx = static_cast<int>(std::floor(rx / 2.0)), gy = static_cast<int>(std::floor(ry / 2.0));
            EXPECT_GE(grouped.x, gx * 2048 + 532);
            EXPECT_LT(grouped.x, gx * 2048 + 532 + 984);
            EXPECT_GE(grouped.y, gy * 2048 + 532);
            EXPECT_LT(grouped.y, gy * 2048 + 532 + 984);
        }
    }
}

TEST_F(SpecialPlaces, VillageGroupsFollowTheDiagonalPatternAndAnswerAlike)
{
    int villages = 0;
    for (int gx = -20; gx < 20; ++gx) {
        for (int gy = -20; gy < 20; ++gy) {
            // The second remainder brings negative sums into 0..6. For gx = −6, gy = 0 the first
            // gives −6, and (−6 + 7) % 7 = 1, so that group is a village.
            bool village = (((gx + 5 * gy) % 7) + 7) % 7 == 1;
            // Asks through the odd column of the group, so the query has to reduce a region to its
            // group before applying the pattern.
            EXPECT_EQ(world.isVillageGroup(2 * gx + 1, 2 * gy), village);
            if (!village)
                continue;
            ++villages;
            GridPoint centre = world.placeCentre(2 * gx, 2 * gy, true);
            for (int i = 0; i < 2; ++i) {
                for (int j = 0; j < 2; ++j) {
                    int rx = 2 * gx + i, ry = 2 * gy + j;
                    if (rx == 0 && ry == 0)
                        continue;
                    EXPECT_TRUE(world.isRegionGrouped(rx, ry));
                    EXPECT_EQ(world.placeKindOfRegion(rx, ry), PlaceKind::Village);
                    EXPECT_EQ(world.placeCentreOfRegion(rx, ry), centre);
                    // All four regions must share the seed of the group's even corner, even where
                    // a realm border would otherwise separate them.
                    EXPECT_EQ(world.realmSeedOfRegion(rx, ry), world.realmSeed(2 * gx, 2 * gy, true));
                }
            }
        }
    }
    // A row of 40 consecutive gx values holds five or six matches, as the pattern repeats every 7;
    // over 40 rows that comes to about 228.
    EXPECT_NEAR(villages, 1600 / 7, 10);
}

TEST_F(SpecialPlaces, SingleRegionsWithHashAMultipleOfFourAreEmpty)
{
    int checked = 0;
    for (int rx = -60; rx < 60; ++rx) {
        for (int ry = -60; ry < 60; ++ry) {
            if ((rx == 0 && ry == 0) || hashSigned(hashAt(rx, ry, 2805729)) % 4 != 0)
                continue;
            EXPECT_EQ(world.placeKind(rx, ry, false), PlaceKind::None);
            ++checked;
        }
    }
    // About a quarter of the 14400 regions should qualify, some 3600; the bound keeps the test
    // from passing on an almost empty selection.
    EXPECT_GT(checked, 3000);
}

TEST_F(SpecialPlaces, NeverChoosesTheKindsThatOnlyDungeonsOrOthersUse)
{
    // These are the numeric values of PlaceKind, compared after the cast below.
    const std::set<int> never = {3, 6, 11, 12, 35, 40, 41, 43};
    std::set<int> seen;
    for (int rx = -40; rx < 40; ++rx) {
        for (int ry = -40; ry < 40; ++ry) {
            int kind = static_cast<int>(world.placeKindOfRegion(rx, ry));
            EXPECT_EQ(never.count(kind), 0u) << rx << "," << ry;
            seen.insert(kind);
        }
    }
    EXPECT_GT(seen.size(), 30u); // and a wide variety of the others
}

TEST_F(SpecialPlaces, TheRareNegativeHashChoosesNoPlace)
{
    // The place decision reads H signed: −1 … −3 fall outside both tables.
    // Read unsigned, a single region would have become a Crater (or a Beach).
    int single = 0, grouped = 0;
    // The counts are tested only between columns, so a column is finished even after both reach
    // three. Negative hashes are rare enough to need this wide range.
    for (int rx = -1500; rx < 1500 && (single < 3 || grouped < 3); ++rx) {
        for (int ry = -1500; ry < 1500; ++ry) {
            if (hashSigned(hashAt(rx, ry, 2805729)) >= 0)
                continue;
            EXPECT_EQ(world.placeKind(rx, ry, false), PlaceKind::None) << rx << "," << ry;
            ++single;
            // Only the even corner is considered, because its hash decides for the whole group.
            // Village groups and the group of region (0, 0) are settled by other rules and would
            // not come out as None.
            if (rx % 2 == 0 && ry % 2 == 0 && !world.isVillageGroup(rx, ry) && (rx || ry)) {
                for (int i = 0; i < 2; ++i)
                    for (int j = 0; j < 2; ++j)
                        EXPECT_EQ(world.placeKind(rx + i, ry + j, true), PlaceKind::None);
                ++grouped;
            }
        }
    }
    EXPECT_GE(single, 3);
    EXPECT_GE(grouped, 1);
}

TEST_F(SpecialPlaces, WaterSidePlacesFollowTheCentreElevation)
{
    // The rows of the decision that read the centre's elevation, over land and
    // sea west of the origin: Lake candidates become beaches in shallow water
    // and nothing (single) or islands (grouped open ground) in deep water.
    auto byWater = [](float e, PlaceKind land, PlaceKind deep) {
        // Zero counts as land and exactly −10 as deep, so Beach covers only elevations strictly
        // between the two.
        return e >= 0 ? land : e > -10 ? PlaceKind::Beach : deep;
    };
    int beaches = 0, islands = 0, drowned = 0;
    for (int rx = -40; rx < 0; ++rx) {
        for (int ry = -10; ry < 25; ++ry) {
            GridPoint c = world.placeCentre(rx, ry, false);
            float e = world.elevationAt(c.x, c.y);
            // The biome is read at the place's centre and decides whether the lake row gives Lake
            // or LavaLake.
            bool fire = world.biomeKindOfCell(world.nearestBiomeCell(c.x, c.y)) == BiomeKind::Firelands;
            int32_t h = hashSigned(hashAt(rx, ry, 2805729));
            PlaceKind got = world.placeKind(rx, ry, false);
            // Both filters come before the table. With h = 68 the region is empty, as 68 % 4 is 0.
            // With h = 65 bit 4 is clear, so it is empty below elevation 10. With h = 69 neither
            // applies, and 69 >> 3 = 8 picks the lake row.
            if (h % 4 == 0 || ((h & 4) == 0 && e < 10)) {
                EXPECT_EQ(got, PlaceKind::None);
                continue;
            }
            PlaceKind lake = fire ? PlaceKind::LavaLake : PlaceKind::Lake;
            switch ((h >> 3) % 24) {
            case 7:
                EXPECT_EQ(got, byWater(e, PlaceKind::Crater, PlaceKind::None));
                break;
            case 8:
                EXPECT_EQ(got, byWater(e, lake, PlaceKind::None));
                drowned += e <= -10;
                break;
            case 9:
                EXPECT_EQ(got, byWater(e, PlaceKind::LavaLake, PlaceKind::None));
                break;
            case 14:
                EXPECT_EQ(got, byWater(e, PlaceKind::Plain, PlaceKind::Island));
                break;
            case 17:
                EXPECT_EQ(got, byWater(e, PlaceKind::Hill, PlaceKind::Island));
                break;
            }
            beaches += got == PlaceKind::Beach;
            islands += got == PlaceKind::Island;

            // The grouped table is checked once per group, at the even corner whose hash decides
            // it; villages bypass that table.
            if (world.isVillageGroup(rx, ry) || (rx & 1) || (ry & 1))
                continue;
            GridPoint g = world.placeCentre(rx, ry, true);
            float ge = world.elevationAt(g.x, g.y);
            PlaceKind grouped = world.placeKind(rx, ry, true);
            // The grouped choice takes the whole hash modulo 19, with neither the multiple-of-four
            // filter nor the shift used for single regions.
            switch (hashSigned(hashAt(rx, ry, 2805729)) % 19) {
            case 9:
                EXPECT_EQ(grouped, ge >= 10 ? PlaceKind::LavaLake : PlaceKind::None);
                break;
            case 13:
                EXPECT_EQ(grouped, ge >= 50 ? PlaceKind::Canyon : PlaceKind::None);
                break;
            case 15:
                EXPECT_EQ(grouped, byWater(ge, PlaceKind::Plain, PlaceKind::Island));
                break;
            case 16:
                EXPECT_EQ(grouped, byWater(ge, PlaceKind::Hill, PlaceKind::Island));
                break;
            }
        }
    }
    // Makes sure the scan met water at all; over land alone the Beach and Island branches would go
    // untested.
    EXPECT_GT(beaches + islands + drowned, 0);
}

TEST_F(SpecialPlaces, ReachIsTestedOnTheUndisplacedBlock)
{
    // A block 283 blocks from a single place's centre lies outside its reach
    // even where its displaced distance would still be inside the radius.
    int checked = 0;
    for (GridPoint r : singlePlaceRegions(40)) {
        GridPoint c = world.placeCentre(r.x, r.y, false);
        struct Case {
            int dx, dy;
            bool inside;
        };
        // The limit is 250 + 32 = 282 as a straight-line distance. On the diagonal, 199² · 2 =
        // 79202 is within 282² = 79524, while 200² · 2 = 80000 is beyond it.
        const Case cases[] = {{283, 0, false}, {0, -283, false}, {200, 200, false},
                              {282, 0, true},  {0, 282, true},   {199, 199, true}};
        for (const Case& k : cases) {
            // Only the 283-block offsets can leave the region: a centre 741 blocks in reaches
            // 1024, the first block of the next one.
            if ((c.x + k.dx) >> 10 != r.x || (c.y + k.dy) >> 10 != r.y)
                continue; // another region's place answers there
            PlaceSample p;
            PlaceSubKind result = world.samplePlace(c.x + k.dx, c.y + k.dy, p);
            EXPECT_EQ(p.kind != PlaceKind::None, k.inside) << k.dx << "," << k.dy;
            // The centre and grouping are filled in even when the block is out of reach and the
            // kind is None, so a caller must test the kind rather than the centre.
            EXPECT_EQ(p.centreX, c.x);
            EXPECT_EQ(p.grouped, 0);
            EXPECT_EQ(result, p.subKind);
            if (!k.inside) {
                EXPECT_EQ(p.weight, 0.0f);
                EXPECT_EQ(p.distance, 0.0f);
                EXPECT_EQ(p.subKind, PlaceSubKind::Plain);
            } else {
                EXPECT_EQ(p.radius, 250);
            }
        }
        ++checked;
    }
    // Counts regions, not cases, and so also proves that the helper found all 40.
    EXPECT_EQ(checked, 40);
}

// Compares the one-call sample with the separate queries at scattered blocks. The float
// comparisons are exact, so both routes must do the same arithmetic, not merely come close.
TEST_F(SpecialPlaces, SampleFieldsAgreeWithTheSmallerQueries)
{
    for (int x = -20000; x < 20000; x += 331) {
        for (int y = -3000; y < 3000; y += 277) {
            PlaceSample p;
            world.samplePlace(x, y, p);
            if (p.kind == PlaceKind::None)
                continue;
            // Floor matters west and north of the origin: block −1 lies in region −1, but integer
            // division would give 0.
            int rx = static_cast<int>(std::floor(x / 1024.0)), ry = static_cast<int>(std::floor(y / 1024.0));
            EXPECT_EQ(p.radius, p.grouped ? 500 : 250);
            EXPECT_EQ(p.weight, placeInfluence(p.kind, p.grouped != 0, p.distance));
            // The distance field holds a squared distance, and placeInfluence expects it in that
            // form.
            EXPECT_EQ(p.distance, world.placeDistanceSquared({p.centreX, p.centreY}, x, y));
            PlaceSample region;
            world.regionPlace(rx, ry, region);
            EXPECT_EQ(region.kind, p.kind);
            EXPECT_EQ(region.subKind, p.subKind);
            EXPECT_EQ(region.centreX, p.centreX);
            EXPECT_EQ(region.radius, p.radius);
            // Takes the region's place from regionPlace and sets its weight for this block, so
            // regionPlace has to run first.
            world.placeWeightAt(x, y, region);
            EXPECT_EQ(region.weight, p.weight);
            // Weight 1 at the displaced centre, falling to 0 at the radius.
            EXPECT_GE(p.weight, 0.0f);
            EXPECT_LE(p.weight, 1.0f);
        }
    }
}

// This bound supports the margins used elsewhere: radius plus 32 for the reach, and the 46-block
// slack for inner plots.
TEST_F(SpecialPlaces, DisplacementStaysWithin32Blocks)
{
    for (int x = -5000; x < 5000; x += 97) {
        PlaceOffset o = world.placeDisplacement(x, 3 * x + 11);
        EXPECT_LE(std::fabs(o.x), 32.5f);
        EXPECT_LE(std::fabs(o.y), 32.5f);
    }
}

// The kind is passed in, so each region can be asked about every kind, whether or not it holds
// such a place. Comparing whole sets proves both that no other sub-kind appears and that each
// listed one does occur.
TEST_F(SpecialPlaces, SubKindsKeepToTheirLists)
{
    const PlaceKind moatOnly[] = {PlaceKind::Farm, PlaceKind::Village, PlaceKind::Graveyard,
                                  PlaceKind::Cave, PlaceKind::AncientRuins, PlaceKind::Rock,
                                  PlaceKind::Shrine, PlaceKind::Pyramid, PlaceKind::Temple};
    const PlaceKind plainOnly[] = {
        PlaceKind::Mountain, PlaceKind::Lake,   PlaceKind::LavaLake, PlaceKind::ManaPump,
        PlaceKind::Crater,   PlaceKind::Volcano, PlaceKind::Island,  PlaceKind::Forest,
        PlaceKind::Canyon,   PlaceKind::Plain,  PlaceKind::Hill,     PlaceKind::Glade,
        PlaceKind::Beach,    PlaceKind::Mines,  PlaceKind::Grotto,   PlaceKind::Vault};
    std::set<PlaceSubKind> moatSeen, otherSeen;
    for (int rx = -50; rx < 50; ++rx) {
        for (int ry = -50; ry < 50; ++ry) {
            for (bool grouped : {false, true}) {
                for (PlaceKind k : moatOnly)
                    moatSeen.insert(world.placeSubKind(rx, ry, k, grouped));
                for (PlaceKind k : plainOnly)
                    ASSERT_EQ(world.placeSubKind(rx, ry, k, grouped), PlaceSubKind::Plain);
                otherSeen.insert(world.placeSubKind(rx, ry, PlaceKind::Tower, grouped));
            }
            // A grouped region answers for its group.
            EXPECT_EQ(world.placeSubKind(rx, ry, PlaceKind::Castle, true),
                      world.placeSubKind(rx & ~1, ry & ~1, PlaceKind::Castle, true));
        }
    }
    EXPECT_EQ(moatSeen, (std::set<PlaceSubKind>{PlaceSubKind::Plain, PlaceSubKind::Moat}));
    EXPECT_EQ(otherSeen, (std::set<PlaceSubKind>{PlaceSubKind::Plain, PlaceSubKind::RaisedBase,
                                                 PlaceSubKind::SpiralMound, PlaceSubKind::Moat,
                                                 PlaceSubKind::Pit}));
}

// Within the core, biomeCellAt must return the cell nearest the place's centre, even where the
// block itself is nearer to another cell, so a place is not split by a biome border.
TEST_F(SpecialPlaces, TheCoreOfAPlaceBelongsToTheBiomeOfItsCentre)
{
    int crossings = 0;
    for (int rx = -150; rx < 150; ++rx) {
        for (int ry = -20; ry < 20; ++ry) {
            bool grouped = world.isRegionGrouped(rx, ry);
            if (world.placeKind(rx, ry, grouped) == PlaceKind::None)
                continue;
            GridPoint c = world.placeCentre(rx, ry, grouped);
            GridPoint home = world.nearestBiomeCell(c.x, c.y);
            for (int d = -100; d <= 100; d += 50) {
                int x = c.x + d, y = c.y - d;
                float w = placeInfluence(world.placeKind(rx, ry, grouped), grouped,
                                         world.placeDistanceSquared(c, x, y));
                // A weight of 0.25 means d² is half of r², about 177 blocks out for radius 250.
                // Blocks outside region (rx, ry) are skipped because that region's place does not
                // answer for them; a group's centre may lie in another member.
                if (w < 0.25f || x >> 10 != rx || y >> 10 != ry)
                    continue;
                EXPECT_EQ(world.biomeCellAt(x, y), home);
                crossings += world.nearestBiomeCell(x, y) != home;
            }
        }
    }
    // Some of those blocks lie across a biome border themselves.
    EXPECT_GT(crossings, 0);
}

TEST_F(SpecialPlaces, RealmsAreBlocksOfSixteenRegionsWithFrayedBorders)
{
    int borrowed = 0, total = 0;
    for (int rx = -64; rx < 64; ++rx) {
        for (int ry = -64; ry < 64; ++ry) {
            // The shift rounds down, so regions −16 to −1 form one block of 16 and 0 to 15 the
            // next.
            int32_t own = hashSigned(hashAt(rx >> 4, ry >> 4, 31737378));
            int32_t seed = world.realmSeed(rx, ry, false);
            EXPECT_GE(seed, -3);
            EXPECT_LE(seed, 100000);
            borrowed += seed != own;
            ++total;
        }
    }
    // Regions that take a seed other than their block's own should make up 8 in 30, about 4369 of
    // the 16384 scanned, give or take three percentage points.
    EXPECT_NEAR(static_cast<double>(borrowed) / total, 8.0 / 30.0, 0.03);
}

// The race depends on the kind passed in: Farm draws from 0 to 16 without 6, Tower from two
// values, OldHut has a fixed one and Castle gets −1. The name seed takes no kind and is a plain
// hash of the region.
TEST_F(SpecialPlaces, NameRacesSkipRaceSix)
{
    std::set<int32_t> houseRaces, towerRaces;
    for (int rx = -40; rx < 40; ++rx) {
        for (int ry = -40; ry < 40; ++ry) {
            houseRaces.insert(world.placeNameRace(rx, ry, PlaceKind::Farm));
            towerRaces.insert(world.placeNameRace(rx, ry, PlaceKind::Tower));
            EXPECT_EQ(world.placeNameRace(rx, ry, PlaceKind::OldHut), 45);
            EXPECT_EQ(world.placeNameRace(rx, ry, PlaceKind::Castle), -1);
            EXPECT_EQ(world.placeNameSeed(rx, ry), hashSigned(hashAt(rx, ry, 380529)));
        }
    }
    EXPECT_EQ(houseRaces, (std::set<int32_t>{0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));
    EXPECT_EQ(towerRaces, (std::set<int32_t>{43, 167}));
}

// Set equality over 3600 regions requires every listed value to turn up, not just that no others
// do. Castle stands for kinds with no choice, where 0 is the sole answer.
TEST_F(SpecialPlaces, SideCellKindsByPlace)
{
    std::set<int32_t> mountain, lake, volcano, castle;
    for (int rx = -30; rx < 30; ++rx) {
        for (int ry = -30; ry < 30; ++ry) {
            mountain.insert(world.placeSideCellKind(PlaceKind::Mountain, rx, ry));
            lake.insert(world.placeSideCellKind(PlaceKind::Lake, rx, ry));
            volcano.insert(world.placeSideCellKind(PlaceKind::Volcano, rx, ry));
            castle.insert(world.placeSideCellKind(PlaceKind::Castle, rx, ry));
        }
    }
    EXPECT_EQ(mountain, (std::set<int32_t>{0, 65, 69, 70}));
    EXPECT_EQ(lake, (std::set<int32_t>{0, 63, 69, 70}));
    EXPECT_EQ(volcano, (std::set<int32_t>{0, 69, 70}));
    EXPECT_EQ(castle, (std::set<int32_t>{0}));
}

// Coordinates are in 16-block cells, 64 to a region. Offsets run from 1 to 62, leaving cells 0 and
// 63 on each side unused.
TEST_F(SpecialPlaces, RegionCellPointsAvoidTheOuterRing)
{
    for (int rx = -40; rx < 40; rx += 3) {
        for (int ry = -40; ry < 40; ry += 3) {
            GridPoint c = world.regionCellPoint(rx, ry);
            EXPECT_GE(c.x, 64 * rx + 1);
            EXPECT_LE(c.x, 64 * rx + 62);
            EXPECT_GE(c.y, 64 * ry + 1);
            EXPECT_LE(c.y, 64 * ry + 62);
        }
    }
}

TEST_F(SpecialPlaces, DungeonsLieUnderGroupedPlacesOnly)
{
    struct Case {
        PlaceKind place;
        std::set<PlaceKind> dungeons;
    };
    // Mines and Vault have a dungeon in every group, Castle in none, and the other three only in
    // some, which is why None is in their sets.
    const Case cases[] = {
        {PlaceKind::Village, {PlaceKind::None, PlaceKind::Sewers}},
        {PlaceKind::Graveyard, {PlaceKind::None, PlaceKind::Catacombs}},
        {PlaceKind::AncientRuins, {PlaceKind::None, PlaceKind::Shrine}},
        {PlaceKind::Mines, {PlaceKind::Mines}},
        {PlaceKind::Vault, {PlaceKind::Vault}},
        {PlaceKind::Castle, {PlaceKind::None}},
    };
    for (const Case& c : cases) {
        std::set<PlaceKind> seen;
        for (int rx = -20; rx < 20; ++rx) {
            for (int ry = -20; ry < 20; ++ry) {
                EXPECT_EQ(world.dungeonKind(rx, ry, c.place, false), PlaceKind::None);
                seen.insert(world.dungeonKind(rx, ry, c.place, true));
                GridPoint a = world.dungeonAnchorCell(rx, ry, c.place, true);
                // Clearing the low bit gives the group's even corner, also for negatives: −3
                // becomes −4. A group is 128 cells wide, so the anchor may lie in any of its four
                // regions.
                int ox = rx & ~1, oy = ry & ~1;
                EXPECT_GE(a.x, ox * 64);
                EXPECT_LE(a.x, ox * 64 + 127);
                EXPECT_GE(a.y, oy * 64);
                EXPECT_LE(a.y, oy * 64 + 127);
            }
        }
        EXPECT_EQ(seen, c.dungeons) << static_cast<int>(c.place);
    }
    // Without a dungeon the anchor is the centre's cell.
    GridPoint centre = world.placeCentre(6, 8, false);
    EXPECT_EQ(world.dungeonAnchorCell(6, 8, PlaceKind::Castle, false),
              (GridPoint{centre.x >> 4, centre.y >> 4}));
    EXPECT_TRUE(world.isTempleOrArenaPlace(PlaceKind::Arena));
    // Pyramid counts here too, although the method's name mentions only temples and arenas.
    EXPECT_TRUE(world.isTempleOrArenaPlace(PlaceKind::Pyramid));
    EXPECT_FALSE(world.isTempleOrArenaPlace(PlaceKind::Castle));
}

TEST_F(SpecialPlaces, InnerPlotsLieNearTheCentreButNotOnTheAnchor)
{
    // Region (3, 3) and its neighbours, plots of 48 blocks.
    int inner = 0;
    // Far from every plot scanned, whose cells run from 0 to 383, so the anchor rule cannot reject
    // any plot in the first query.
    GridPoint anchor{-1000, -1000};
    for (int px = 0; px < 128; ++px) {
        for (int py = 0; py < 128; ++py) {
            bool isInner = world.isInnerPlot(px, py, PlaceKind::AncientRuins, anchor);
            EXPECT_FALSE(world.isInnerPlot(px, py, PlaceKind::None, anchor));
            if (!isInner)
                continue;
            ++inner;
            // A plot is three cells wide; this is the first block of its middle cell. For px = 5
            // that is block 256, in cell 16.
            int bx = 48 * px + 16, by = 48 * py + 16;
            GridPoint c = world.placeCentreOfRegion(bx >> 10, by >> 10);
            // (1 − d/r²)² ≥ 0.5 within 0.541·r of the displaced centre.
            double r = world.isRegionGrouped(bx >> 10, by >> 10) ? 500 : 250;
            // The 46 covers displacement on both axes, 32.5 · √2 ≈ 45.96, because this distance is
            // measured from the undisplaced centre. For radius 250 the limit is 137.5 + 46 = 183.5
            // blocks.
            EXPECT_LT(std::hypot(bx - c.x, by - c.y), 0.55 * r + 46);
            // The plot holding the anchor cell is never inner.
            GridPoint onPlot{3 * px + 1, 3 * py + 2};
            // Repeats a query that has just returned true with only the anchor changed, so the
            // anchor alone must account for the refusal. For px = 5 the anchor's x is cell 16,
            // inside the plot's cells 15 to 17.
            EXPECT_FALSE(world.isInnerPlot(px, py, PlaceKind::AncientRuins, onPlot));
        }
    }
    EXPECT_GT(inner, 0);
}

} // namespace
