// The host's zone streaming: which zones its players need, which go, which
// are generated first, and the saves of the world state.
#include "tests/net/host_fixture.h"
#include "world/world_zones.h"
#include "world/zone.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace {

using namespace zarn;
using ZoneSet = std::set<std::pair<int32_t, int32_t>>;
using Positions = std::vector<std::pair<int32_t, int32_t>>;

// Drives the host's zone upkeep by hand, with creatures and blank zones put straight into its
// world instead of joined players and real terrain. Block positions of the players give the set of
// needed zones, that set less the loaded ones gives a nearest-first order, and a generation pass
// drops what nobody needs and generates a few of the missing. The helpers take the world's locks
// themselves when they touch creatures or read the zone store. Time moves only where a test
// advances the fixture's clock, which decides when a pass saves.
class HostZones : public nettest::HostFixture {
protected:
    // x and y are in 65536ths of a block, so 3 * 65536 is block 3; every creature stands at height
    // 10.
    void addCreature(int64_t id, uint8_t kind, int64_t x, int64_t y, uint8_t action = 0)
    {
        std::lock_guard lock(host->world.mainMutex());
        auto* creature = new Creature(id);
        creature->entity.kind = kind;
        creature->entity.position = {x, y, 10 * 65536};
        creature->entity.action = action;
        host->world.addCreature(std::unique_ptr<Creature>(creature));
    }

    void insertBlankZone(int32_t zx, int32_t zy)
    {
        host->world.insertZone(new Zone(&host->world, zx, zy));
    }

    ZoneSet loadedZones()
    {
        std::lock_guard lock(host->world.zoneMutex());
        ZoneSet loaded;
        // Slots in the store can be null, so only zones that are present count.
        for (const auto& [key, zone] : host->world.zoneStore().zones)
            if (zone)
                loaded.emplace(zone->zoneX, zone->zoneY);
        return loaded;
    }
};

TEST_F(HostZones, TheZonesAroundAPlayer)
{
    const ZoneSet origin = Host::neededZones({{0, 0}});
    // The circle i * i + j * j <= 25 holds 81 whole pairs; (5, 0) and (0, 5) fall outside the -5
    // to 4 range, which leaves 79.
    EXPECT_EQ(origin.size(), 79u);
    for (const auto& [i, j] : origin) {
        EXPECT_TRUE(i >= -5 && i <= 4 && j >= -5 && j <= 4) << i << "," << j;
        EXPECT_LE(i * i + j * j, 25) << i << "," << j;
    }
    EXPECT_TRUE(origin.count({-5, 0}) && origin.count({0, 4}) && origin.count({3, 4}));
    // (4, 4) gives 32 and (-5, 1) gives 26, both past 25, while (3, 4) gives exactly 25 and is in.
    EXPECT_FALSE(origin.count({5, 0}) || origin.count({4, 4}) || origin.count({-5, 1}));

    // Two players' needs overlap without duplicates.
    const ZoneSet pair = Host::neededZones({{0, 0}, {64, 0}});
    EXPECT_GT(pair.size(), origin.size());
    EXPECT_LT(pair.size(), 2 * origin.size());
    EXPECT_TRUE(Host::neededZones({}).empty());
}

TEST_F(HostZones, PlayerPositionsTruncateAndFollowFlights)
{
    addCreature(1, creature_kind::kPlayer, -65535, -1);         // block (0, 0), not (-1, -1)
    addCreature(2, creature_kind::kPlayer, -65536, 3 * 65536);  // block (-1, 3)
    addCreature(3, creature_kind::kPlayer, 0, 0, 156);          // on a flight
    addCreature(50, creature_kind::kHostile, 10000 * 65536, 0); // other creatures do not count
    {
        std::lock_guard lock(host->world.mainMutex());
        // A destination is in whole blocks, unlike an entity's position, and it replaces the
        // flyer's own position of (0, 0) below.
        host->world.getCreature(3)->flightDestination() = {9000, -7000};
    }
    EXPECT_EQ(host->playerBlockPositions(), (Positions{{0, 0}, {-1, 3}, {9000, -7000}}));
    // Block -1 lies across a zone edge from block 0, so rounding -65535 down instead of toward
    // zero would stream a different set of zones.
    EXPECT_NE(Host::neededZones({{0, 0}}), Host::neededZones({{-1, 0}}));
}

TEST_F(HostZones, MissingZonesNearestFirst)
{
    const Positions at = {{10, 10}};
    const ZoneSet needed = Host::neededZones(at);
    const auto order = Host::zonesToGenerate(needed, at);
    ASSERT_EQ(order.size(), needed.size());
    EXPECT_EQ(order[0], std::make_pair(0, 0)); // the zone the player stands in
    // Then the three that touch the player's corner of it, then farther.
    const ZoneSet nextThree(order.begin() + 1, order.begin() + 4);
    EXPECT_EQ(nextThree, (ZoneSet{{-1, -1}, {-1, 0}, {0, -1}}));
    // Zones more than 384 blocks from every player are left for later.
    EXPECT_TRUE(Host::zonesToGenerate({{7, 0}}, at).empty());
}

TEST_F(HostZones, APassGeneratesTheNearestMissingZones)
{
    addCreature(1, creature_kind::kPlayer, 10 * 65536, 10 * 65536);
    const ZoneSet needed = Host::neededZones({{10, 10}});
    // (4, 0) and (-4, -3) are nearly level. To the nearest edge they are 246 and about 245 blocks
    // away, so (4, 0) comes last; by straight line to their centres (-4, -3) would be farther,
    // about 289 against 279.
    const ZoneSet missing = {{0, 0}, {-1, -1}, {4, 0}, {-4, -3}, {2, 2}};
    insertBlankZone(40, 40); // needed by nobody
    for (const auto& zone : needed)
        if (!missing.count(zone))
            insertBlankZone(zone.first, zone.second);

    EXPECT_TRUE(host->generationPass());
    ZoneSet loaded = loadedZones();
    EXPECT_FALSE(loaded.count({40, 40}));
    // Four of the five missing zones came in this one pass.
    EXPECT_EQ(loaded.size(), needed.size() - 1);
    EXPECT_FALSE(loaded.count({4, 0})); // the farthest waits for the next pass
    EXPECT_TRUE(host->generationPass());
    EXPECT_EQ(loadedZones(), needed);
    // With nothing left to generate, the pass reports false.
    EXPECT_FALSE(host->generationPass());
}

TEST_F(HostZones, WithoutPlayersEverythingGoesAndTheStateIsStillSaved)
{
    insertBlankZone(0, 0);
    insertBlankZone(-3, 2);
    addCreature(50, creature_kind::kHostile, 0, 0);
    EXPECT_FALSE(host->generationPass());
    EXPECT_TRUE(loadedZones().empty());

    {
        std::lock_guard lock(host->world.mainMutex());
        host->world.worldState.dayCount = 42;
    }
    now += Host::saveIntervalMs; // not yet more than a minute
    host->generationPass();
    now += 1;
    host->generationPass();
    EXPECT_TRUE(loadedZones().empty());
    {
        std::lock_guard lock(host->world.mainMutex());
        // Clearing the day in memory first means that 42 can only come back from what the pass
        // saved.
        host->world.worldState.dayCount = 0;
        host->world.loadState();
        EXPECT_EQ(host->world.worldState.dayCount.value(), 42);
    }
}

} // namespace
