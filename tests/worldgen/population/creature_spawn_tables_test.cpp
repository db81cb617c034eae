#include "worldgen/population/creature_spawn_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "core/random/crt_random.h"
#include "tests/worldgen/fixtures/dungeon_sites.h"
#include "world/world.h"

namespace zarn {
namespace {

// The first race of every matching list.
std::set<int32_t> matchedRaces(const CreatureSpawnTables& tables, CellHabitat habitat, bool flag)
{
    std::set<int32_t> races;
    for (const SpawnList* list : tables.matchingLists(habitat, flag))
        races.insert(list->races.front());
    return races;
}

const CreatureSpawnTables& tables() { return testing::sharedWorld().creatureSpawnTables; }

TEST(CreatureSpawnTables, TablesHoldTheirListsAndLevels)
{
    EXPECT_EQ(tables().spawnLists.size(), 120u);
    EXPECT_EQ(tables().levelByRace.size(), 306u);
    const SpawnList& cats = tables().spawnLists[10];
    EXPECT_EQ(cats.races, (std::vector<int32_t>{30, 31, 32}));
    EXPECT_EQ(tables().spawnLists[119].races, std::vector<int32_t>{295});
    struct Case {
        int32_t race, level;
    } cases[] = {{19, 4}, {22, 0}, {23, 1}, {179, 2}, {296, 3}, {290, 4}, {305, 0}, {-1, 0}, {306, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(tables().levelOf(c.race), c.level) << c.race;
}

TEST(CreatureSpawnTables, ListsMatchByClimateAndTerrain)
{
    struct Case {
        const char* what;
        CellHabitat habitat;
        bool flag;
        std::set<int32_t> races;
    } cases[] = {
        // Firelands plain ground: only lists with the firelands bit.
        {"firelands", {0x100, 0x800}, false, {73, 82, 85, 103, 225, 226, 227, 229}},
        // Lava keeps only the lava turtle; lava under the sea adds the
        // spitter and the fish, whose climate mask is 0.
        {"lava", {0x100, 0x100}, false, {174}},
        {"lava under the sea", {0x100, 0x140}, false,
         {86, 145, 146, 147, 148, 150, 152, 153, 155, 174}},
        // A temperate river bank outside the Woodlands: never plain ground.
        {"river bank", {0x1, 0x1}, false, {25, 40, 60, 61, 68, 74, 86, 156}},
        // Slime-ground spots: only lists that take the spot bit.
        {"spot flag in the dark lands", {0x4, 0x20}, true, {17, 38, 59, 96}},
        {"spot flag in the cold", {0x2, 0x20}, true, {38, 49, 59, 216}},
        // The sea floor has fish whatever its climate.
        {"cold sea", {0x2, 0x40}, false, {86, 145, 146, 147, 148, 150, 152, 153, 155}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(matchedRaces(tables(), c.habitat, c.flag), c.races) << c.what;

    // A firelands cell in the Woodlands (0x180) also matches the Woodlands lists.
    std::set<int32_t> woodedFire = matchedRaces(tables(), {0x180, 0x800}, false);
    EXPECT_TRUE(woodedFire.count(73) && woodedFire.count(28) && woodedFire.count(263));
}

TEST(CreatureSpawnTables, SavannahListsNeverMatch)
{
    // No climate rule sets 0x40, so the lists whose climate is that bit
    // alone are never met.
    const std::set<int32_t> savannahOnly{158, 161, 162, 168, 169, 171};
    for (int32_t climate = 0; climate < 0x400; ++climate) {
        if (climate & 0x40)
            continue;
        for (int32_t terrain : {0x800, 0x8, 0x20}) {
            for (int32_t race : matchedRaces(tables(), {climate, terrain}, terrain == 0x20))
                ASSERT_FALSE(savannahOnly.count(race)) << climate << " " << terrain;
        }
    }
}

TEST(CreatureSpawnTables, CellsOfTheWorldGetTheirWords)
{
    struct Case {
        const char* what;
        int32_t cx, cy;
        CellHabitat expected;
    } cases[] = {
        {"firelands plain", -411, 336, {0x100, 0x800}},
        {"temperate river bank", -411, 362, {0x1, 0x1}},
    };
    for (const Case& c : cases) {
        CellHabitat h = tables().habitatOf(c.cx, c.cy, false);
        EXPECT_EQ(h.climate, c.expected.climate) << c.what;
        EXPECT_EQ(h.terrain, c.expected.terrain) << c.what;
        // With the spot flag the terrain never reads as plain ground.
        CellHabitat spots = tables().habitatOf(c.cx, c.cy, true);
        EXPECT_EQ(spots.terrain & 0x800, 0) << c.what;
        EXPECT_NE(spots.terrain & 0x20, 0) << c.what;
    }
    // A sea cell draws a list that lives under the sea.
    CellHabitat sea = tables().habitatOf(-600, -587, false);
    ASSERT_NE(sea.terrain & 0x40, 0);
    for (uint32_t seed : {1u, 2u, 3u, 4u}) {
        zarn::srand(seed);
        SpawnList list;
        ASSERT_TRUE(tables().pickSpawnList(-600, -587, false, list));
        EXPECT_NE(list.terrainMask & 0x40, 0) << seed;
    }
}

TEST(CreatureSpawnTables, PickDrawsOnceAmongTheMatchesInTableOrder)
{
    const int32_t cx = -411, cy = 362;
    auto matches = tables().matchingLists(tables().habitatOf(cx, cy, false), false);
    ASSERT_EQ(matches.size(), 8u);
    for (uint32_t seed : {7u, 8u, 9u}) {
        zarn::srand(seed);
        const size_t expected = static_cast<size_t>(zarn::rand()) % matches.size();
        const uint32_t after = zarn::randState();
        zarn::srand(seed);
        SpawnList list;
        ASSERT_TRUE(tables().pickSpawnList(cx, cy, false, list));
        EXPECT_EQ(list.races, matches[expected]->races);
        EXPECT_EQ(zarn::randState(), after);
    }
}

} // namespace
} // namespace zarn
