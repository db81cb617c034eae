/*
 * Checks which site kind Land::siteKind gives a region, against a fake landscape whose places and
 * day are set by hand. The places go in first and the Land is built over them. After that a test
 * steers the answer through the two things siteKind reads afresh at each call: the landscape's day
 * and the land's missionKinds. Where a kind may depend on the day, the tests gather the whole set
 * over many days instead of trusting a single draw.
 */
#include "lands/land.h"

#include <gtest/gtest.h>

#include <set>

#include "tests/lands/fake_landscape.h"

namespace {

using namespace zarn;
using zarn::testing::FakeLandscape;
using Kinds = std::set<int32_t>;

constexpr int32_t cx = 1, cy = 2; // regions 8 … 15 × 16 … 23

// The site kinds a region shows over many days.
Kinds siteKindsOverDays(FakeLandscape& landscape, const Land& land, int32_t rx, int32_t ry)
{
    Kinds seen;
    // The longest list expected below has 20 kinds, so 400 days leave 20 days per kind on average.
    // With far fewer days a kind could stay undrawn and the exact set comparisons would fail.
    for (int32_t day = 0; day < 400; ++day) {
        landscape.day = day;
        seen.insert(land.siteKind(rx, ry));
    }
    return seen;
}

TEST(SiteKind, FixedKindsOfMissionsDungeonsAndCastles)
{
    FakeLandscape landscape;
    landscape.add(PlaceKind::Plain, 8, 16);
    landscape.add(PlaceKind::Arena, 9, 16);
    landscape.add(PlaceKind::Crypt, 10, 16);
    landscape.places[{10, 16}].dungeon = true;
    landscape.add(PlaceKind::Castle, 11, 16);
    Land land(landscape, cx, cy);
    EXPECT_EQ(land.siteKind(9, 16), 27); // the arena, by its place
    EXPECT_EQ(land.siteKind(10, 16), 28);
    EXPECT_EQ(land.siteKind(11, 16), 29);
    struct Case {
        int32_t mission;
        int32_t site;
    };
    // The mission is looked up at each call, so overwriting the entry of the plain region is
    // enough and one Land serves the three cases.
    for (Case c : {Case{16, 1}, Case{17, 27}, Case{18, 26}}) {
        land.missionKinds[{8, 16}] = c.mission;
        EXPECT_EQ(land.siteKind(8, 16), c.site);
    }
}

// Mission 1 takes precedence over the fixed answers: a dungeon crypt or a castle, which gives 28
// or 29 above, draws from a list of captors here.
TEST(SiteKind, TheGnomesCaptorsSuitThePlaceAndNeverAreEmptyDungeonOrCastle)
{
    struct Case {
        PlaceKind kind;
        bool dungeon;
        Kinds allowed;
    };
    const Case cases[] = {
        {PlaceKind::Crypt, true, {12, 13, 14}},
        {PlaceKind::Graveyard, false, {12, 13, 14}},
        {PlaceKind::OldHut, false, {11}},
        {PlaceKind::Altar, false, {15, 16}},
        {PlaceKind::Castle, false, {9, 10, 11, 12, 13, 14, 15, 16}},
        {PlaceKind::Mountain, true, {9, 10, 11, 12, 13, 14, 15, 16}},
    };
    for (const Case& c : cases) {
        FakeLandscape landscape;
        for (int32_t x = 8; x < 16; ++x) {
            landscape.add(c.kind, x, 18);
            landscape.places[{x, 18}].dungeon = c.dungeon;
        }
        Land land(landscape, cx, cy);
        Kinds seen;
        for (int32_t x = 8; x < 16; ++x) {
            land.missionKinds[{x, 18}] = 1;
            Kinds days = siteKindsOverDays(landscape, land, x, 18);
            EXPECT_EQ(days.size(), 1u) << "captors do not change with the day";
            seen.insert(days.begin(), days.end());
        }
        // A one-way check: eight regions give at most eight draws, so a drawn kind must be
        // allowed, but an allowed kind may stay undrawn.
        for (int32_t site : seen)
            EXPECT_EQ(c.allowed.count(site), 1u) << static_cast<int>(c.kind) << " " << site;
    }
}

TEST(SiteKind, ListsByPlaceWithSingleRegionEntries)
{
    const Kinds wild{2, 18, 19, 20, 21, 22, 23};
    const Kinds other{3, 6, 18, 19, 20, 21, 22, 23, 0, 9, 10, 11, 12, 13, 14, 15, 16, 30, 31, 32};
    struct Case {
        PlaceKind kind;
        bool grouped;
        Kinds expected; // over 400 days every entry shows
    };
    // The set is taken by value, so wild and other stay whole for the later cases.
    auto without = [](Kinds k, std::initializer_list<int32_t> gone) {
        for (int32_t g : gone)
            k.erase(g);
        return k;
    };
    const Case cases[] = {
        {PlaceKind::Farm, false, {8, 7}},
        {PlaceKind::Graveyard, false, {4, 5, 19, 12, 13, 14, 30, 31}},
        {PlaceKind::Forest, false, wild},
        {PlaceKind::Forest, true, without(wild, {2})},
        {PlaceKind::Glade, false, wild},
        {PlaceKind::OldHut, false, {11}},
        {PlaceKind::Beach, false, {17}},
        {PlaceKind::Altar, false, {15, 16, 20, 3, 32}},
        {PlaceKind::House, false, other},
        {PlaceKind::Village, true, without(other, {3, 6})},
        {PlaceKind::Tower, false, other},
    };
    for (const Case& c : cases) {
        FakeLandscape landscape;
        if (c.grouped)
            landscape.addGroup(c.kind, 10, 18);
        else
            landscape.add(c.kind, 10, 18);
        Land land(landscape, cx, cy);
        land.missionKinds.clear(); // the list alone, whatever mission the place got
        EXPECT_EQ(siteKindsOverDays(landscape, land, 10, 18), c.expected)
            << static_cast<int>(c.kind) << (c.grouped ? " grouped" : "");
    }
}

// The same house without a mission shows twenty kinds over the days. Mission 3 must pin it to one,
// while mission 8 must leave the daily choice running.
TEST(SiteKind, AQuestItemKeepsThePlacesPopulationFromDayToDay)
{
    FakeLandscape landscape;
    landscape.add(PlaceKind::House, 10, 18);
    Land land(landscape, cx, cy);
    land.missionKinds[{10, 18}] = 3;
    EXPECT_EQ(siteKindsOverDays(landscape, land, 10, 18).size(), 1u);
    land.missionKinds[{10, 18}] = 8; // a tool the talk names, but no quest item
    EXPECT_GT(siteKindsOverDays(landscape, land, 10, 18).size(), 1u);
}

TEST(SiteKind, AGroupShowsOneSiteKindInAllFourRegions)
{
    FakeLandscape landscape;
    landscape.addGroup(PlaceKind::Village, 10, 18);
    landscape.addGroup(PlaceKind::Lake, 12, 20);
    Land land(landscape, cx, cy);
    for (int32_t day : {0, 1, 2, 77}) {
        landscape.day = day;
        // Each pair is the lowest corner of a 2 × 2 group. The other three regions must match it
        // on the same day, though the kind may differ between days.
        for (RegionPair corner : {RegionPair{10, 18}, RegionPair{12, 20}}) {
            int32_t site = land.siteKind(corner.first, corner.second);
            for (auto [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}, std::pair{1, 1}})
                EXPECT_EQ(land.siteKind(corner.first + dx, corner.second + dy), site);
        }
    }
}

} // namespace
