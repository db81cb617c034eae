#include <gtest/gtest.h>

#include "tests/worldgen/fixtures/flat_zone.h"
#include "core/random/crt_random.h"
#include "worldgen/buildings/cell_structures.h"
#include "worldgen/zone/zone_generation.h"

namespace zarn {
namespace {

using testing::sharedWorld;

TEST(CellStructures, EnclosedTowerCrenelsFourBlocksApartOnEachRow)
{
    struct Case {
        int32_t radius;
        size_t count;
        int32_t first;
    } cases[] = {{20, 9, -9}, {24, 9, -9}, {25, 11, -13}, {9, 3, 3}, {4, 1, 7}};
    for (const Case& c : cases) {
        const auto offsets = towerCrenelOffsets(c.radius);
        ASSERT_EQ(offsets.size(), c.count) << c.radius;
        EXPECT_EQ(offsets.front(), c.first) << c.radius;
        for (size_t i = 1; i < offsets.size(); ++i)
            EXPECT_EQ(offsets[i] - offsets[i - 1], 4);
        // The rows are centred on the cell's middle blocks 7 and 8.
        EXPECT_EQ(offsets.front() + offsets.back(), 14) << c.radius;
    }
}

TEST(CellStructures, PipeRunsAlongXOnlyBesideAnotherPipeAlongX)
{
    struct Case {
        CellKind west, east;
        bool alongX;
    } cases[] = {{67, 67, true}, {67, 0, true}, {0, 67, true}, {0, 0, false}, {66, 68, false}, {68, 0, false}};
    for (const Case& c : cases)
        EXPECT_EQ(manaPipeRunsAlongX(c.west, c.east), c.alongX) << c.west << " " << c.east;
}

// Twelve channels a side cut the platform level: the twelfth at local x −17
// is open, where a thirteenth (−19) would be stone is left standing.
TEST(CellStructures, ManaPumpCutsTwelveChannelsASide)
{
    World& w = sharedWorld();
    Zone probe(&w, 0, 0);
    const ZoneGenerationContext context = makeZoneGenerationContext(w, probe);
    const int32_t cx = 2, cy = 2;
    const int32_t g = w.cellBaseHeight(cx, cy, 66) + 1;
    // Solid ground reaching over the platform level.
    auto zone = testing::makeFlatZone(0, 0, g + 14);
    zarn::srand(1);
    buildCellStructure(w, *zone, cx, cy, 66, context);
    const int32_t y = 16 * cy - 20;
    for (int32_t j = 0; j < 12; ++j)
        EXPECT_FALSE(zone->getBlock(16 * cx + 5 - 2 * j, y, g + 10).isFilled()) << j;
    EXPECT_TRUE(zone->getBlock(16 * cx - 19, y, g + 10).isFilled());
    // Between the channels, beyond the platform's hollow, the stone stands.
    for (int32_t j = 4; j < 10; ++j)
        EXPECT_TRUE(zone->getBlock(16 * cx - 2 * j, y, g + 10).isFilled()) << j;
}

// The seat draws its spot and facing from whatever sequence runs when its
// cell comes up: three draws, and the same state gives the same seat.
TEST(CellStructures, EagleSeatContinuesTheRunningSequence)
{
    World& w = sharedWorld();
    auto seatAfter = [&](uint32_t seed) {
        auto zone = testing::makeFlatZone(0, 0, 5);
        zarn::srand(seed);
        placeEagleSeat(w, *zone, 1, 2);
        EXPECT_EQ(zone->objects.size(), 1u);
        return zone->objects.empty() ? ZoneObject{} : zone->objects[0];
    };
    zarn::srand(5);
    for (int i = 0; i < 3; ++i)
        (void)zarn::rand();
    const uint32_t afterThree = zarn::randState();
    const ZoneObject a = seatAfter(5);
    EXPECT_EQ(zarn::randState(), afterThree);
    EXPECT_EQ(a.kind, 117u);
    EXPECT_EQ(a, seatAfter(5));
    bool moved = false;
    for (uint32_t seed = 6; seed < 12 && !moved; ++seed) {
        const ZoneObject b = seatAfter(seed);
        moved = b.position.x != a.position.x || b.position.y != a.position.y;
    }
    EXPECT_TRUE(moved);
    // Always on a block's centre inside the village centre's middle.
    EXPECT_EQ(a.position.x % 65536, 32768);
    EXPECT_GE(a.position.x / 65536, 16 + 4);
    EXPECT_LE(a.position.x / 65536, 16 + 11);
}

} // namespace
} // namespace zarn
