/*
 * Checks the daily respawn of a zone: which creatures it replaces, which objects it resets and
 * which random numbers it draws. The tests share one world, so each sets dayCount itself before it
 * calls respawnCreatures. That call seeds the generator from the day and the zone's coordinates,
 * which lets a test repeat the seed and predict the draws. Tests whose zones may land in
 * changedObjectZones clear it at the end, as it holds addresses of zones that are about to be
 * destroyed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "core/math/floor_divide.h"
#include "core/random/crt_random.h"
#include "core/random/position_hash.h"
#include "lands/creature_kind_pools.h"
#include "tests/worldgen/buildings/village_cells.h"
#include "world/world.h"
#include "world/zone.h"

namespace zarn {
namespace {

// Positions are fixed-point numbers with 65536 steps to a block.
constexpr int64_t unit = 65536;

World& world()
{
    // Built on first use and kept for the whole run, so what one test leaves in worldState is
    // still there for the next.
    static World* w = [] {
        auto* created = new World();
        created->initialise(123, "");
        return created;
    }();
    return *w;
}

// Zone (3, 7) considers a camp on days where 3·7 + day + 3 is a multiple of 5.
constexpr int32_t zx = 3, zy = 7;
// For this zone the sum is 24 + day, so days 1, 6, 11 and so on qualify, while day 2 gives 26 and
// day 7 gives 31, which do not.
bool isCampDay(int32_t day) { return (zy * 3 + day + zx) % 5 == 0; }

// Overwrites the calling thread's generator. For zone (3, 7) the hashed number is 3 + 399 +
// 4420577 = 4420979, and the day is added after hashing, so neighbouring days start from
// neighbouring seeds.
uint32_t seededState(int32_t day)
{
    zarn::srand(static_cast<uint32_t>(day) +
                hashValue(static_cast<uint32_t>(zx + zy * 57 + 4420577)));
    return zarn::randState();
}

uint32_t stateAfterDraws(int32_t day, int draws)
{
    seededState(day);
    for (int i = 0; i < draws; ++i)
        zarn::rand();
    return zarn::randState();
}

TEST(ZoneRespawn, ADayReplacesOnlyItsOwnRecordsAndOneSpotTakesTwo)
{
    World& w = world();
    Zone zone(&w, zx, zy);
    auto generated = std::make_unique<ZoneCreature>();
    generated->level = 77;
    const int64_t generatedId = zone.addCreature(std::move(generated)).id;
    // The zone begins at block (192, 448), which puts the spot at block (197, 457), height 20.
    const WorldPosition spot{(zx * 64 + 5) * unit, (zy * 64 + 9) * unit, 20 * unit};
    zone.residentPositions = {spot};

    w.worldState.dayCount = 2;
    ASSERT_FALSE(isCampDay(2));
    zone.respawnCreatures();
    // With one spot the drawn count is 0 or 1 and is raised to the minimum of two, so both
    // creatures share the spot.
    ASSERT_EQ(zone.respawnedCreatures.size(), 2u);
    for (ZoneCreature* c : zone.respawnedCreatures) {
        EXPECT_EQ(c->position, spot);
        EXPECT_EQ(c->kind, 3);
        EXPECT_EQ(c->behaviourFlags, 32);
        c->level = 99; // marks yesterday's records
    }
    const uint32_t state = zarn::randState();
    zone.respawnCreatures(); // the same day: nothing happens, nothing is drawn
    EXPECT_EQ(zarn::randState(), state);
    EXPECT_EQ(zone.creatures.size(), 3u);

    // Day 7 is not a camp day either, so the new total is again the generated creature plus two.
    w.worldState.dayCount = 7;
    zone.respawnCreatures();
    EXPECT_EQ(zone.lastRespawnDay, 7);
    EXPECT_EQ(zone.creatures.size(), 3u);
    ASSERT_TRUE(zone.creatures.count(generatedId));
    EXPECT_EQ(zone.creatures.at(generatedId)->level, 77);
    for (const auto& [id, c] : zone.creatures)
        EXPECT_NE(c->level, 99);
}

TEST(ZoneRespawn, OpenedObjectsCloseAgainAndMarkTheZone)
{
    World& w = world();
    w.worldState.dayCount = 2;
    ZoneObject chest;
    chest.kind = 21;
    chest.position = {(zx * 64 + 5) * unit, (zy * 64 + 9) * unit, 20 * unit};

    Zone untouched(&w, zx, zy);
    // generatedObjects is the state to return to and objects the current one. Here they agree, so
    // the respawn has nothing to reset and must not report a change.
    untouched.generatedObjects = {chest};
    untouched.objects = {chest};
    untouched.respawnCreatures();
    EXPECT_EQ(untouched.objectsChanged, 0);
    EXPECT_EQ(w.changedObjectZones.count(&untouched), 0u);

    Zone opened(&w, zx, zy);
    opened.generatedObjects = {chest};
    opened.objects = {chest};
    // The one difference from the untouched zone. The respawn must bring it back to 1, count the
    // change and register the zone with the world.
    opened.objects[0].openState = 0;
    opened.respawnCreatures();
    EXPECT_EQ(opened.objects[0].openState, 1);
    EXPECT_EQ(opened.objectsChanged, 1);
    EXPECT_EQ(w.changedObjectZones.count(&opened), 1u);
    w.changedObjectZones.clear();
}

TEST(ZoneRespawn, CampIsWeighedOnlyOnItsDaysAndDrawsInItsOrder)
{
    // Without spawn positions a camp never stands, so the draws it makes
    // before giving up show its order: the gate, then count, level, one
    // unused, has-camp, the cell's x and y and the encounter kind (two).
    World& w = world();
    // Eight camp days lie below 40 (1, 6, … 36) and each adds 1 or 9, so a sum above 8 needs at
    // least one 9.
    int checked = 0;
    for (int32_t day = 1; day < 40; ++day) {
        Zone zone(&w, zx, zy);
        w.worldState.dayCount = day;
        zone.respawnCreatures();
        int draws = 0;
        if (isCampDay(day)) {
            seededState(day);
            draws = zarn::rand() % 5 == 0 ? 9 : 1;
            checked += draws;
        }
        EXPECT_EQ(zarn::randState(), stateAfterDraws(day, draws)) << day;
        EXPECT_TRUE(zone.creatures.empty());
    }
    EXPECT_GT(checked, 8); // at least one day went past the gate
}

TEST(ZoneRespawn, CampsGroupTheDaysRecordsAndStayInTheZone)
{
    World& w = world();
    int camps = 0;
    for (int32_t day = 1; day < 400 && camps < 3; ++day) {
        if (!isCampDay(day))
            continue;
        Zone zone(&w, zx, zy);
        // The zone is 4 × 4 cells of 16 blocks, here cells 12 to 15 by 28 to 31. Each gets six
        // positions of kind 1, two blocks apart, so a camp finds places whichever cell it draws.
        for (int32_t cx = zx * 4; cx < zx * 4 + 4; ++cx)
            for (int32_t cy = zy * 4; cy < zy * 4 + 4; ++cy)
                for (int32_t i = 0; i < 6; ++i)
                    zone.spawnPositions[SpawnKey{cx, cy, 1}].push_back(
                        {(cx * 16 + 2 * i) * unit, (cy * 16 + 3) * unit, 10 * unit});
        zone.remainingSpawnPositions = zone.spawnPositions;
        // One resident spot, so that ordinary creatures can turn up beside the camp's.
        zone.residentPositions = {{(zx * 64 + 1) * unit, (zy * 64 + 1) * unit, 0}};
        w.worldState.dayCount = day;
        zone.respawnCreatures();
        std::set<int64_t> band;
        for (ZoneCreature* c : zone.respawnedCreatures)
            if (c->behaviourFlags != 32)
                band.insert(c->id);
        if (band.empty())
            continue;
        ++camps;
        // Covers the day's resident creatures too: they must carry the same group ids as the band.
        for (ZoneCreature* c : zone.respawnedCreatures)
            EXPECT_EQ(c->groupIds, band);
        for (const ZoneObject& o : zone.objects)
            EXPECT_TRUE(zone.containsPosition(o.position));
    }
    // Without this the test would pass even if no camp ever stood.
    EXPECT_GT(camps, 0);
    w.changedObjectZones.clear();
}

// A village zone whose generation marked plots for the daily respawn.
std::unique_ptr<Zone> zoneWithResidentPositions(World& w)
{
    // Sixteen cells share a zone, so a zone already generated and turned down is not generated
    // again.
    std::set<std::pair<int32_t, int32_t>> tried;
    const auto plotForRespawn = [&](int32_t cx, int32_t cy) {
        return w.villagePlotKind(cx, cy, PlaceKind::Village) == 2;
    };
    for (GridPoint cell : testing::villageCells(w, 12, plotForRespawn, 8)) {
        // Rounds down for negative cells as well: cell -1 belongs to zone -1, where plain division
        // would give 0.
        const int32_t zoneX = floorDivide(cell.x, 4), zoneY = floorDivide(cell.y, 4);
        if (!tried.insert({zoneX, zoneY}).second)
            continue;
        std::unique_ptr<Zone> zone(w.generateZone(zoneX, zoneY));
        if (!zone->residentPositions.empty())
            return zone;
    }
    return nullptr;
}

TEST(ZoneRespawn, GeneratedVillagePlotsReceiveTheDaysWildCreatures)
{
    World& w = world();
    std::unique_ptr<Zone> zone = zoneWithResidentPositions(w);
    ASSERT_NE(zone, nullptr) << "no village zone of this world marks a plot";
    const std::vector<WorldPosition> spots = zone->residentPositions;
    const size_t generatedCount = zone->creatures.size();
    const int32_t P = static_cast<int32_t>(spots.size());
    const auto campDay = [&](int32_t day) { return (zone->zoneY * 3 + day + zone->zoneX) % 5 == 0; };

    // Camp days are five apart, so at most one day has to be skipped at each step. If day 3 is a
    // camp day, the test uses days 2 and 4.
    int32_t day = 2;
    while (campDay(day))
        ++day;
    for (int32_t today : {day, day + 1 + (campDay(day + 1) ? 1 : 0)}) {
        ASSERT_FALSE(campDay(today));
        // The first draws after the day's seed: the count, then the first
        // creature's level, kind and class.
        zarn::srand(static_cast<uint32_t>(today) +
                    hashValue(static_cast<uint32_t>(zone->zoneX) + static_cast<uint32_t>(zone->zoneY) * 57u +
                              4420577u));
        // The statements below must keep this order, as each takes the next numbers of the
        // sequence. With five spots a draw of 0 or 1 becomes 2, and 5 is the most.
        const int32_t count = std::max(zarn::rand() % (P + 1), 2);
        const int32_t level = zarn::rand() % 5;
        const int32_t kind = pickCreatureVariant(randomEncounterKind(-1));
        const uint8_t creatureClass = static_cast<uint8_t>(zarn::rand() % 4 + 1);

        w.worldState.dayCount = today;
        zone->respawnCreatures();
        ASSERT_EQ(zone->respawnedCreatures.size(), static_cast<size_t>(count)) << today;
        EXPECT_EQ(zone->creatures.size(), generatedCount + static_cast<size_t>(count))
            << "yesterday's creatures are gone";
        const ZoneCreature& first = *zone->respawnedCreatures[0];
        EXPECT_EQ(first.level, level);
        EXPECT_EQ(first.race, kind);
        EXPECT_EQ(first.creatureClass, creatureClass);
        for (int32_t i = 0; i < count; ++i) {
            const ZoneCreature& c = *zone->respawnedCreatures[static_cast<size_t>(i)];
            // Creatures beyond the number of spots start again at the first one.
            EXPECT_EQ(c.position, spots[static_cast<size_t>(i % P)]) << i;
            EXPECT_EQ(c.kind, 3);
            EXPECT_EQ(c.behaviourFlags, 32);
            EXPECT_EQ(zone->creatures.count(c.id), 1u);
        }

        const std::vector<ZoneCreature*> made = zone->respawnedCreatures;
        zone->respawnCreatures(); // the same day again: nothing new
        // Compares pointers, so records rebuilt with equal contents would fail too.
        EXPECT_EQ(zone->respawnedCreatures, made);
        EXPECT_EQ(zone->creatures.size(), generatedCount + static_cast<size_t>(count));
    }
    w.changedObjectZones.clear();
}

} // namespace
} // namespace zarn
