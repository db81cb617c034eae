/*
 * Raises mounds, a plateau, a boulder and a spire on a flat zone and checks which blocks they may
 * change. Built blocks must survive, columns must stay as they were beneath a roof, and a shape
 * that misses the zone must leave its content hash as it was. The cave mounds are also held to a
 * single random draw, and the noisy ellipsoid test is probed directly with points inside and
 * outside it.
 */
#include <gtest/gtest.h>

#include <functional>

#include "tests/worldgen/fixtures/flat_zone.h"
#include "core/random/crt_random.h"
#include "worldgen/landforms/landform_fills.h"
#include "worldgen/zone/zone_content_hash.h"

namespace zarn {
namespace {

using testing::flatGround;
using testing::makeFlatZone;

constexpr int32_t ground = 5;

// The sizes are fixed inside each function, so a test can loop over all shapes and choose only the
// zone and the centre; the name goes into failure messages.
struct Builder {
    const char* name;
    std::function<void(Zone&, int32_t cx, int32_t cy)> raise;
};

const std::vector<Builder>& builders()
{
    // Built on the first call and then shared by the tests, which only read it.
    static const std::vector<Builder> all = {
        {"soil mound", [](Zone& z, int32_t x, int32_t y) { raiseSoilMound(z, x, y, 30, 10, 10); }},
        {"rock mound", [](Zone& z, int32_t x, int32_t y) { raiseRockMound(z, x, y, 30, 10, 10); }},
        {"soil cave mound",
         [](Zone& z, int32_t x, int32_t y) { raiseSoilCaveMound(z, x, y, 30, 10, 10, true); }},
        {"rock cave mound",
         [](Zone& z, int32_t x, int32_t y) { raiseRockCaveMound(z, x, y, 30, 10, 10, false); }},
        {"plateau", [](Zone& z, int32_t x, int32_t y) { fillPlateau(z, x, y, 30, 10, 10); }},
        {"boulder", [](Zone& z, int32_t x, int32_t y) { raiseBoulder(z, x, y, 12, 10, 10, 8, 0); }},
        {"spire", [](Zone& z, int32_t x, int32_t y) { raiseRockSpire(z, x, y, 12, 8, 8, 10, 0); }},
    };
    return all;
}

TEST(LandformFills, NeverCutBuiltBlocks)
{
    const Block wall(90, 90, 90, BlockType::rock, BlockFlag::dry, 0);
    const Block shrine(80, 80, 80, BlockType::rock, BlockFlag::shrineGround, 0);
    for (const Builder& b : builders()) {
        if (std::string(b.name) == "spire")
            continue; // spires are drawn over whatever stands there
        auto zone = makeFlatZone(0, 0, ground);
        // Layers 6 to 14 start directly above the ground at 5, so both pillars stand inside the
        // shapes raised around (20, 20).
        for (int32_t z = 6; z <= 14; ++z) {
            zone->setBlock(20, 20, z, wall);
            zone->setBlock(22, 21, z, shrine);
        }
        // Some shapes draw random numbers, so a fixed seed keeps each run repeatable.
        zarn::srand(5);
        b.raise(*zone, 20, 20);
        for (int32_t z = 6; z <= 14; ++z) {
            EXPECT_EQ(zone->getBlock(20, 20, z), wall) << b.name << " " << z;
            EXPECT_EQ(zone->getBlock(22, 21, z), shrine) << b.name << " " << z;
        }
    }
}

TEST(LandformFills, MoundsStopAtTheFirstBuiltBlockFromAbove)
{
    auto zone = makeFlatZone(0, 0, ground);
    const Block wall(90, 90, 90, BlockType::rock, BlockFlag::dry, 0);
    zone->setBlock(20, 20, 9, wall);
    zone->setBlock(20, 20, 7, Block()); // a room inside the house: stays open
    // Filling comes down from the top: in column (20, 20) it covers layer 10, meets the wall at 9
    // and ends, which leaves 7 open, while column (21, 20) has no wall and is filled at 7.
    raiseSoilMound(*zone, 20, 20, 30, 10, 10);
    EXPECT_TRUE(zone->getBlock(20, 20, 10).isFilled()); // the mound above the roof
    EXPECT_EQ(zone->getBlock(20, 20, 9), wall);
    EXPECT_FALSE(zone->getBlock(20, 20, 7).isFilled());
    EXPECT_EQ(zone->getBlock(20, 20, ground), flatGround);
    EXPECT_TRUE(zone->getBlock(21, 20, 7).isFilled()); // beside the house it is filled
}

TEST(LandformFills, FootprintOutsideTheZoneOrBelowTheBaseChangesNothing)
{
    for (const Builder& b : builders()) {
        auto zone = makeFlatZone(0, 0, ground);
        // Comparing hashes covers the content of the zone at once instead of a few chosen blocks.
        const uint64_t before = zoneContentHash(*zone);
        b.raise(*zone, 200, 30); // the footprint lies wholly east of the zone
        EXPECT_EQ(zoneContentHash(*zone), before) << b.name;
    }
    auto zone = makeFlatZone(0, 0, ground);
    const uint64_t before = zoneContentHash(*zone);
    raiseSoilMound(*zone, 12, 12, -30, 10, 10); // every top lies below the ground
    EXPECT_EQ(zoneContentHash(*zone), before);
}

TEST(LandformFills, CaveMoundsDrawOnceAndHollowTheirInside)
{
    auto zone = makeFlatZone(0, 0, ground);
    for (int32_t x = 0; x < 64; ++x)
        for (int32_t y = 0; y < 64; ++y)
            zone->columnAt(x, y)->height = 20.0f; // a ceiling well above the base
    zarn::srand(9);
    zarn::rand();
    // The state after exactly one draw is the reference; a mound that drew nothing, or drew twice,
    // would end in another state.
    const uint32_t afterOne = zarn::randState();
    zarn::srand(9);
    raiseRockCaveMound(*zone, 30, 30, 40, 12, 12, true);
    EXPECT_EQ(zarn::randState(), afterOne);
    const Block hollow = zone->getBlock(30, 30, 12);
    // Type 0 alone is not enough: the hollow must also carry the dry flag, which tells it from a
    // plain empty block.
    EXPECT_EQ(hollow.type, 0);
    EXPECT_TRUE(hollow.hasFlag(BlockFlag::dry));
    EXPECT_TRUE(zone->getBlock(30, 30, ground).isFilled()); // the floor
    EXPECT_TRUE(zone->getBlock(30, 30, 29).isFilled()); // the roof, above 20 − 1 + 10
}

TEST(LandformFills, EllipsoidReadsHeightThroughItsNoiseBelowTheCentre)
{
    // Below the centre the vertical term is only noise, but the horizontal
    // terms' noise still reads z: the outline moves from layer to layer.
    int differing = 0;
    // Both layers lie below the centre at 0, so only noise can make the answers differ; each
    // disagreement among the 81 × 21 points adds 1.
    for (int32_t x = -40; x <= 40; ++x)
        for (int32_t y = -40; y <= 40; y += 4)
            differing += insideNoisyEllipsoid(x, y, -30, 0, 0, 0, 40, 40, 20)
                != insideNoisyEllipsoid(x, y, -120, 0, 0, 0, 40, 40, 20);
    EXPECT_GT(differing, 0);
    EXPECT_TRUE(insideNoisyEllipsoid(0, 0, 0, 0, 0, 0, 40, 40, 20));
    // Height counts in full above the centre: 30 is one and a half times the vertical radius 20,
    // and in the next check 60 is the same multiple of the horizontal radius 40.
    EXPECT_FALSE(insideNoisyEllipsoid(0, 0, 30, 0, 0, 0, 40, 40, 20));
    EXPECT_FALSE(insideNoisyEllipsoid(60, 0, -5, 0, 0, 0, 40, 40, 20));
}

} // namespace
} // namespace zarn
