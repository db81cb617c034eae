/*
 * Checks that plants grow repeatably, respect what already stands in a zone and take their colours
 * from the land. The builder tests grow each species in flat zones from a fixed seed and compare
 * generator states, content hashes or single blocks. The cell tests go one level up: growCellPlant
 * decides from a cell and its kind whether anything reaches the zone, and whether a monument needs
 * a mound. Since the generator's state is shared, each comparison of draws has to seed it just
 * before growing.
 */
#include <gtest/gtest.h>

#include <functional>

#include "tests/worldgen/fixtures/flat_zone.h"
#include "core/math/floor_divide.h"
#include "core/random/crt_random.h"
#include "worldgen/plants/cell_plants.h"
#include "worldgen/plants/plant_builder.h"
#include "worldgen/zone/zone_generation.h"
#include "worldgen/zone/zone_content_hash.h"

namespace zarn {
namespace {

using testing::makeFlatZone;

// Plants are rooted at ground + 1, that is at height 6.
constexpr int32_t ground = 5;

struct Species {
    const char* name;
    std::function<void(PlantBuilder&, int32_t x, int32_t y, int32_t z)> grow;
};

const std::vector<Species>& species()
{
    // Built once, on the first call. The sizes are fixed here so that each test grows the same
    // plants for the same seed.
    static const std::vector<Species> all = {
        {"leafTree", [](PlantBuilder& p, int32_t x, int32_t y, int32_t z) { p.leafTree(x, y, z, 30, 20); }},
        {"big leafTree", [](PlantBuilder& p, int32_t x, int32_t y, int32_t z) { p.leafTree(x, y, z, 50, 60); }},
        {"conifer", [](PlantBuilder& p, int32_t x, int32_t y, int32_t z) { p.conifer(x, y, z, 20, 15); }},
        {"branchingTree", [](PlantBuilder& p, int32_t x, int32_t y, int32_t z) { p.branchingTree(x, y, z, 24, 20); }},
        {"jungleTree", [](PlantBuilder& p, int32_t x, int32_t y, int32_t z) { p.jungleTree(x, y, z, 24, 20); }},
        {"palmTree", [](PlantBuilder& p, int32_t x, int32_t y, int32_t z) { p.palmTree(x, y, z, 20, 16); }},
        {"treeStump", [](PlantBuilder& p, int32_t x, int32_t y, int32_t z) { p.treeStump(x, y, z, 20, 6); }},
        {"logAlongX", [](PlantBuilder& p, int32_t x, int32_t y, int32_t z) { p.logAlongX(x, y, z, 3.0f, 20, true); }},
        {"logAlongY", [](PlantBuilder& p, int32_t x, int32_t y, int32_t z) { p.logAlongY(x, y, z, 4.0f, 20, false); }},
    };
    return all;
}

int plantBlocks(const Zone& zone)
{
    int n = 0;
    // Each comparison adds 0 or 1. Types 7 and 8 are the ones woodBall and leafBall leave behind
    // in the test further down.
    for (const Field& f : zone.fields)
        for (const Block& b : f.blocks)
            n += b.type == 7 || b.type == 8 || b.type == 11;
    return n;
}

// A plant on the border of zones (0, 0) and (1, 0) grows its own half in
// each: the same draws on both sides, each half independent of the other,
// and every dropped object in exactly the zone that holds it.
TEST(PlantBuilder, PlantOnAZoneBorderGrowsMatchingHalves)
{
    for (const Species& s : species()) {
        auto west = makeFlatZone(0, 0, ground);
        auto east = makeFlatZone(1, 0, ground);
        PlantBuilder inWest(west.get()), inEast(east.get());
        zarn::srand(11);
        // A zone is 64 blocks wide, so x = 63 is the last column of the west zone and the plant
        // spreads over the border at 64.
        s.grow(inWest, 63, 30, ground + 1);
        const uint32_t westState = zarn::randState();
        zarn::srand(11);
        s.grow(inEast, 63, 30, ground + 1);
        // Equal end states show that clipping to a zone does not change the draws; otherwise
        // whatever is drawn after the plant would differ between the two zones.
        EXPECT_EQ(zarn::randState(), westState) << s.name;
        EXPECT_GT(plantBlocks(*west), 0) << s.name;
        EXPECT_GT(plantBlocks(*east), 0) << s.name;

        // Growing it again, alone, gives the same half.
        auto again = makeFlatZone(1, 0, ground);
        PlantBuilder inAgain(again.get());
        zarn::srand(11);
        s.grow(inAgain, 63, 30, ground + 1);
        EXPECT_EQ(zoneContentHash(*again), zoneContentHash(*east)) << s.name;

        // The east zone is the judge for both lists: an object held by the west zone must lie
        // outside it, so none is dropped twice.
        for (const ZoneObject& o : west->objects)
            EXPECT_FALSE(east->containsPosition(o.position)) << s.name;
        for (const ZoneObject& o : east->objects)
            EXPECT_TRUE(east->containsPosition(o.position)) << s.name;
    }
}

TEST(PlantBuilder, PlantsNeverReplaceBuiltBlocks)
{
    const Block wall(70, 70, 70, BlockType::rock, BlockFlag::dry, 0);
    for (const Species& s : species()) {
        auto zone = makeFlatZone(0, 0, ground);
        // The wall is 9 blocks wide, 29 high and one thick, and it runs through the root column at
        // (32, 30), so the plants have to grow round it.
        for (int32_t z = ground + 1; z < ground + 30; ++z)
            for (int32_t x = 28; x <= 36; ++x)
                zone->setBlock(x, 30, z, wall);
        PlantBuilder p(zone.get());
        zarn::srand(3);
        s.grow(p, 32, 30, ground + 1);
        for (int32_t z = ground + 1; z < ground + 30; ++z)
            for (int32_t x = 28; x <= 36; ++x)
                ASSERT_EQ(zone->getBlock(x, 30, z), wall) << s.name << " " << x << "," << z;
    }
}

TEST(PlantBuilder, LeavesFillOnlyOpenBlocksWhileWoodReplacesStone)
{
    const Block stone(70, 70, 70, BlockType::rock, 0, 0);
    // The floor lies at -10, which leaves both water and air inside the ball of leaves.
    auto zone = makeFlatZone(0, 0, -10);
    // Stones stand at even heights only, so the odd heights 3 and -1 checked below are free for
    // leaves.
    for (int32_t z = -4; z <= 12; z += 2)
        zone->setBlock(20, 20, z, stone);
    PlantBuilder p(zone.get());
    p.leafBall(20, 20, 0, 6.0f, 6.0f, false);
    for (int32_t z = -4; z <= 12; z += 2)
        EXPECT_EQ(zone->getBlock(20, 20, z), stone) << z;
    EXPECT_EQ(zone->getBlock(20, 20, 3).type, 8); // open air
    EXPECT_EQ(zone->getBlock(20, 20, -1).type, 8); // water
    EXPECT_EQ(zone->getBlock(20, 20, 3).flags, BlockFlag::notGround);

    // Height 4 held a stone that the leaves left alone; wood takes it over.
    p.woodBall(20, 20, 4, 3.0f);
    EXPECT_EQ(zone->getBlock(20, 20, 4).type, 7);
}

TEST(PlantBuilder, ColdCrownsAreIceColoured)
{
    const World& w = testing::sharedWorld();
    quoral::Vector3f a, b;
    // Only the fourth number changes between the two calls: 0.1 gives both tones the same ice
    // colour, 0.5 gives two different ones. Components may exceed 255, so the tones are not byte
    // colours yet.
    w.treeColours(5, 9, a, b, 0.1f, 0.0f, 0.0f);
    EXPECT_EQ(a, quoral::Vector3f(200, 280, 400));
    EXPECT_EQ(b, quoral::Vector3f(200, 280, 400));
    w.treeColours(5, 9, a, b, 0.5f, 0.0f, 0.0f);
    EXPECT_EQ(a, quoral::Vector3f(0, 180, 100));
    EXPECT_EQ(b, quoral::Vector3f(255, 320, 0));
    w.plantColours(5, 9, a, b, 0.5f, 0.5f, 1.0f, 0.0f);
    EXPECT_EQ(a.x, 100.0f); // fully dark lands: the dark tone itself
    EXPECT_EQ(b.y, 60.0f);
}

} // namespace
} // namespace zarn


