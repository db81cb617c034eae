#include "render/zones/column_sunlight.h"
#include "render/zones/field_grid.h"
#include "render/zones/zone_neighbourhood.h"
#include "tests/render/zones/zone_fixture.h"

#include <gtest/gtest.h>

namespace {

bool sameBlock(const zarn::Block& a, const zarn::Block& b)
{
    return a == b;
}

TEST(ZoneNeighbourhood, AnswersTheSolidDefaultOutsideTheLoadedNine)
{
    HandWorld w;
    w.addZone(0, 0, 10);
    w.addZone(-1, -1, 10);
    w.setColumn(-1, -1, 10, {stone});
    gfx::ZoneNeighbourhood n(w.world, 0, 0);

    EXPECT_EQ(n.zones[0], &w.zone(-1, -1)); // (−1, −1) is entry 0
    EXPECT_TRUE(sameBlock(n.blockAt(-1, -1, 10), stone));
    EXPECT_TRUE(sameBlock(n.blockAt(-1, -1, 11), zarn::airBlock));
    const zarn::Block solid = gfx::neighbourhoodDefaultBlock;
    EXPECT_EQ(solid.red, 200);
    EXPECT_EQ(solid.type, zarn::BlockType::solid);
    EXPECT_TRUE(sameBlock(n.blockAt(64, 0, 50), solid));   // zone (1, 0) not loaded
    EXPECT_TRUE(sameBlock(n.blockAt(130, 0, 50), solid));  // two zones away
    EXPECT_TRUE(sameBlock(n.blockAt(-65, 0, 50), solid));
    EXPECT_EQ(n.fieldAt(64, 0), nullptr);
    EXPECT_TRUE(sameBlock(n.blockAt(5, 5, 9), zarn::solidBlock)); // below the base, as the zone answers
    EXPECT_TRUE(sameBlock(n.blockAtFixed({-1, -65536, 10 * 65536}), stone));
}

TEST(ZoneNeighbourhood, TellsWhetherAllNineZonesAreLoaded)
{
    HandWorld w;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (dx != 1 || dy != 1)
                w.addZone(dx, dy, 10);
    EXPECT_FALSE(gfx::isZoneNeighbourhoodLoaded(w.world, 0, 0));
    w.addZone(1, 1, 10);
    EXPECT_TRUE(gfx::isZoneNeighbourhoodLoaded(w.world, 0, 0));
    EXPECT_FALSE(gfx::isZoneNeighbourhoodLoaded(w.world, 1, 1));
}

TEST(FieldGrid, ReadsFullLightOutsideAndAboveAndDarkBelow)
{
    HandWorld w;
    w.addZone(0, 0, 10);
    w.setColumn(3, 3, 10, {stone, air});
    gfx::ZoneNeighbourhood n(w.world, 0, 0);
    gfx::FieldGrid G(n, 0, 0, 64, 64, 8);

    EXPECT_EQ(G.lightAt(3, 3, 9), 0);    // below the base
    EXPECT_EQ(G.lightAt(3, 3, 11), 0);   // stored, not lit yet
    EXPECT_EQ(G.lightAt(3, 3, 12), 255); // above the stored blocks
    EXPECT_EQ(G.lightAt(-9, 3, 0), 255); // one column outside the border
    EXPECT_EQ(G.lightAt(72, 3, 0), 255);
    // A column of a zone that is not loaded: dark below 0, lit from 0 up.
    EXPECT_EQ(G.lightAt(-1, 3, -1), 0);
    EXPECT_EQ(G.lightAt(-1, 3, 0), 255);
}

// A massif of stone up to height 12 with a tunnel at height 10 along y = 20
// from x = 20 to 30, and a shaft open to the sky at x = 19.
struct Tunnel : HandWorld {
    Tunnel()
    {
        addZone(0, 0, 0);
        for (int x = 0; x < 64; ++x)
            for (int y = 0; y < 64; ++y)
                setColumn(x, y, 0, repeat(stone, 13));
        for (int x = 20; x <= 30; ++x)
            zone(0, 0).columnAt(x, 20)->blocks[10] = air;
        setColumn(19, 20, 0, concat(repeat(stone, 10), repeat(air, 3)));
    }
};

uint8_t lit(int border, zarn::World& world, int x, int y, int z)
{
    gfx::ZoneNeighbourhood n(world, 0, 0);
    gfx::FieldGrid G(n, 0, 0, 64, 64, border);
    gfx::fillColumnLight(n, G, 0, 0, 64, 64, border);
    return G.lightAt(x, y, z);
}

TEST(ColumnSunlight, FallsFromTheSkyAndSpreadsSidewaysLosingFifteenPercent)
{
    Tunnel t;
    struct Case {
        int border, x, z;
        int light;
    } cases[] = {
        {8, 19, 12, 255}, {8, 19, 10, 255}, // open to the sky, never lowered
        {8, 19, 9, 255},                    // the first filled block takes the light that reaches it
        {3, 20, 10, 0},                     // under the roof, before any spreading
        {8, 20, 10, 216},                   // beside a lit cell
        {8, 21, 10, 183},                   // two away
        {8, 30, 10, 21},                    // beyond the reach of five steps: the floor of 25
        {8, 20, 11, 0},                     // filled cells keep what fell on them
    };
    for (const Case& c : cases)
        EXPECT_EQ(lit(c.border, t.world, c.x, 20, c.z), c.light) << c.x << ", " << c.z << " border " << c.border;
}

TEST(ColumnSunlight, ASkyOpeningLetsFullLightInAgainBelowIt)
{
    HandWorld w;
    w.addZone(0, 0, 0);
    zarn::Block opening = stone;
    opening.type = zarn::BlockType::skyOpening;
    opening.light = 77;
    w.setColumn(5, 5, 0, {stone, air, air, opening, stone, stone, air});
    for (int z : {1, 2})
        EXPECT_EQ(lit(3, w.world, 5, 5, z), 255) << z;
    EXPECT_EQ(lit(3, w.world, 5, 5, 3), 77);
}

TEST(ColumnSunlight, WritesTheLightOfOpenCellsIntoTheZone)
{
    HandWorld w;
    w.addZone(0, 0, -5);
    w.setColumn(4, 4, -5, concat(repeat(air, 6), {air})); // stored up to height 1
    RecordingGraphics graphics;
    gfx::ZoneNeighbourhood n(w.world, 0, 0);
    gfx::FieldGrid G(n, 0, 0, 64, 64, 8);
    gfx::fillColumnLight(n, G, 0, 0, 64, 64, 8);
    EXPECT_EQ(n.fieldAt(4, 4)->blocks[6].red, 255); // the sea's cell at height 1
    EXPECT_EQ(w.zone(0, 0).columnAt(4, 4)->blocks[6].red, 0); // the zone itself waits for the mesh
}

} // namespace
