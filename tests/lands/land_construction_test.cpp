/*
 * Builds a Land from a landscape filled by hand and checks which missions, levels, items and
 * region lists come out. The constructor takes its random numbers from one running counter, so the
 * tests recompute the same draws by index through draw and drawMod. A pass that takes one draw
 * more or fewer shifts all the draws after it. Several cases therefore add a castle whose
 * artifact, read by expectArtifactAfter, shows where the counter stood. Adding, dropping or
 * reordering a draw in the constructor changes the indexes expected here.
 */
#include "lands/land.h"

#include <gtest/gtest.h>

#include "core/random/position_hash.h"
#include "tests/lands/fake_landscape.h"

// Built over a made-up landscape, so each case holds exactly the places it
// needs. Expected values name the seed counter's draws by their index n:
// draw n is xorshift(s0 + n), s0 the land's starting counter.
namespace {

using namespace zarn;
using zarn::testing::FakeLandscape;

// Land (1, 2) holds regions 8 … 15 × 16 … 23.
constexpr int32_t cx = 1, cy = 2;

// The sum wraps in 32 bits, so an index works whatever the starting hash. The constant has to
// match the one the constructor hashes the land's cell with.
uint32_t draw(int n) { return xorshift32(hashAt(cx, cy, 4642754u) + static_cast<uint32_t>(n)); }

int32_t drawMod(int n, uint32_t m) { return static_cast<int32_t>(draw(n) % m); }

// Counts regions, not draws: a region picked twice for the same kind has one map entry and counts
// once.
int countOf(const Land& land, int32_t kind)
{
    int n = 0;
    for (const auto& [region, k] : land.missionKinds)
        n += k == kind;
    return n;
}

TEST(LandConstruction, LandWithoutPlacesIsEmpty)
{
    FakeLandscape landscape;
    landscape.add(PlaceKind::Castle, 16, 16); // the next land's
    Land land(landscape, cx, cy);
    EXPECT_TRUE(land.missionKinds.empty());
    EXPECT_TRUE(land.missionLevels.empty());
    EXPECT_TRUE(land.missionItems.empty());
    EXPECT_TRUE(land.missionRegions.empty());
    EXPECT_TRUE(land.artifactRegions.empty());
    EXPECT_TRUE(land.siteCodes.empty());
    EXPECT_TRUE(land.pairedRegions.empty());
    EXPECT_EQ(land.villageRegion, Land::noRegionPair);
    EXPECT_FALSE(land.hasAltarMission);
}

// A castle placed after the pass under test reveals how many draws the
// pass took: its artifact's subtype and modifier are the next two draws.
void expectArtifactAfter(const Land& land, RegionPair castle, int draws)
{
    // The subtype is 0 … 6, while the modifier is the whole draw cast to signed and may be
    // negative. With draws = 3 they come from draws 3 and 4.
    const Item& item = land.missionItem(castle.first, castle.second);
    EXPECT_EQ(item.type, 23);
    EXPECT_EQ(item.subtype, drawMod(draws, 7));
    EXPECT_EQ(item.modifier, static_cast<int32_t>(draw(draws + 1)));
    EXPECT_EQ(land.missionKind(castle.first, castle.second), 14);
    EXPECT_EQ(land.missionLevel(castle.first, castle.second), 4);
}

TEST(LandConstruction, WitchNeedsTwoVillagesAndAnOldHut)
{
    struct Case {
        int villages;
        bool oldHut;
        int drawsBeforeCastle;
    };
    // One village with a hut, or two villages without one, take no draw and the castle starts at
    // draw 0. Once both conditions hold the pass takes three draws, for two villages as for three.
    for (Case c : {Case{1, true, 0}, Case{2, true, 3}, Case{3, true, 3}, Case{2, false, 0}}) {
        SCOPED_TRACE(c.villages);
        FakeLandscape landscape;
        for (int v = 0; v < c.villages; ++v)
            landscape.add(PlaceKind::Village, 8, 16 + v);
        if (c.oldHut)
            landscape.add(PlaceKind::OldHut, 10, 20);
        landscape.add(PlaceKind::Castle, 12, 18);
        Land land(landscape, cx, cy);
        expectArtifactAfter(land, {12, 18}, c.drawsBeforeCastle);
        if (c.drawsBeforeCastle == 0) {
            EXPECT_EQ(countOf(land, 19), 0);
            EXPECT_EQ(land.villageRegion, Land::noRegionPair);
            continue;
        }
        EXPECT_EQ(land.missionKind(10, 20), 19);
        // Draw 1 gives the level and draw 2 the village, both modulo the number of villages. With
        // three villages a remainder of 2 in draw 2 names region (8, 18). Draw 0 has no
        // expectation of its own but counts among the three.
        EXPECT_EQ(land.missionLevel(10, 20), drawMod(1, static_cast<uint32_t>(c.villages)));
        EXPECT_EQ(land.villageRegion, (RegionPair{8, 16 + drawMod(2, static_cast<uint32_t>(c.villages))}));
        // Villages themselves never receive a mission here.
        for (int v = 0; v < c.villages; ++v)
            EXPECT_EQ(land.missionKind(8, 16 + v), 0);
    }
}

TEST(LandConstruction, EveryTowerManaSiteAndArenaGetsItsMission)
{
    FakeLandscape landscape;
    landscape.add(PlaceKind::Tower, 9, 17);
    landscape.add(PlaceKind::Tower, 9, 18);
    landscape.add(PlaceKind::CircleOfPower, 8, 16);
    landscape.add(PlaceKind::ManaPump, 15, 23);
    landscape.add(PlaceKind::Arena, 8, 23);
    landscape.add(PlaceKind::Castle, 14, 20);
    Land land(landscape, cx, cy);
    EXPECT_EQ(land.missionKind(9, 17), 21);
    // Towers draw first, in region order, one draw each; remainder plus 2 gives level 2 … 4.
    EXPECT_EQ(land.missionLevel(9, 17), drawMod(0, 3) + 2);
    EXPECT_EQ(land.missionKind(9, 18), 21);
    EXPECT_EQ(land.missionLevel(9, 18), drawMod(1, 3) + 2);
    EXPECT_EQ(land.missionKind(8, 16), 22);
    // The mana sites follow with one draw each; the low two bits plus 1 give level 1 … 4.
    EXPECT_EQ(land.missionLevel(8, 16), static_cast<int32_t>(draw(2) & 3u) + 1);
    EXPECT_EQ(land.missionKind(15, 23), 23);
    EXPECT_EQ(land.missionLevel(15, 23), static_cast<int32_t>(draw(3) & 3u) + 1);
    EXPECT_EQ(land.missionKind(8, 23), 17);
    EXPECT_EQ(land.missionLevel(8, 23), 4);
    expectArtifactAfter(land, {14, 20}, 4); // the arena draws nothing
    EXPECT_EQ(land.siteCodes, (std::vector<int32_t>{14, 14}));
    EXPECT_TRUE(land.missionRegions.empty());
    EXPECT_EQ(land.artifactRegions, (std::vector<RegionPair>{{14, 20}}));
}

TEST(LandConstruction, AnAltarHoldsTheDemonPortal)
{
    FakeLandscape landscape;
    landscape.add(PlaceKind::Altar, 11, 21);
    landscape.add(PlaceKind::Castle, 13, 17);
    Land land(landscape, cx, cy);
    EXPECT_TRUE(land.hasAltarMission);
    EXPECT_EQ(land.missionKind(11, 21), 20);
    EXPECT_EQ(land.missionLevel(11, 21), drawMod(1, 5));
    expectArtifactAfter(land, {13, 17}, 2);
    EXPECT_EQ(land.missionRegions, (std::vector<RegionPair>{{11, 21}}));
}

TEST(LandConstruction, EveryCastleAndDungeonPlaceHoldsItsOwnArtifact)
{
    FakeLandscape landscape;
    landscape.add(PlaceKind::Castle, 8, 20);
    landscape.add(PlaceKind::Village, 12, 16);
    landscape.places[{12, 16}].dungeon = true; // a village with sewers
    landscape.places[{12, 16}].realm = 777;
    landscape.add(PlaceKind::Crypt, 10, 22);
    landscape.places[{10, 22}].dungeon = true;
    Land land(landscape, cx, cy);
    // In set order: Crypt (4), Village (5), Castle (8).
    expectArtifactAfter(land, {10, 22}, 0);
    // Each artifact takes two draws: the crypt 0 and 1, the village 2 and 3, the castle 4 and 5.
    expectArtifactAfter(land, {12, 16}, 2);
    expectArtifactAfter(land, {8, 20}, 4);
    EXPECT_EQ(land.missionItem(12, 16).extra, 777);
    EXPECT_EQ(land.missionItem(12, 16).cellX, 12);
    EXPECT_EQ(land.missionItem(12, 16).cellY, 16);
    // This list is in region order, not in the order in which the artifacts were drawn.
    EXPECT_EQ(land.artifactRegions, (std::vector<RegionPair>{{8, 20}, {10, 22}, {12, 16}}));
}

TEST(LandConstruction, WithoutCastleOrDungeonOneFallbackPlaceHoldsTheArtifact)
{
    struct Case {
        std::vector<std::pair<PlaceKind, RegionPair>> places;
        RegionPair holder;
    };
    // The expected holders are the beach over house and forest, the forest over house and
    // mountain, and the house over the village.
    const Case cases[] = {
        {{{PlaceKind::House, {8, 16}}, {PlaceKind::Forest, {9, 16}}, {PlaceKind::Beach, {10, 16}}},
         {10, 16}},
        {{{PlaceKind::House, {8, 16}}, {PlaceKind::Forest, {9, 16}}, {PlaceKind::Mountain, {10, 16}}},
         {9, 16}},
        {{{PlaceKind::Village, {8, 16}}, {PlaceKind::House, {9, 16}}}, {9, 16}},
    };
    for (const Case& c : cases) {
        FakeLandscape landscape;
        for (const auto& [kind, region] : c.places)
            landscape.add(kind, region.first, region.second);
        Land land(landscape, cx, cy);
        ASSERT_EQ(land.artifactRegions, (std::vector<RegionPair>{c.holder}));
        expectArtifactAfter(land, c.holder, 1); // one draw picks the holder
    }
}

// Twenty-four houses keep every pick list long, so the draws are known:
// the castle's artifact 2, kinds 6 and 7 one each, kind 1 four, kinds 2 … 5
// four, kinds 9, 10, 11, 13, 8 and 12 one each. The left-over places read
// the counter in turn as their level.
TEST(LandConstruction, AnOceanLandPlacesNeitherKind7Nor9AndSkipsTheirDraws)
{
    for (BiomeKind biome : {BiomeKind::Plains, BiomeKind::Ocean}) {
        const bool ocean = biome == BiomeKind::Ocean;
        FakeLandscape landscape;
        landscape.biome = biome;
        landscape.add(PlaceKind::Castle, 15, 23);
        for (int i = 0; i < 24; ++i)
            landscape.add(PlaceKind::House, 8 + i / 8, 16 + i % 8);
        Land land(landscape, cx, cy);
        for (int32_t kind : {2, 3, 4, 5, 6, 8, 10, 11, 12, 13})
            EXPECT_EQ(countOf(land, kind), 1) << kind;
        EXPECT_EQ(countOf(land, 7), ocean ? 0 : 1);
        EXPECT_EQ(countOf(land, 9), ocean ? 0 : 1);
        int kind1 = countOf(land, 1);
        // Kind 1 draws four times from a list that keeps its picks, so a house can come up again
        // and between one and four houses end up with it.
        EXPECT_GE(kind1, 1);
        EXPECT_LE(kind1, 4);
        // On plains the draws add up to 2 + 1 + 1 + 4 + 4 + 6 = 18. The ocean land takes none for
        // kinds 7 and 9, which leaves 16.
        const uint32_t counter = hashAt(cx, cy, 4642754u) + (ocean ? 16u : 18u);
        uint32_t n = 0;
        for (const auto& [region, kind] : land.missionKinds) {
            if (kind != 15)
                continue;
            // The level uses the raw counter, not its xorshift, and the remainder is taken after
            // the cast to signed, so a counter above 2,147,483,647 gives -3 … 0. The map runs in
            // region order, the order in which the counter is read.
            EXPECT_EQ(land.missionLevel(region.first, region.second),
                      static_cast<int32_t>(counter + n) % 4);
            ++n;
        }
        // If kind 1 holds four houses, plains leave 24 - 1 - 1 - 4 - 4 - 6 = 8 and the ocean 24 -
        // 1 - 0 - 4 - 4 - 5 = 10.
        EXPECT_EQ(n, 24u - 1u - (ocean ? 0u : 1u) - static_cast<uint32_t>(kind1) - 4u
                         - (ocean ? 5u : 6u));
        EXPECT_EQ(land.siteCodes.size(), 2u); // kinds 10 and 12
    }
}

TEST(LandConstruction, FewPlacesLeftMakeToolMissionsAGamble)
{
    // With fewer than eight places each of kinds 2 … 5 first draws: an odd
    // draw places nothing. Only one house is left for them here.
    FakeLandscape landscape;
    landscape.add(PlaceKind::Castle, 15, 23);
    landscape.add(PlaceKind::Mountain, 8, 16);
    landscape.add(PlaceKind::Lake, 9, 16);
    landscape.add(PlaceKind::House, 10, 16);
    landscape.add(PlaceKind::House, 11, 16);
    Land land(landscape, cx, cy);
    EXPECT_EQ(land.missionKind(8, 16), 6);
    EXPECT_EQ(land.missionKind(9, 16), 7);
    // Kind 1 takes draws 4 … 7 from the two houses.
    const RegionPair houses[] = {{10, 16}, {11, 16}};
    // A later turn overwrites an earlier one on the same house, and the level is the last turn
    // that picked it. Remainders 0, 1, 0, 0 would leave level 3 on the first house and 1 on the
    // second.
    int last[2] = {-1, -1};
    for (int turn = 0; turn < 4; ++turn)
        last[draw(4 + turn) % 2u] = turn;
    // Draws 0 … 7 are spent: two on the castle's artifact, one each on kinds 6 and 7, four on kind
    // 1.
    int next = 8;
    for (int h = 0; h < 2; ++h)
        if (last[h] >= 0) {
            EXPECT_EQ(land.missionLevel(houses[h].first, houses[h].second), last[h]);
        }
    const bool bothTaken = last[0] >= 0 && last[1] >= 0;
    if (bothTaken)
        return;
    // One house is left: turn r of kinds 2 … 5 places it unless its first
    // draw is odd; once placed, the later turns draw once each.
    const RegionPair left = houses[last[0] >= 0 ? 1 : 0];
    int32_t expected = 0;
    for (int turn = 0; turn < 4; ++turn) {
        // The gamble is drawn on each turn, even after the house is gone, but the pick only while
        // it is free. If draw 8 is odd and draw 9 even, kind 3 takes the house with draw 10 as its
        // pick, and kinds 4 and 5 use draws 11 and 12.
        bool skip = (draw(next++) & 1u) != 0;
        if (!skip && expected == 0) {
            expected = turn + 2;
            ++next; // the pick
        }
    }
    // If all four gambles fail, the house is still free when kind 9 is placed, which then takes
    // it.
    EXPECT_EQ(land.missionKind(left.first, left.second), expected == 0 ? 9 : expected);
}

TEST(LandConstruction, AGroupedPlaceIsStoredOnceUnderItsEvenCorner)
{
    FakeLandscape landscape;
    landscape.addGroup(PlaceKind::Castle, 10, 18);
    landscape.places[{10, 18}].realm = 42;
    Land land(landscape, cx, cy);
    EXPECT_EQ(land.missionKinds.size(), 1u);
    EXPECT_EQ(land.missionKind(10, 18), 14);
    EXPECT_EQ(land.missionItem(10, 18).extra, 42);
    expectArtifactAfter(land, {10, 18}, 0);
}

TEST(LandConstruction, PlacesBelongToTheLandOfTheirCentre)
{
    FakeLandscape landscape;
    // A group's centre is its corner times 1024 plus 1024: corner 14 gives 15360, which lies in
    // cell 1 of 8192 units, while corner 16 gives 17408 and cell 2.
    landscape.addGroup(PlaceKind::Castle, 14, 22); // centre in region (15, 23)
    landscape.addGroup(PlaceKind::Castle, 16, 16); // scanned, centre in land (2, 2)
    landscape.add(PlaceKind::House, 7, 16);        // scanned, in land (0, 2)
    Land land(landscape, cx, cy);
    EXPECT_EQ(land.missionKinds, (std::map<RegionPair, int32_t>{{{14, 22}, 14}}));
}

TEST(LandConstruction, RegionZeroBelongsToNoLand)
{
    FakeLandscape landscape;
    landscape.add(PlaceKind::Castle, 0, 0);
    landscape.add(PlaceKind::House, 1, 0);
    Land land(landscape, 0, 0);
    EXPECT_EQ(land.missionKinds.count({0, 0}), 0u);
    // The castle at (0, 0) is passed over, so the land counts as having none and its one house
    // becomes the fallback holder of the artifact.
    EXPECT_EQ(land.missionKind(1, 0), 14);
}

TEST(LandConstruction, EqualLandsFromEqualInput)
{
    FakeLandscape landscape;
    // As 7 and 37 share no factor, i = 0 … 36 reaches each kind value 1 … 37 once and the last
    // three repeat the first three.
    for (int i = 0; i < 40; ++i)
        landscape.add(static_cast<PlaceKind>(1 + (i * 7) % 37), 8 + i % 8, 16 + i / 8);
    Land a(landscape, cx, cy), b(landscape, cx, cy);
    EXPECT_EQ(a.missionKinds, b.missionKinds);
    EXPECT_EQ(a.missionLevels, b.missionLevels);
    EXPECT_EQ(a.siteCodes, b.siteCodes);
    EXPECT_EQ(a.missionRegions, b.missionRegions);
    EXPECT_EQ(a.villageRegion, b.villageRegion);
}

} // namespace
