/*
 * Populates whole places of seed 123 and judges what ends up in their zones: creatures, objects,
 * loot and targets. populateAround and stashIn find a place's centre, build the Land of the biome
 * cell there, run it over fresh zones one at a time and copy the results out. Both use one shared
 * World, whose seed and day fix what stands at each region coordinate, so the tests built on
 * populateAround assert the site or mission kind before they look at the rest.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "core/math/floor_divide.h"
#include "lands/land.h"
#include "lands/population/population_region.h"
#include "world/world.h"
#include "world/zone.h"

namespace zarn {
namespace {

// Creates the world on the first call and returns the same one afterwards. It is never deleted,
// and a change made to it by one test would reach the tests that run later.
World& world()
{
    static World* w = [] {
        auto* created = new World();
        created->initialise(123, "");
        // The sites below are those of day 1: a place without a quest item
        // changes its population with the day.
        created->worldState.dayCount = 1;
        return created;
    }();
    return *w;
}

// Everything populating every zone round a place put down, in zone order;
// a zone may be handed objects that stand in it before population.
struct PlaceZones {
    int32_t mission = 0, site = 0, level = 0;
    std::vector<ZoneCreature> creatures; // by zone, then by id
    std::vector<ZoneObject> objects;
    std::vector<std::pair<ZoneObject, Item>> loot; // locked object, what it gives
    std::vector<int64_t> targets;
};

// Each zone is populated on its own, as if the others did not exist. objectsBefore puts that many
// filler objects into each zone first, to show that the place's indices into zone.objects do not
// count on an empty list.
PlaceZones populateAround(int32_t rx, int32_t ry, size_t objectsBefore = 0)
{
    World& w = world();
    const bool grouped = w.isRegionGrouped(rx, ry);
    const GridPoint centre = w.placeCentre(rx, ry, grouped);
    const GridPoint cell = w.biomeCellAt(centre.x, centre.y);
    Land land(&w, cell.x, cell.y);
    PlaceZones out;
    out.mission = land.missionKind(rx, ry);
    out.site = land.siteKind(rx, ry);
    out.level = land.missionLevel(rx, ry);
    // One zone of 64 blocks is added as a margin, giving 314 blocks each way for a single region
    // and 564 for a group.
    const int32_t reach = (grouped ? 500 : 250) + 64;
    // The places tested lie at negative x, so the division has to round down: block -100 is in
    // zone -2, while plain integer division would give -1.
    for (int32_t zx = floorDivide(centre.x - reach, 64); zx <= floorDivide(centre.x + reach, 64); ++zx)
        for (int32_t zy = floorDivide(centre.y - reach, 64); zy <= floorDivide(centre.y + reach, 64);
             ++zy) {
            Zone zone(&w, zx, zy);
            ZoneObject filler;
            filler.kind = 1;
            filler.position = {(zx * 64 + 1) * 65536, (zy * 64 + 1) * 65536, 0};
            for (size_t i = 0; i < objectsBefore; ++i)
                zone.objects.push_back(filler);
            land.populateZone(zone);
            // Copied, because the zone is destroyed at the end of this turn of the loop.
            for (const auto& [id, c] : zone.creatures)
                out.creatures.push_back(*c);
            // The fillers come first in the list and are left out, so only what the place added is
            // kept.
            out.objects.insert(out.objects.end(), zone.objects.begin() + objectsBefore,
                               zone.objects.end());
            // The index counts from the start of the zone's list, fillers included: after two
            // fillers the chest is at 2, not 0. at() throws if an index points past the list.
            for (const auto& [index, item] : zone.objectItems)
                out.loot.push_back({zone.objects.at(static_cast<size_t>(index)), item});
            out.targets.insert(out.targets.end(), zone.targetCreatureIds.begin(),
                               zone.targetCreatureIds.end());
        }
    return out;
}


size_t count(const std::vector<ZoneCreature>& cs, auto pred)
{
    return static_cast<size_t>(std::count_if(cs.begin(), cs.end(), pred));
}

// Ties tent, resident and guards together by position, id and key. In a keyed camp exactly one
// boss exists and its inventory holds the same item the tent carries; without a key there is no
// boss, and each of the 5 to 8 guards has a single guarded cell.
TEST(CampPopulation, StyleFollowsTheGuardsAndKeyedCampsHideTheKeyWithABoss)
{
    struct Case {
        int32_t rx, ry, site;
        std::set<uint32_t> tents;
        bool keyed;
    } cases[] = {
        {-14, 8, 10, {88}, false},       // ogres: a plain tent
        {-19, -14, 14, {89, 90}, true},  // necromancers
        {-10, -13, 15, {89, 90}, true},  // cultists
        {-14, -20, 14, {89, 90}, true},  // a grouped camp spreads its guards
    };
    for (const Case& c : cases) {
        const PlaceZones p = populateAround(c.rx, c.ry);
        ASSERT_EQ(p.site, c.site);
        ASSERT_EQ(p.objects.size(), 1u) << c.site;
        const ZoneObject& tent = p.objects[0];
        EXPECT_TRUE(c.tents.count(tent.kind)) << tent.kind;
        EXPECT_EQ(tent.item.type, c.keyed ? 22 : 0);
        // The peaceful resident stands where its tent settled and uses it.
        auto resident = std::find_if(p.creatures.begin(), p.creatures.end(),
                                     [](auto& x) { return x.kind == 3; });
        ASSERT_NE(resident, p.creatures.end());
        // The low byte of the flags is left out of the comparison, while every higher bit must
        // match: 0x3017 would pass, 0x3200 would not.
        EXPECT_EQ(resident->appearance.flags & ~0xFFu, 0x3000u);
        EXPECT_EQ(resident->position, tent.position);
        EXPECT_EQ(tent.objectValue, static_cast<uint64_t>(resident->id));
        const size_t guards = count(p.creatures, [](auto& x) { return x.kind == 1; });
        const auto isBoss = [](const ZoneCreature& x) { return (x.appearance.flags & ~0xFFu) == 0x2200u; };
        if (c.keyed) {
            // Asserted before the search, so keeper cannot be the end iterator when it is read.
            ASSERT_EQ(count(p.creatures, isBoss), 1u);
            auto keeper = std::find_if(p.creatures.begin(), p.creatures.end(), isBoss);
            EXPECT_EQ(keeper->inventory.count(tent.item), 1);
            EXPECT_GE(guards, 5u);
        } else {
            EXPECT_EQ(count(p.creatures, isBoss), 0u);
            EXPECT_GE(guards, 5u);
            EXPECT_LE(guards, 8u);
            EXPECT_EQ(count(p.creatures, [](auto& x) { return x.guardedCells.size() == 1; }), guards);
        }
    }
}

// Creatures are collected by zone and then by id, so creatures[0] is the lowest id in the first
// zone that has any. It alone has the 0x200 bit and the key; the others must have neither.
TEST(ChestPopulation, FirstGuardCarriesTheKeyAndLootStaysWithTheChest)
{
    for (size_t before : {size_t{0}, size_t{2}}) {
        const PlaceZones p = populateAround(-12, 13, before);
        ASSERT_EQ(p.site, 0);
        ASSERT_EQ(p.objects.size(), 1u);
        EXPECT_EQ(p.objects[0].kind, 21u);
        EXPECT_EQ(p.objects[0].item.type, 22);
        // The loot is keyed to the chest's own index, whatever came before.
        ASSERT_EQ(p.loot.size(), 1u) << before;
        EXPECT_EQ(p.loot[0].first, p.objects[0]);
        EXPECT_EQ(p.loot[0].second.type, 24);
        ASSERT_GE(p.creatures.size(), 5u);
        ASSERT_LE(p.creatures.size(), 8u);
        EXPECT_EQ(p.creatures[0].appearance.flags & ~0xFFu, 0x2200u);
        EXPECT_EQ(p.creatures[0].inventory.count(p.objects[0].item), 1);
        for (size_t i = 1; i < p.creatures.size(); ++i) {
            EXPECT_EQ(p.creatures[i].appearance.flags & ~0xFFu, 0x2000u);
            EXPECT_EQ(p.creatures[i].inventory.count(p.objects[0].item), 0);
        }
    }
}

// The waves carry the odd numbers 1, 3, 5 and 7. Every creature of a wave lists the ids of the
// whole wave before it, in the order they were collected, and the first wave lists none.
TEST(ArenaPopulation, WavesChainAndTheLastIsTheSingleTarget)
{
    const PlaceZones p = populateAround(-16, -14);
    ASSERT_EQ(p.site, 27);
    // Holds pointers into p.creatures, which must stay unchanged while they are in use.
    std::map<int32_t, std::vector<const ZoneCreature*>> waves;
    for (const ZoneCreature& c : p.creatures)
        waves[c.arenaWave].push_back(&c);
    ASSERT_EQ(waves.size(), 4u);
    std::vector<int64_t> previous;
    for (int32_t i = 0; i < 4; ++i) {
        // The index operator would add an empty wave for a missing number, which the next check
        // catches. With four waves in all, no other number can occur.
        const auto& wave = waves[2 * i + 1];
        ASSERT_FALSE(wave.empty()) << i;
        std::vector<int64_t> ids;
        for (const ZoneCreature* c : wave) {
            EXPECT_EQ(c->level, i + 1);
            EXPECT_EQ(c->prerequisiteIds, previous);
            ids.push_back(c->id);
        }
        previous = ids;
    }
    const auto& last = waves[7];
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(last[0]->appearance.flags & ~0xFFu, 0x42000u);
    EXPECT_EQ(p.targets, std::vector<int64_t>{last[0]->id});
}

TEST(TowerPopulation, FloorLevelsClimbToTheMissionLevel)
{
    // Rows go with mission levels 0, 2 and 4, columns with floors 0 to 3. For level 2, (f + 1) * 2
    // / 4 rounds down to 0, 1, 1 and 2, and the expected row lifts the first to 1; level 0 stays 0
    // throughout.
    const int32_t expected[][4] = {{0, 0, 0, 0}, {1, 1, 1, 2}, {1, 2, 3, 4}};
    const int32_t levels[] = {0, 2, 4};
    for (int i = 0; i < 3; ++i)
        for (int32_t f = 0; f < 4; ++f)
            EXPECT_EQ(towerFloorLevel(f, levels[i], 4), expected[i][f]) << levels[i];
}

// The centre cell and its eight neighbours on four floors make 36 slots, and leaving out the
// centre cell of floor 3 gives 35. The list starts at the lowest corner, {9, -4}, on floor 0.
TEST(TowerPopulation, OwnersTopFloorIsNoMonsterSlot)
{
    const std::vector<TowerSlot> slots = towerSlots({10, -3}, 4);
    EXPECT_EQ(slots.size(), 35u);
    EXPECT_EQ(std::count(slots.begin(), slots.end(), TowerSlot{{10, -3}, 3}), 0);
    EXPECT_EQ(std::count(slots.begin(), slots.end(), TowerSlot{{10, -3}, 2}), 1);
    EXPECT_EQ(slots.front(), (TowerSlot{{9, -4}, 0}));
}

TEST(MissionSitePopulation, SitesPlaceTheirTargetsAndKeepers)
{
    // The tower: owner and crystal on top, the crystal the target.
    const PlaceZones tower = populateAround(-20, -12);
    ASSERT_EQ(tower.mission, 21);
    ASSERT_EQ(tower.targets.size(), 1u);
    auto crystal = std::find_if(tower.creatures.begin(), tower.creatures.end(),
                                [](auto& x) { return x.race == 289; });
    ASSERT_NE(crystal, tower.creatures.end());
    EXPECT_EQ(crystal->id, tower.targets[0]);
    EXPECT_NE(crystal->linkedCreatureId, 0);

    // The mana pump: the guard waits for every inductor, led by its mech.
    const PlaceZones pump = populateAround(-19, -13);
    ASSERT_EQ(pump.mission, 23);
    const size_t inductors = count(pump.creatures, [](auto& x) { return x.race == 240; });
    // Only guards with the boss flags and a kill count are compared. The count must equal the
    // number of race-240 creatures gathered from all the zones, not just those of the guard's own
    // zone.
    for (const ZoneCreature& c : pump.creatures)
        if (c.kind == 1 && (c.appearance.flags & ~0xFFu) == 0x2200u && c.requiredKills != 0) {
            EXPECT_EQ(static_cast<size_t>(c.requiredKills), inductors);
        }
    EXPECT_EQ(pump.targets.size(), count(pump.creatures, [](auto& x) { return x.race == 239; }));

    // The witch's hut and the circle of power.
    const PlaceZones hut = populateAround(-20, -16);
    ASSERT_EQ(hut.mission, 19);
    EXPECT_EQ(count(hut.creatures, [](auto& x) { return x.appearance.flags & 0x200u; }), 1u);
    const PlaceZones circle = populateAround(-11, -12);
    ASSERT_EQ(circle.mission, 22);
    for (const ZoneObject& o : circle.objects)
        EXPECT_EQ(o.item.subtype, 73);
}

// Every zone of the region offers three stash spots in every cell.
struct StashZones {
    std::pair<int32_t, int32_t> region;
    std::vector<ZoneCreature> guards;
    std::vector<GroundItem> items;
};

// Fills the zones with known spawn spots by hand and runs only spawnCollectibleStash, so the
// number of spots on offer is fixed.
StashZones stashIn(int32_t rx, int32_t ry)
{
    World& w = world();
    const bool grouped = w.isRegionGrouped(rx, ry);
    if (grouped) {
        // A group covers two by two regions and is named by its even corner: -13 rounds down to
        // -14, and 13 to 12. The guards' homeRegion is later compared with this corner.
        rx = floorDivide(rx, 2) * 2;
        ry = floorDivide(ry, 2) * 2;
    }
    const GridPoint centre = w.placeCentre(rx, ry, grouped);
    const GridPoint cell = w.biomeCellAt(centre.x, centre.y);
    Land land(&w, cell.x, cell.y);
    StashZones out;
    out.region = {rx, ry};
    const int32_t zones = grouped ? 32 : 16;
    for (int32_t zx = rx * 16; zx < rx * 16 + zones; ++zx)
        for (int32_t zy = ry * 16; zy < ry * 16 + zones; ++zy) {
            Zone zone(&w, zx, zy);
            // A zone has 4 by 4 cells of 16 blocks. The three spots lie 0, 5 and 10 blocks into
            // the cell along x, each in the middle of its block, so cellOf leads back to the same
            // cell.
            for (int32_t cx = zx * 4; cx < zx * 4 + 4; ++cx)
                for (int32_t cy = zy * 4; cy < zy * 4 + 4; ++cy)
                    for (int32_t k = 0; k < 3; ++k)
                        zone.spawnPositions[{cx, cy, 16}].push_back(
                            {(cx * 16 + 5 * k) * 65536LL + 32768, (cy * 16 + 3) * 65536LL + 32768, 40 * 65536LL});
            zone.remainingSpawnPositions = zone.spawnPositions;
            land.spawnCollectibleStash(zone);
            for (const auto& [id, c] : zone.creatures)
                out.guards.push_back(*c);
            out.items.insert(out.items.end(), zone.groundItems.begin(), zone.groundItems.end());
        }
    return out;
}

// Rounds down so that negative blocks fall in the right cell: block -1 belongs to cell -1, not 0.
GridPoint cellOf(const WorldPosition& p)
{
    const quoral::Vector3i b = positionToBlock(p);
    return {floorDivide(b.x, 16), floorDivide(b.y, 16)};
}

TEST(StashPopulation, EveryOpenCellGetsItsShareOfTheItemAndOneOrcGuard)
{
    for (auto [rx, ry] : {std::pair{-12, 13}, std::pair{-14, 8}, std::pair{-16, -14}}) {
        const StashZones s = stashIn(rx, ry);
        const size_t n = s.guards.size();
        ASSERT_GE(n, 1u) << rx << "," << ry;
        ASSERT_LE(n, 20u);
        // A total of 32 is shared among the n guarded cells, with at least one each and at most
        // the three spots a cell offers: 20 cells get 1 each, 12 get 2 and 10 get 3.
        const int32_t per = std::max(32 / static_cast<int32_t>(n), 1);
        const size_t each = static_cast<size_t>(std::min(3, per));
        ASSERT_EQ(s.items.size(), n * each);

        // Holds the distinct spots of each cell. Two items on one spot would merge into one entry,
        // and the size check at the end would then fall short.
        std::map<std::pair<int32_t, int32_t>, std::set<std::pair<int64_t, int64_t>>> spots;
        for (const GroundItem& g : s.items) {
            EXPECT_TRUE(g.item.equals(s.items[0].item));
            EXPECT_EQ(g.groundFlag, 2);
            const GridPoint c = cellOf(g.position);
            spots[{c.x, c.y}].insert({g.position.x, g.position.y});
        }
        EXPECT_NE(s.items[0].item.type, 0);
        // One guard stands in each cell that holds items, each on its own
        // spots: no spot is handed out twice.
        ASSERT_EQ(spots.size(), n);
        for (const ZoneCreature& g : s.guards) {
            EXPECT_EQ(g.kind, 1);
            EXPECT_EQ(g.faction, 3);
            EXPECT_EQ(g.appearance.flags & 0x2200u, 0x2000u); // a guard, no boss
            EXPECT_TRUE(g.homeRegion == s.region);
            const GridPoint c = cellOf(g.position);
            const auto at = spots.find({c.x, c.y});
            ASSERT_NE(at, spots.end()) << c.x << "," << c.y;
            EXPECT_EQ(at->second.size(), each);
        }
    }
}

} // namespace
} // namespace zarn
