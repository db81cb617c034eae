/*
 * Populates places of seed 123 zone by zone and checks the sum of what the zones put down, since a
 * place spreads over many zones that are populated independently. populatePlaceZones gathers
 * creatures, ground items, linked zones and target counts into one PlaceRecords, which most tests
 * then count by kind, race and flags. The last three tests need no world: they check the sizing
 * functions and the shuffle directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "core/random/crt_random.h"
#include <memory>
#include <vector>

#include "core/math/floor_divide.h"
#include "lands/land.h"
#include "lands/population/population_region.h"
#include "world/world.h"
#include "world/zone.h"

namespace zarn {
namespace {

// Built on first use, never deleted and shared by the tests that populate, so a test that changed
// its day would change the sites that later tests expect.
World& world()
{
    static World* w = [] {
        auto* created = new World();
        created->initialise(123, "world");
        // The sites below are those of day 0: a place without a quest item
        // changes its population with the day.
        created->worldState.dayCount = 0;
        return created;
    }();
    return *w;
}

// What populating every zone of a place, one at a time, put down altogether.
struct PlaceRecords {
    int32_t mission = 0, site = 0;
    std::vector<ZoneCreature> creatures;
    std::vector<GroundItem> items;
    // Gets one entry for each creature of kind 7, so a zone holding several of them appears
    // several times.
    std::vector<std::pair<int32_t, int32_t>> zonesWithObjects;
    std::set<std::pair<int32_t, int32_t>> linkedZones;
    size_t targets = 0;
};

// Records stand only within the place's reach (the centre cell, or cells of
// weight above one half), so the zones round the centre suffice.
PlaceRecords populatePlaceZones(int32_t rx, int32_t ry)
{
    World& w = world();
    const bool grouped = w.isRegionGrouped(rx, ry);
    const GridPoint centre = w.placeCentre(rx, ry, grouped);
    const GridPoint cell = w.biomeCellAt(centre.x, centre.y);
    Land land(&w, cell.x, cell.y);
    PlaceRecords out;
    out.mission = land.missionKind(rx, ry);
    out.site = land.siteKind(rx, ry);
    // Gives 314 blocks each way for a single region and 564 for a group, counted from the place's
    // centre.
    const int32_t reach = (grouped ? 500 : 250) + 64;
    for (int32_t zx = floorDivide(centre.x - reach, 64); zx <= floorDivide(centre.x + reach, 64); ++zx) {
        for (int32_t zy = floorDivide(centre.y - reach, 64); zy <= floorDivide(centre.y + reach, 64);
             ++zy) {
            Zone zone(&w, zx, zy);
            land.populateZone(zone);
            for (const auto& [id, c] : zone.creatures) {
                out.creatures.push_back(*c);
                if (c->kind == 7)
                    out.zonesWithObjects.push_back({zx, zy});
            }
            out.items.insert(out.items.end(), zone.groundItems.begin(), zone.groundItems.end());
            // The last set that is not empty replaces any earlier one; the sets are not merged. A
            // check against linkedZones therefore needs that one zone to name all the zones
            // concerned.
            if (!zone.linkedZones.empty())
                out.linkedZones = zone.linkedZones;
            out.targets += zone.targetCreatureIds.size();
        }
    }
    return out;
}

template <typename Pred>
size_t countWhere(const std::vector<ZoneCreature>& creatures, Pred pred)
{
    return static_cast<size_t>(std::count_if(creatures.begin(), creatures.end(), pred));
}

// Compares the whole flags value, low byte included, so a single extra bit rules a creature out.
bool isSiteCharacter(const ZoneCreature& c) { return c.kind == 3 && c.appearance.flags == 0x3000; }

// Each zone decides for itself whether the tool lies in it. If the zones disagreed about the
// chosen spot, the total could be none or several instead of one.
TEST(PlacePopulation, EveryZoneOfAPlaceAgreesOnTheOnlyQuestTool)
{
    PlaceRecords r = populatePlaceZones(-6, -6);
    ASSERT_EQ(r.mission, 8);
    ASSERT_EQ(r.items.size(), 1u);
    EXPECT_EQ(r.items[0].item.type, 24);
    EXPECT_EQ(r.items[0].item.subtype, 18); // climbing spikes
    EXPECT_EQ(r.items[0].groundFlag, 0x2);
    EXPECT_TRUE(r.creatures.empty());
}

TEST(PlacePopulation, ObjectSitesHaveOneCharacterAndGuardsOnlyWhereTheyBelong)
{
    struct Case {
        int32_t rx, ry, site;
        std::set<int32_t> guardRaces; // none: an unguarded site
    } cases[] = {
        {-1, -6, 8, {}},          // hornets' nests
        {-4, 1, 2, {236, 237}},   // a mana machine, guarded by empire soldiers
        {-16, 4, 4, {96, 230}},   // unholy tombs, guarded by zombies and necromancers
    };
    for (const Case& c : cases) {
        PlaceRecords r = populatePlaceZones(c.rx, c.ry);
        ASSERT_EQ(r.site, c.site);
        EXPECT_EQ(countWhere(r.creatures, isSiteCharacter), 1u) << c.site;
        const size_t objects = countWhere(r.creatures, [](auto& x) { return x.kind == 7; });
        EXPECT_GE(objects, 1u);
        EXPECT_LE(objects, 12u);
        for (const auto& z : r.zonesWithObjects)
            EXPECT_TRUE(r.linkedZones.count(z)) << c.site;
        const size_t guards = countWhere(r.creatures, [](auto& x) { return x.kind == 1; });
        // A guarded site needs at least one guard for each object, all of the listed races; an
        // empty list means that no creature of kind 1 may appear at all.
        if (!c.guardRaces.empty()) {
            EXPECT_GE(guards, objects);
            EXPECT_EQ(countWhere(r.creatures, [&](auto& x) {
                          return x.kind == 1 && !c.guardRaces.count(x.race);
                      }),
                      0u);
        } else {
            EXPECT_EQ(guards, 0u);
        }
    }
}

// Every record of a place comes alive only while the closable objects of
// its own cell stand open: one closed-object cell, the cell it stands in.
TEST(PlacePopulation, EveryRecordWaitsOnTheCellItStandsIn)
{
    for (const auto& [rx, ry] : {std::pair{-4, 1}, std::pair{-5, -5}}) {
        PlaceRecords r = populatePlaceZones(rx, ry);
        ASSERT_FALSE(r.creatures.empty()) << rx << "," << ry;
        for (const ZoneCreature& c : r.creatures) {
            // A cell is 16 blocks of 65536 units, so 1048576 units wide. Rounding down matters for
            // these places at negative coordinates: block -1 is in cell -1, and plain division
            // would put it in cell 0.
            const std::pair<int32_t, int32_t> own{static_cast<int32_t>(floorDivide64(c.position.x, 65536 * 16)),
                                                  static_cast<int32_t>(floorDivide64(c.position.y, 65536 * 16))};
            EXPECT_EQ(c.closedObjectCells, std::set{own}) << rx << "," << ry << " record " << c.id;
        }
    }
}

TEST(PlacePopulation, BossGroupHasOneLeaderWaitingForItsRealFollowers)
{
    PlaceRecords r = populatePlaceZones(-5, -5); // slimes, site 18
    ASSERT_EQ(r.site, 18);
    auto isLeader = [](const ZoneCreature& c) { return c.kind == 1 && (c.appearance.flags & 0x1000); };
    // Exactly one leader is asserted first, which also makes it valid to dereference the search
    // result on the next line.
    ASSERT_EQ(countWhere(r.creatures, isLeader), 1u);
    const ZoneCreature& leader = *std::find_if(r.creatures.begin(), r.creatures.end(), isLeader);
    const size_t followers =
        countWhere(r.creatures, [](auto& x) { return x.kind == 1 && !(x.appearance.flags & 0x1000); });
    EXPECT_GE(followers, 1u);
    EXPECT_GE(leader.requiredKills, 1);
    // The leader's kill count may not exceed the followers that were really placed, or they could
    // never be enough to meet it.
    EXPECT_LE(static_cast<size_t>(leader.requiredKills), followers);
    EXPECT_EQ(leader.appearance.flags & 0x40000, 0x40000u);
}

TEST(PlacePopulation, LeaderComesWithThreeToSixFollowers)
{
    PlaceRecords r = populatePlaceZones(5, -3); // undead leader, site 30
    ASSERT_EQ(r.site, 30);
    ASSERT_EQ(r.targets, 1u);
    auto leaders = countWhere(r.creatures, [](auto& x) { return x.behaviourFlags == 16; });
    // The band is told from other creatures by three things together: its behaviour flags, race
    // 230 and a link to another creature.
    auto band = countWhere(r.creatures, [](auto& x) {
        return x.behaviourFlags == 0x4000 && x.race == 230 && x.linkedCreatureId != 0;
    });
    EXPECT_EQ(leaders, 1u);
    EXPECT_GE(band, 3u);
    EXPECT_LE(band, 6u);
}

TEST(PlacePopulation, ZoneWithoutMissionIsLeftAlone)
{
    World& w = world();
    // Block 512 is the middle of region {0, 0}, and zone {8, 8} starts at that block because 8 *
    // 64 = 512, so land, region and zone all belong together.
    const GridPoint cell = w.biomeCellAt(512, 512);
    Land land(&w, cell.x, cell.y);
    ASSERT_EQ(land.missionKind(0, 0), 0);
    Zone zone(&w, 8, 8);
    // Planted so the last check can tell a list that was emptied from one that was never touched.
    zone.targetCreatureIds.push_back(5); // cleared all the same
    land.populateZone(zone);
    EXPECT_TRUE(zone.creatures.empty());
    EXPECT_TRUE(zone.groundItems.empty());
    EXPECT_TRUE(zone.objects.empty());
    EXPECT_TRUE(zone.targetCreatureIds.empty());
}

TEST(PlacePopulation, BossGroupSizes)
{
    // The rows fit an eighth of the open cells, at least 8, and half of the real ones as kills,
    // held between 1 and 20. So 100 cells keep 12 and need 6, 400 keep 50 and need 20 rather than
    // 25, and 3 cells are padded to 8 but need only 1.
    struct Case {
        size_t open, kept;
        int32_t kills;
    } cases[] = {
        {30, 8, 4}, {100, 12, 6}, {400, 50, 20}, {1000, 125, 20},
        // A short list is padded; its leader waits only for the real three.
        {3, 8, 1}, {1, 8, 1},
    };
    for (const Case& c : cases) {
        BossGroupSize s = bossGroupSize(c.open);
        EXPECT_EQ(s.kept, c.kept) << c.open;
        EXPECT_EQ(s.requiredKills, c.kills) << c.open;
    }
}

TEST(PlacePopulation, ObjectSitesHoldOneToTwelveObjects)
{
    // The result may exceed neither 12 nor the number of cells N: with N = 5 the limit is 5, with
    // N = 400 it is 12. The fixed cases below pin single values, such as 1 object for one cell
    // even when a is 5.
    for (int32_t N : {1, 2, 5, 30, 99, 240, 400, 16384})
        for (int32_t a = 1; a <= 5; ++a)
            for (int32_t b = 8; b <= 12; ++b) {
                const int32_t n = objectSiteCount(N, a, b);
                EXPECT_GE(n, 1);
                EXPECT_LE(n, std::min(12, std::max(N, 1)));
            }
    EXPECT_EQ(objectSiteCount(1, 5, 12), 1);
    EXPECT_EQ(objectSiteCount(400, 1, 12), 12);
    EXPECT_EQ(objectSiteCount(30, 3, 8), 3);
}

// Fifty cells must cost exactly 49 draws. One draw more or less would shift every random number
// taken after the shuffle, so the generator's state is compared with that of 49 plain calls from
// the same seed.
TEST(PlacePopulation, ShuffleDrawsOncePerStepAndKeepsTheCells)
{
    std::vector<GridPoint> cells;
    for (int32_t i = 0; i < 50; ++i)
        cells.push_back({i, -i});
    std::vector<GridPoint> shuffled = cells;
    zarn::srand(77);
    populationShuffle(shuffled);
    // Saved before the generator is seeded again, which would overwrite the state the shuffle
    // left.
    const uint32_t after = zarn::randState();
    zarn::srand(77);
    for (int i = 1; i < 50; ++i)
        zarn::rand();
    EXPECT_EQ(zarn::randState(), after);
    EXPECT_NE(shuffled, cells);
    // The x values 0 to 49 are all different, so sorting by x alone restores the first order.
    // Since y is -x, equality also shows that no cell was lost, doubled or had its coordinates
    // mixed with another's.
    std::sort(shuffled.begin(), shuffled.end(), [](GridPoint a, GridPoint b) { return a.x < b.x; });
    EXPECT_EQ(shuffled, cells);
}

} // namespace
} // namespace zarn
