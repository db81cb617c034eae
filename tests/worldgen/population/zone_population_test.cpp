/*
 * Checks how a zone is filled with spawn spots, creatures and items. Spots are stored by cell and
 * kind, and the spawning calls place creatures on them, so most tests write spots by hand, copy
 * them to the remaining ones and then call a single spawning step. Others generate whole zones in
 * the shared world and compare digests or look for particular characters. Two tests replace hooks
 * in the shared population seams and put the saved ones back at the end. Since results depend on
 * the shared random generator, some tests seed it first.
 */
#include "worldgen/population/zone_population.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "core/math/floor_divide.h"
#include "core/random/crt_random.h"
#include "lands/land.h"
#include "tests/lands/fake_landscape.h"
#include "tests/world/zone_hashes_on_workers.h"
#include "tests/worldgen/fixtures/dungeon_sites.h"
#include "world/world.h"
#include "world/zone.h"
#include "worldgen/population/population_seams.h"
#include "worldgen/zone/zone_content_hash.h"
#include "worldgen/zone/zone_generation.h"

namespace zarn {
namespace {

using testing::sharedWorld;

// Positions are fixed-point with 65536 steps to a block, so half a block is 32768.
constexpr int64_t unit = 65536;

// Every column of the zone holds the same stack from height `base` up.
void fillColumns(Zone& zone, int32_t base, const std::vector<Block>& stack, float river = 0.0f)
{
    // Block i of the stack lies at height base + i. Three blocks from base 0 fill heights 0 to 2,
    // and the first height above them is 3.
    for (Field& f : zone.fields) {
        f.baseHeight = base;
        f.blocks = stack;
        f.river = river;
    }
}

std::set<int32_t> kindsAt(const Zone& zone, int32_t cx, int32_t cy, int32_t z)
{
    std::set<int32_t> kinds;
    for (const auto& [key, positions] : zone.spawnPositions) {
        if (key.x != cx || key.y != cy)
            continue;
        // The height has to match exactly, so a spot that is not on a whole block is not reported.
        // The product is taken in 64 bits because 32 bits overflow from height 32768 on.
        for (const WorldPosition& p : positions)
            if (p.z == int64_t{z} * unit)
                kinds.insert(key.kind);
    }
    return kinds;
}

Block ground(uint8_t type, uint8_t flags = 0) { return Block(100, 120, 80, type, flags, 0); }

TEST(ZonePopulation, SpotsAreRegisteredByTheGroundUnderThem)
{
    const Block soil = ground(BlockType::soil);
    // The first six stacks are solid up to height 2, so their spot is at 3. In the last two the
    // third block has type 0 and is itself the spot at height 2, and its flags, not the surface
    // below, decide the kind. Kind 0 is expected in each case, even where nothing else fits.
    struct Case {
        const char* what;
        std::vector<Block> stack; // from height 0
        int32_t spotZ;
        std::set<int32_t> kinds;
    } cases[] = {
        {"grass", {soil, soil, ground(BlockType::surface)}, 3, {0, 1, 16}},
        {"rock", {soil, soil, ground(BlockType::rock)}, 3, {0, 1, 17}},
        {"slime ground", {soil, soil, ground(18)}, 3, {0, 5}},
        {"patterned floor", {soil, soil, ground(25)}, 3, {0, 9}},
        {"lava", {soil, soil, ground(BlockType::lava)}, 3, {0}},
        {"unstandable", {soil, soil, ground(BlockType::surface, BlockFlag::notStandable)}, 3, {0}},
        {"inside a building", {soil, ground(BlockType::surface), Block(0, 0, 0, 0, BlockFlag::dry, 0)}, 2, {0, 2}},
        {"shrine ground", {soil, ground(BlockType::surface), Block(0, 0, 0, 0, BlockFlag::shrineGround, 0)}, 2, {0, 6}},
    };
    // Every spot counts as roomy here: the cell lies on the zone's edge,
    // where the room test would see the solid world outside.
    const PopulationSeams saved = populationSeams();
    populationSeams().hasHeadroom = nullptr;
    for (const Case& c : cases) {
        // Zone (2, 3) starts at cell (8, 12), four cells to a zone each way, which is the cell
        // looked up below.
        Zone zone(nullptr, 2, 3);
        fillColumns(zone, 0, c.stack);
        zarn::srand(1);
        registerSpawnPositions(sharedWorld(), zone);
        EXPECT_EQ(kindsAt(zone, 8, 12, c.spotZ), c.kinds) << c.what;
        // One column of every 2 × 2 block: 64 spots a cell.
        for (int32_t kind : c.kinds) {
            // A cell has 16 × 16 = 256 columns, and one in four gives the 64 spots. The count for
            // kind 0 is left unchecked.
            if (kind != 0) {
                EXPECT_EQ(zone.spawnPositionCount(8, 12, kind), 64) << c.what;
            }
        }
        // Every key is drawn from as registered.
        EXPECT_TRUE(zone.remainingSpawnPositions.empty()) << c.what;
    }

    // A river bed under water, and no open-ground spot at or below the sea.
    Zone river(nullptr, 0, 0);
    // The bed lies at -3 with water from -2 to 0, so the spot expected at -2 is the first block of
    // water above the bed.
    fillColumns(river, -3, {soil, waterBlock, waterBlock, waterBlock}, 0.6f);
    registerSpawnPositions(sharedWorld(), river);
    EXPECT_EQ(kindsAt(river, 0, 0, -2), (std::set<int32_t>{0, 18}));
    EXPECT_EQ(river.spawnPositionCount(0, 0, 1), 0);
    // The seams are shared by the whole program, so a hook left cleared would change the tests
    // that run later.
    populationSeams() = saved;
}

TEST(ZonePopulation, NearestSpotIsKeptAndEmptyKeysFallBack)
{
    Zone zone(nullptr, 0, 0);
    auto& spots = zone.spawnPositions[SpawnKey{1, 1, 0}];
    // Cell (1, 1) covers blocks 16 to 31, and the second spot lies one step past block 24, near
    // its middle. It alone has a height of one unit, so z tells which spot was chosen.
    spots = {{20 * unit, 20 * unit, 0}, {24 * unit + 1, 24 * unit + 1, unit}, {25 * unit, 24 * unit, 0}};
    zone.remainingSpawnPositions = zone.spawnPositions;
    EXPECT_EQ(zone.nearestSpawnPosition(1, 1, 0).z, unit);
    // The second call must give the same answer, and all three spots must still be there: this
    // lookup does not use spots up.
    EXPECT_EQ(zone.nearestSpawnPosition(1, 1, 0).z, unit);
    EXPECT_EQ(zone.remainingSpawnPositions[(SpawnKey{1, 1, 0})].size(), 3u);
    // No spot was given for cell (2, 2). The fallback lies half a block in from the cell's low
    // corner: 2 * 16 = 32 blocks plus 32768 steps.
    const WorldPosition centre = zone.nearestSpawnPosition(2, 2, 0);
    EXPECT_EQ(centre.x, 32 * unit + 32768);
}

struct ZoneCase {
    const char* what;
    int32_t zx, zy;
};

// A village, a castle's keep, a dungeon's place and the wild.
const ZoneCase zoneCases[] = {
    {"village", -16, -18}, {"castle", -143, -182}, {"dungeon", 52, 53}, {"wild", 5, 140}};

std::vector<uint64_t> generateOn(int workers)
{
    // The hashes are read back in the order of zoneCases, so index 0 is the village.
    std::vector<GridPoint> zones;
    for (const ZoneCase& c : zoneCases)
        zones.push_back({c.zx, c.zy});
    return test::zoneHashesOn(sharedWorld(), zones, workers);
}

TEST(ZonePopulation, WholeZonesAreTheSameTwiceAndOnAnyNumberOfWorkers)
{
    const std::vector<uint64_t> one = generateOn(1);
    EXPECT_EQ(generateOn(1), one);
    EXPECT_EQ(generateOn(8), one);
    // The digest sees the creatures: one changed field changes it.
    std::unique_ptr<Zone> village(sharedWorld().generateZone(-16, -18));
    // The lines below change the first creature, so there has to be one.
    ASSERT_FALSE(village->creatures.empty());
    EXPECT_EQ(zoneContentHash(*village), one[0]);
    village->creatures.begin()->second->level += 1;
    EXPECT_NE(zoneContentHash(*village), one[0]);
}

const ZoneCreature* findNamed(const Zone& zone, const char* name)
{
    // The search goes on after a match so that a second creature of the same name is reported. The
    // result is null if there is none, and it belongs to the zone, so it must not outlive it.
    const ZoneCreature* found = nullptr;
    for (const auto& [id, c] : zone.creatures) {
        if (std::strcmp(c->name, name) == 0) {
            EXPECT_EQ(found, nullptr) << name << " twice";
            found = c.get();
        }
    }
    return found;
}

TEST(ZonePopulation, TheThreeNamedCharactersLiveInTheFirstHouse)
{
    World& w = sharedWorld();
    // Only one cell of region (0, 0) is the house's close enough to its centre.
    std::vector<GridPoint> houses;
    const GridPoint centre = w.placeCentre(0, 0, false);
    const PlaceKind kind = w.placeKind(0, 0, false);
    // Region (0, 0) spans 64 cells each way. Distances are measured from the block at 16 * c + 8,
    // the middle of the cell.
    for (int32_t cx = 0; cx < 64; ++cx)
        for (int32_t cy = 0; cy < 64; ++cy)
            if (w.cellKind(cx, cy) == 24 &&
                placeInfluence(kind, false, w.placeDistanceSquared(centre, 16 * cx + 8, 16 * cy + 8)) > 0.4f)
                houses.push_back({cx, cy});
    // Exactly one match is required, because houses[0] picks the zone to generate. Four cells make
    // a zone, so cell 13 would lie in zone 3.
    ASSERT_EQ(houses.size(), 1u);
    std::unique_ptr<Zone> zone(w.generateZone(floorDivide(houses[0].x, 4), floorDivide(houses[0].y, 4)));
    struct Named {
        const char* name;
        int32_t race, behaviour;
        uint32_t flags;
    } people[] = {{"Harlov", 257, 48, 0x2000}, {"Minnet", 258, 48, 0x2000}, {"Tobrek", 19, 16, 0x102000}};
    for (const Named& n : people) {
        const ZoneCreature* c = findNamed(*zone, n.name);
        ASSERT_NE(c, nullptr) << n.name;
        EXPECT_EQ(c->kind, 3);
        EXPECT_EQ(c->race, n.race);
        EXPECT_EQ(c->behaviourFlags, n.behaviour);
        // Only the listed bits must be set; further flags are allowed.
        EXPECT_EQ(c->appearance.flags & n.flags, n.flags);
    }
}

// A zone whose every cell has k spots of kinds 1 and 5 and nothing else.
std::unique_ptr<Zone> zoneWithSpots(int32_t zx, int32_t zy, int k)
{
    auto zone = std::make_unique<Zone>(&sharedWorld(), zx, zy);
    for (int32_t i = 0; i < 4; ++i)
        for (int32_t j = 0; j < 4; ++j)
            for (int32_t kind : {1, 5})
                for (int s = 0; s < k; ++s) {
                    // The spots stand side by side along x from the cell's low corner. k must stay
                    // at 16 or less, or they would run into the next cell while still being stored
                    // under this one.
                    const int64_t x = int64_t{64 * zx + 16 * i + s} * unit, y = int64_t{64 * zy + 16 * j} * unit;
                    zone->spawnPositions[SpawnKey{4 * zx + i, 4 * zy + j, kind}].push_back({x, y, 10 * unit});
                }
    // Copied after the last spot is added; spots added later would be missing from the remaining
    // ones.
    zone->remainingSpawnPositions = zone->spawnPositions;
    return zone;
}

TEST(ZonePopulation, WildGroupsNeverOutnumberTheirSpots)
{
    int groups = 0, bigGroups = 0;
    // Four spot counts, three zones, 16 cells and both settings of slimeGround make 384 calls.
    for (int k = 1; k <= 4; ++k) {
        for (int32_t zx : {5, -40, 90}) {
            auto zone = zoneWithSpots(zx, 140, k);
            for (int32_t i = 0; i < 4; ++i) {
                for (int32_t j = 0; j < 4; ++j) {
                    const int32_t cx = 4 * zx + i, cy = 4 * 140 + j;
                    for (bool slimeGround : {false, true}) {
                        // Clears the creatures of the previous call, so the counts below belong to
                        // one call only.
                        zone->creatures.clear();
                        // The seed comes from the cell and the flag, so each case can be repeated
                        // alone. For cx = 20 and cy = 560 it is 1180, or 1181 with slimeGround.
                        zarn::srand(static_cast<uint32_t>(cx * 31 + cy + slimeGround));
                        zone->spawnWildCreatures(cx, cy, slimeGround);
                        int members = 0, leaders = 0;
                        for (const auto& [id, c] : zone->creatures) {
                            // Mounts are left out because they come on top of the riders, and the
                            // limit of k holds for the group's members.
                            if (c->linkedCreatureId != 0)
                                continue; // a rider's mount
                            ++members;
                            // Both bits, 0x2000 and 0x200, must be set to count as a leader;
                            // either one alone does not.
                            leaders += (c->appearance.flags & 0x2200) == 0x2200 ? 1 : 0;
                        }
                        EXPECT_LE(members, k) << cx << " " << cy;
                        EXPECT_LE(leaders, 1);
                        groups += members > 0 ? 1 : 0;
                        // A group of one on a single spot says little, so only full groups with k
                        // above 1 count. They show that the limit is really reached and not just
                        // never approached.
                        bigGroups += members == k && k > 1 ? 1 : 0;
                    }
                }
            }
        }
    }
    EXPECT_GT(groups, 0);
    EXPECT_GT(bigGroups, 0);
}

// A stand-in for the dweller choice that makes every dweller a giant.
void giantDweller(int32_t, int32_t, ZoneCreature& c) { c.race = 108; }

TEST(ZonePopulation, DungeonDwellersAreAtMostLevelFourAndSixBlocksTall)
{
    World& w = sharedWorld();
    auto sites = testing::findDungeonSites(w, 6);
    ASSERT_FALSE(sites.empty());
    PopulationSeams saved = populationSeams();
    // With the giant in place of the usual choice, each dweller tests the height limit.
    populationSeams().pickSiteDweller = giantDweller;
    int rooms = 0, deep = 0, bosses = 0;
    for (const auto& site : sites) {
        // A site covers 128 cells each way, which is two regions of 64.
        for (int32_t cx = 64 * site.rx; cx < 64 * site.rx + 128; ++cx) {
            for (int32_t cy = 64 * site.ry; cy < 64 * site.ry + 128; ++cy) {
                const DungeonCell d = w.dungeonCellAt(cx, cy);
                if (d.kind != 2 && d.kind != 4 && d.kind != 6)
                    continue;
                // Floor division keeps negative cells in the right zone: cell -1 belongs to zone
                // -1, where plain division would give 0.
                Zone zone(&w, floorDivide(cx, 4), floorDivide(cy, 4));
                // Without spots of its kind a room stays empty.
                zone.spawnDungeonCreatures(cx, cy);
                EXPECT_TRUE(zone.creatures.empty());
                // One spot of kind 6 in the middle of the cell at height -20 is enough for exactly
                // one creature.
                zone.spawnPositions[SpawnKey{cx, cy, 6}].push_back(
                    {int64_t{16 * cx + 8} * unit, int64_t{16 * cy + 8} * unit, -20 * unit});
                zone.remainingSpawnPositions = zone.spawnPositions;
                zone.spawnDungeonCreatures(cx, cy);
                // Stops the test unless there is exactly one creature, since the next line reads
                // the first entry.
                ASSERT_EQ(zone.creatures.size(), 1u);
                const ZoneCreature& c = *zone.creatures.begin()->second;
                EXPECT_LE(c.level, 4);
                // The small surplus allows for float rounding when the height is scaled down to 6.
                EXPECT_LE(c.appearance.scale[2], 6.0001f);
                // Shows that the replaced choice was really used, so the height check above was
                // made on a giant.
                EXPECT_EQ(c.race, 108);
                if (d.depth >= 12) {
                    // From depth 12 on the level must be exactly 4, the highest allowed; shallower
                    // rooms may be lower.
                    EXPECT_EQ(c.level, 4);
                    ++deep;
                }
                if (d.kind == 4) {
                    // 0x22200 joins three bits, 0x20000, 0x2000 and 0x200, and a room of kind 4
                    // must set them all.
                    EXPECT_EQ(c.appearance.flags & 0x22200, 0x22200u);
                    ++bosses;
                }
                ++rooms;
            }
        }
    }
    populationSeams() = saved;
    EXPECT_GT(rooms, 0);
    EXPECT_GT(bosses, 0);
}

TEST(ZonePopulation, CastleLordStandsInTheKeepWithTheRegionsQuestItem)
{
    World& w = sharedWorld();
    const int32_t rx = -10, ry = -12;
    ASSERT_EQ(w.placeKind(rx, ry, true), PlaceKind::Castle);
    const GridPoint centre = w.placeCentre(rx, ry, true);
    // The keep is the cell that holds the castle's centre.
    const GridPoint keep{floorDivide(centre.x, 16), floorDivide(centre.y, 16)};
    const GridPoint landCell = w.biomeCellAt(centre.x, centre.y);
    Land land(&w, landCell.x, landCell.y);
    const Item quest = land.questItemAt(rx, ry);
    int lords = 0;
    // Searches 3 × 3 zones round the keep, 144 cells, so a second lord in a neighbouring cell
    // would be noticed too.
    for (int32_t zx = floorDivide(keep.x, 4) - 1; zx <= floorDivide(keep.x, 4) + 1; ++zx) {
        for (int32_t zy = floorDivide(keep.y, 4) - 1; zy <= floorDivide(keep.y, 4) + 1; ++zy) {
            Zone zone(&w, zx, zy);
            ZoneGenerationContext context = makeZoneGenerationContext(w, zone);
            for (int32_t cx = 4 * zx; cx < 4 * zx + 4; ++cx) {
                for (int32_t cy = 4 * zy; cy < 4 * zy + 4; ++cy) {
                    // Each cell gets one spot of each of these kinds at the same place, so a
                    // missing spot cannot be why a cell has no lord.
                    for (int32_t kind : {0, 2, 8})
                        zone.spawnPositions[SpawnKey{cx, cy, kind}].push_back(
                            blockSpot(16 * cx + 3, 16 * cy + 3, 30));
                    // Copied again for each cell, because the cell's own spots have only just been
                    // added.
                    zone.remainingSpawnPositions = zone.spawnPositions;
                    zone.spawnCellResidents(cx, cy, land, context.castleTargetContent,
                                            context.castleTargetCell);
                    for (const auto& [id, c] : zone.creatures) {
                        if ((c->appearance.flags & 0x22200) != 0x22200)
                            continue;
                        // Creatures pile up in the zone from cell to cell. Counting only those
                        // that stand in the current cell keeps a lord from being counted again on
                        // later passes.
                        if (fixedToCell(c->position.x) != cx || fixedToCell(c->position.y) != cy)
                            continue;
                        ++lords;
                        EXPECT_EQ((GridPoint{cx, cy}), keep);
                        // The region may have no quest item, shown by type 0; then there is
                        // nothing to look for in the inventory.
                        if (quest.type != 0) {
                            EXPECT_EQ(c->inventory.count(quest), 1);
                        }
                    }
                    for (auto it = zone.creatures.begin(); it != zone.creatures.end(); ++it)
                        EXPECT_LE(it->second->level, 4);
                }
            }
        }
    }
    EXPECT_EQ(lords, 1);
}

TEST(ZonePopulation, MarkedLandsStrengthenFightersButNotDemons)
{
    testing::FakeLandscape landscape;
    Land land(landscape, 0, 0);
    // The third and fourth cases differ only in the bit 0x2000, since 0x42000 is 0x40000 with that
    // bit added. The first and last differ only in race.
    struct Case {
        int32_t kind, race;
        uint32_t flags;
        bool strengthened;
    } cases[] = {
        {1, 2, 0x200, true},      // a boss always
        {1, 2, 0x40000, true},    // a greater boss always
        {3, 2, 0x40000, true},    // a character not made by a site
        {3, 2, 0x42000, false},   // a site's character
        {4, 2, 0x200, false},     // an animal
        {1, 85, 0x200, false},    // a demon never
    };
    // The unmarked pass shows that the same creatures stay as they are when the land has no altar
    // mission.
    for (bool marked : {false, true}) {
        land.hasAltarMission = marked;
        Zone zone(nullptr, 0, 0);
        for (const Case& c : cases) {
            auto r = std::make_unique<ZoneCreature>();
            r->kind = c.kind;
            r->race = c.race;
            r->appearance.flags = c.flags;
            zone.addCreature(std::move(r));
        }
        strengthenMarkedLandCreatures(zone, land);
        size_t i = 0;
        // Pairs creature i with cases[i], which holds only while the zone lists its creatures in
        // the order they were added.
        for (const auto& [id, c] : zone.creatures) {
            EXPECT_EQ((c->appearance.flags & 0x4000000) != 0, marked && cases[i].strengthened) << i;
            ++i;
        }
    }
}

// Grass herbs grow only where the spot actually drawn lies on grass.
TEST(ZonePopulation, GrassHerbsGrowOnlyOnGrass)
{
    World& w = sharedWorld();
    int herbsOnGrass = 0;
    // The same 24 zones are tried with soil and then with a grass top. The spots claim kind 16
    // both times, so only the ground itself can tell the two runs apart.
    for (uint8_t top : {uint8_t{BlockType::soil}, uint8_t{BlockType::surface}}) {
        for (int32_t zx = 0; zx < 24; ++zx) {
            Zone zone(&w, 5 + zx, 140);
            // Three blocks from height 0 put the free height at 3, where the spots below are
            // placed.
            fillColumns(zone, 0, {ground(BlockType::soil), ground(BlockType::soil), ground(top)});
            for (int32_t i = 0; i < 4; ++i)
                for (int32_t j = 0; j < 4; ++j)
                    zone.spawnPositions[SpawnKey{4 * zone.zoneX + i, 4 * zone.zoneY + j, 16}].push_back(
                        blockSpot(64 * zone.zoneX + 16 * i + 4, 64 * zone.zoneY + 16 * j + 4, 3));
            zone.remainingSpawnPositions = zone.spawnPositions;
            ZoneGenerationContext context = makeZoneGenerationContext(w, zone);
            // The land is made from the context's biome cell, so the context comes first. The
            // context then holds only a pointer to it, so the land must live until populateCells
            // returns.
            Land land(&w, context.placeBiomeCell.x, context.placeBiomeCell.y);
            context.land = &land;
            populateCells(w, zone, context);
            for (const GroundItem& g : zone.groundItems) {
                // Other items may lie on either ground; only type 11 with subtype 22 or 29 is
                // bound to grass.
                if (g.item.type != 11 || (g.item.subtype != 22 && g.item.subtype != 29))
                    continue;
                EXPECT_EQ(top, BlockType::surface);
                ++herbsOnGrass;
            }
        }
    }
    // Without a single herb on grass, the check above would pass without having tested anything.
    EXPECT_GT(herbsOnGrass, 0);
}

} // namespace
} // namespace zarn