namespace zarn {
namespace {

// A plant whose square of 1.25 sizes misses the zone leaves the generator
// alone; one that reaches it reseeds for its cell.
TEST(CellPlants, PlantsMissingTheZoneDrawNothing)
{
    World& w = testing::sharedWorld();
    Zone zone(&w, 0, 0);
    const ZoneGenerationContext context = makeZoneGenerationContext(w, zone);
    struct Case {
        int32_t cx, cy;
        // Zone (0, 0) holds cells 0 to 3 each way. Cell (12, 1) starts at block 192, far past the
        // edge at 64, while (3, 2) lies inside.
        bool reaches;
    } cases[] = {{12, 1, false}, {1, -9, false}, {-10, -10, false}, {1, 1, true}, {3, 2, true}};
    for (const Case& c : cases) {
        zarn::srand(99);
        // The state right after seeding is the baseline. Reseeding for the cell moves away from
        // it, so a changed state shows that the plant was not skipped.
        const uint32_t untouched = zarn::randState();
        growCellPlant(w, zone, c.cx, c.cy, 1, context);
        EXPECT_EQ(zarn::randState() != untouched, c.reaches) << c.cx << "," << c.cy;
    }
}

// Monuments whose point lies under the sea stand on a rock mound topped near
// −8; on dry land they get none.
TEST(CellPlants, MonumentsBelowSeaLevelStandOnIslandMounds)
{
    World& w = testing::sharedWorld();
    int wet = 0, dry = 0;
    // Walks a slanting line of cells in steps of 97 and stops once one deep and one dry cell have
    // been tested.
    for (int32_t cx = -6000; cx < 6000 && (wet == 0 || dry == 0); cx += 97) {
        const int32_t cy = cx / 3;
        const GridPoint p = World::cellPoint(cx, cy);
        const float h = w.terrainHeight(p.x, p.y, World::rockStrata);
        if (h > -30.0f && h < 5.0f)
            continue; // clear of the shore: deep sea floor or dry land
        const bool underSea = h < 0.0f;
        if ((underSea && wet > 0) || (!underSea && dry > 0))
            continue;
        const int32_t zx = floorDivide(p.x, 64), zy = floorDivide(p.y, 64);
        // Each kind gets a freshly generated zone, so no mound from an earlier kind can be counted
        // for the next.
        for (CellKind k : {37, 51, 53, 69, 70, 54, 55}) {
            Zone zone(&w, zx, zy);
            ZoneGenerationContext context = makeZoneGenerationContext(w, zone);
            generateTerrainColumns(w, zone, context);
            const uint64_t before = zoneContentHash(zone);
            // The mound's top wobbles round −8 by a noise of ±10 blocks.
            auto filledInSea = [&] {
                int n = 0;
                // The sea floor here is at -30 or lower, so these 32 heights are unfilled before
                // the monument grows and any filled block must come from it.
                for (int32_t z = -29; z <= 2; ++z)
                    n += zone.getBlock(p.x, p.y, z).isFilled();
                return n;
            };
            const int sea = filledInSea();
            growCellPlant(w, zone, cx, cy, k, context);
            if (underSea) {
                EXPECT_EQ(sea, 0) << k;
                EXPECT_GT(filledInSea(), 0) << k;
            } else if (k != 54 && k != 55) { // the spires stand on dry land too
                // An equal hash means the zone's hashed content did not change at all on dry land.
                EXPECT_EQ(zoneContentHash(zone), before) << k;
            }
        }
        (underSea ? wet : dry) += 1;
    }
    // Both kinds of ground must have been found, or half of the checks never ran.
    EXPECT_GT(wet, 0);
    EXPECT_GT(dry, 0);
}

} // namespace
} // namespace zarn
