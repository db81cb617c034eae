/*
 * Reads a built Land back through its query methods, for regions that are present, absent or at
 * the edge of a rule. Cases either fill the landscape before building, or write the land's public
 * fields afterwards to reach a state directly, which works because the queries read those fields
 * when called. The last test covers free functions that derive machines, monsters and collectibles
 * from a region, with no Land involved.
 */
#include "lands/land.h"

#include <gtest/gtest.h>

#include <set>

#include "core/random/position_hash.h"
#include "core/records/creature_player_record.h"
#include "lands/mission_sites.h"
#include "lands/zone_creature.h"
#include "speech/creature_names.h"
#include "tests/lands/fake_landscape.h"

namespace {

using namespace zarn;
using zarn::testing::FakeLandscape;

constexpr int32_t cx = 1, cy = 2; // regions 8 … 15 × 16 … 23

TEST(LandQueries, AbsentRegionsReadAsNothing)
{
    FakeLandscape landscape;
    Land land(landscape, cx, cy);
    EXPECT_EQ(land.missionKind(9, 17), 0);
    EXPECT_EQ(land.missionLevel(9, 17), 0);
    EXPECT_EQ(land.missionItem(9, 17).type, 0);
    EXPECT_EQ(land.questItemAt(9, 17).type, 0);
    EXPECT_EQ(land.randomMissionRegion(5), Land::noRegionPair);
    EXPECT_EQ(land.randomRegionOfRealm(5, 0), Land::noRegionPair);
}

TEST(LandQueries, SiteCodesChooseByHash)
{
    FakeLandscape landscape;
    Land land(landscape, cx, cy);
    for (int32_t x = -3; x <= 3; ++x) {
        EXPECT_EQ(land.siteCodeAt(x, 7), -1);
        EXPECT_EQ(land.siteCodeOrDefault(x, 7), 8);
    }
    land.siteCodes = {16, 15, 14};
    int defaults = 0;
    for (int32_t x = -200; x <= 200; ++x) {
        // One hash picks the entry, and a second one with another constant decides on the default.
        // A remainder of 2 picks code 14, but siteCodeOrDefault gives 8 instead when the second
        // hash ends in two zero bits.
        uint32_t u = hashUnsigned(hashAt(x, 5, 564613u));
        EXPECT_EQ(land.siteCodeAt(x, 5), land.siteCodes[u % 3u]);
        bool byDefault = (hashAt(x, 5, 171940u) & 3u) == 0;
        defaults += byDefault;
        EXPECT_EQ(land.siteCodeOrDefault(x, 5), byDefault ? 8 : land.siteCodeAt(x, 5));
    }
    // Two zero bits come up about once in four, so near 100 of the 401 positions; the bounds leave
    // wide room around that.
    EXPECT_GT(defaults, 50);
    EXPECT_LT(defaults, 150);
}

TEST(LandQueries, SiteCodeOfARareNegativeHashReadsItUnsigned)
{
    // Find a building whose hash is one of the three negative values: read
    // unsigned, 4,294,967,293 … 4,294,967,295 pick their own entries.
    FakeLandscape landscape;
    Land land(landscape, cx, cy);
    // Each entry equals its index, so the returned code shows the index picked. With seven entries
    // 4,294,967,295 gives 3, whereas a signed -1 wrapped into the range would give 6.
    land.siteCodes = {0, 1, 2, 3, 4, 5, 6};
    int found = 0;
    for (int32_t x = 0; x < 4000000 && found < 3; ++x) {
        uint32_t h = hashAt(x, 0, 564613u);
        if (hashSigned(h) >= 0)
            continue;
        ++found;
        EXPECT_EQ(land.siteCodeAt(x, 0), static_cast<int32_t>(h % 7u));
    }
    // The search may end without a match, and then the check in the loop would never have run.
    EXPECT_GT(found, 0);
}

TEST(LandQueries, QuestItemsByMissionKind)
{
    FakeLandscape landscape;
    landscape.add(PlaceKind::Castle, 9, 17);
    landscape.places[{9, 17}].realm = 31;
    Land land(landscape, cx, cy);
    for (int32_t kind = 2; kind <= 5; ++kind) {
        land.missionKinds[{12, 20}] = kind;
        Item tool = land.questItemAt(12, 20);
        EXPECT_EQ(tool.type, 24);
        // Kinds 2 … 5 map to subtypes 14 … 17.
        EXPECT_EQ(tool.subtype, 12 + kind);
        EXPECT_EQ(tool.cellX, cx); // the land, not the region
        EXPECT_EQ(tool.cellY, cy);
        EXPECT_EQ(tool.modifier, 0);
    }
    // The comma sets the kind before the query runs, and the outer brackets keep the macro from
    // reading two arguments there.
    for (int32_t kind : {1, 6, 13, 15, 16, 21})
        EXPECT_EQ((land.missionKinds[{12, 20}] = kind, land.questItemAt(12, 20).type), 0);
    Item artifact = land.questItemAt(9, 17);
    EXPECT_TRUE(artifact.equals(land.missionItem(9, 17)));
    EXPECT_EQ(artifact.extra, 31);
}

TEST(LandQueries, RandomRegionsComeFromTheirLists)
{
    FakeLandscape landscape;
    for (int y : {16, 17, 18}) {
        landscape.add(PlaceKind::Castle, 9, y);
        landscape.places[{9, y}].realm = y == 17 ? 5 : 6;
    }
    landscape.add(PlaceKind::House, 12, 20);
    Land land(landscape, cx, cy);
    ASSERT_EQ(land.artifactRegions.size(), 3u);
    for (uint32_t seed : {0u, 1u, 99u, 123456u}) {
        EXPECT_EQ(land.randomRegionOfRealm(seed, 5), (RegionPair{9, 17}));
        // Two castles share realm 6 and are listed in region order, so an even scrambled seed
        // picks (9, 16) and an odd one (9, 18).
        RegionPair expected = xorshift32(seed) % 2u == 0 ? RegionPair{9, 16} : RegionPair{9, 18};
        EXPECT_EQ(land.randomRegionOfRealm(seed, 6), expected);
        EXPECT_EQ(land.randomRegionOfRealm(seed, 7), Land::noRegionPair);
        // An empty list would make the remainder below a division by zero, so the test must stop
        // here.
        ASSERT_FALSE(land.missionRegions.empty());
        EXPECT_EQ(land.randomMissionRegion(seed),
                  land.missionRegions[xorshift32(seed) % land.missionRegions.size()]);
    }
}

TEST(LandQueries, ClearedMissionsNeedALocalPlayer)
{
    FakeLandscape landscape;
    Land land(landscape, cx, cy);
    EXPECT_FALSE(land.isMissionKindCleared(0));
    EXPECT_EQ(land.countClearedMissionPlaces(), 0);
    PlayerRecord player;
    // The player is set after the land was built: the queries ask the landscape for it when
    // called.
    landscape.player = &player;
    EXPECT_TRUE(land.isMissionKindCleared(0)); // even without missions
    // The argument is the mission kind minus one, so 5 asks about kind 6.
    EXPECT_FALSE(land.isMissionKindCleared(5));
    for (int y = 16; y < 22; ++y)
        land.missionKinds[{10, y}] = 1;
    land.missionKinds[{11, 16}] = 6;
    player.missionPlacesB.insert({11, 16}); // cleared today only
    EXPECT_FALSE(land.isMissionKindCleared(5));
    player.missionPlacesA.insert({11, 16});
    EXPECT_TRUE(land.isMissionKindCleared(5));
    EXPECT_FALSE(land.isMissionKindCleared(1)); // kind 2: none here
    for (int y = 16; y < 21; ++y) {
        player.missionPlacesA.insert({10, y});
        // The count stops at four: clearing five of the six places of kind 1 gives 1, 2, 3, 4, 4.
        EXPECT_EQ(land.countClearedMissionPlaces(), std::min(y - 15, 4));
    }
}

TEST(LandQueries, PlaceOwnerTakesTheRaceClassAndNameOfThePlace)
{
    FakeLandscape landscape;
    landscape.add(PlaceKind::House, 9, 17);
    landscape.places[{9, 17}].nameRace = 9;
    landscape.add(PlaceKind::Tower, 10, 17);
    landscape.places[{10, 17}].nameRace = 43;
    landscape.add(PlaceKind::Lake, 11, 17); // no owner
    Land land(landscape, cx, cy);

    // A place without an owner must leave the creature as it was, with its starting race and an
    // empty name.
    ZoneCreature untouched;
    EXPECT_FALSE(land.makePlaceOwner(untouched, 11, 17, PlaceKind::Lake));
    EXPECT_EQ(untouched.race, 4);
    EXPECT_EQ(untouched.name[0], '\0');

    struct Case {
        RegionPair region;
        PlaceKind kind;
        int32_t race;
        uint8_t ownerClass;
    };
    for (Case c : {Case{{9, 17}, PlaceKind::House, 9, 138}, Case{{10, 17}, PlaceKind::Tower, 43, 0}}) {
        ZoneCreature owner;
        ASSERT_TRUE(land.makePlaceOwner(owner, c.region.first, c.region.second, c.kind));
        EXPECT_EQ(owner.race, c.race);
        EXPECT_EQ(owner.creatureClass, c.ownerClass);
        // The expected name comes from the same seed and race, the seed being 9 * 31 + 17 = 296
        // for the house. It is then narrowed character by character to compare with the char array
        // in the creature.
        std::u16string name = generateCreatureName(
            static_cast<uint32_t>(landscape.placeNameSeed(c.region.first, c.region.second)), c.race);
        EXPECT_EQ(std::string(owner.name), std::string(name.begin(), name.end()));
    }
}

TEST(MissionSites, MachinesMonstersAndCollectibles)
{
    std::set<int32_t> machines, monsters;
    for (int32_t rx = -30; rx < 30; ++rx) {
        machines.insert(manaMachineKind(rx, 3));
        monsters.insert(monsterKind(rx, 3, PlaceKind::Mountain));
        EXPECT_EQ(monsterKind(rx, 3, PlaceKind::Island), 107);
        EXPECT_EQ(monsterKind(rx, 3, PlaceKind::Beach), 107);
    }
    EXPECT_EQ(machines, (std::set<int32_t>{239, 240, 241}));
    EXPECT_EQ(*monsters.begin(), 108);
    EXPECT_EQ(*monsters.rbegin(), 119);
    // The table has 13 entries for 12 kinds: 115 stands at remainders 7 and 8 and has twice the
    // chance of the others, and a remainder of 9 gives 116.
    EXPECT_EQ(monsterKind(4, 9, PlaceKind::Tree),
              (std::array<int32_t, 13>{108, 109, 110, 111, 112, 113, 114, 115, 115, 116, 117, 118,
                                       119}[hashAt(4, 9, 45328134u) % 13u]));

    const int32_t cell[2] = {3, -2};
    struct Case {
        PlaceKind kind;
        int32_t rx;
        int32_t subtype;
    };
    // The parity of rx chooses between two subtypes. Column -5 covers a negative odd number, for
    // which rx % 2 is -1 and not 1.
    for (Case c : {Case{PlaceKind::Tree, 6, 48}, Case{PlaceKind::Tree, -5, 49},
                   Case{PlaceKind::Lake, 6, 27}, Case{PlaceKind::Lake, 7, 28}}) {
        Item item = placeCollectibleItem(c.kind, c.rx, 11, 3, cell);
        EXPECT_EQ(item.type, 22);
        EXPECT_EQ(item.subtype, c.subtype);
        EXPECT_EQ(item.modifier, hashSigned(hashAt(c.rx, 11, 12168462u)));
        EXPECT_EQ(item.extra, hashSigned(hashAt(c.rx, 11, 233402u)));
        EXPECT_EQ(item.cellX, 3);
        EXPECT_EQ(item.cellY, -2);
        EXPECT_EQ(item.rarity, 3);
        EXPECT_EQ(item.material, 0);
    }
}

} // namespace
