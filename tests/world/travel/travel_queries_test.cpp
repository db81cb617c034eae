#include <gtest/gtest.h>

#include <cmath>

#include "tests/world/world_test_support.h"
#include "world/world.h"

namespace zarn {
namespace {

TEST(FlightPrice, AHundredthOfTheWayAndAtLeastAHundred)
{
    struct Case {
        const char* name;
        int32_t toX;
        std::vector<CellPair> flightPoints;
        int32_t price;
    };
    const Case cases[] = {
        {"5,000 blocks", 5000, {}, 100},
        {"30,000 blocks", 30000, {}, 300},
        {"30,099 blocks", 30099, {}, 300},
        {"from a paid point 20,000 blocks from the target", 30000, {{10000, 0}}, 100},
        {"the nearer of two paid points", 80000, {{-40000, 0}, {20000, 0}}, 300},
        {"a paid point farther than the player", 30000, {{-90000, 0}}, 300},
        {"across the whole world", 2000000000, {{-2000000000, 0}}, 20000000},
    };
    for (const Case& c : cases) {
        World w;
        Creature* me = test::addLocalPlayer(w, 1, 0.0, 0.0);
        me->entity.position.x = 0;
        for (const CellPair& p : c.flightPoints)
            me->player->travelDestinations.insert(p);
        EXPECT_EQ(w.flightPrice(c.toX, 0), c.price) << c.name;
    }
    World far;
    Creature* me = test::addLocalPlayer(far, 1);
    me->entity.position.x = INT64_MIN; // a position no flight can start from
    EXPECT_GE(far.flightPrice(INT32_MAX, INT32_MAX), World::minimumFlightPrice);
}

// Start locations (cells of kind 53) around the start of seed 123's world.
struct Respawn {
    Respawn()
    {
        w.initialise(123, "");
        start = w.findStartPosition();
        const GridPoint land = w.biomeCellAt(start.x * 16 + 8, start.y * 16 + 8);
        me = test::addLocalPlayer(w, 1, start.x * 16.0 + 8.0, start.y * 16.0 + 8.0);
        me->entity.currentLand = {land.x, land.y};
    }
    WorldPosition atCell(GridPoint cell) const
    {
        return {(int64_t{cell.x} * 16 + 6) * 65536, (int64_t{cell.y} * 16 + 8) * 65536,
                int64_t{w.cellBaseHeight(cell.x, cell.y, 0)} * 65536};
    }
    // Another start location of the player's land among the hashed region
    // cells, other than the one given.
    GridPoint otherStart(GridPoint not_) const
    {
        const int32_t rx0 = floorDiv(start.x * 16, 1024);
        const int32_t ry0 = floorDiv(start.y * 16, 1024);
        for (int32_t rx = rx0 - 6; rx <= rx0 + 6; ++rx) {
            for (int32_t ry = ry0 - 6; ry <= ry0 + 6; ++ry) {
                const GridPoint k = w.regionCellPoint(rx, ry);
                if (!(k == not_) && w.cellKind(k.x, k.y) == 53
                    && w.biomeCellAt(k.x * 16 + 8, k.y * 16 + 8)
                           == GridPoint{me->entity.currentLand[0], me->entity.currentLand[1]})
                    return k;
            }
        }
        return not_;
    }
    static int32_t floorDiv(int32_t a, int32_t b) { return a / b - (a % b != 0 && a < 0); }

    World w;
    GridPoint start;
    Creature* me = nullptr;
};

TEST(RespawnPoint, AKnownStartLocationOfTheLandComesFirst)
{
    Respawn r;
    ASSERT_EQ(r.w.cellKind(r.start.x, r.start.y), 53);
    const GridPoint other = r.otherStart(r.start);
    ASSERT_FALSE(other == r.start) << "the land needs two start locations";
    const WorldPosition here = r.me->entity.position;

    // Unknown: the hashed start location nearest to the player.
    EXPECT_EQ(r.w.findRespawnPoint(here), r.atCell(r.start));
    // A known one is taken even where an unknown one lies nearer.
    r.me->player->knownCells.insert({other.x, other.y});
    EXPECT_EQ(r.w.findRespawnPoint(here), r.atCell(other));
    // Of two known ones, the nearer.
    r.me->player->knownCells.insert({r.start.x, r.start.y});
    EXPECT_EQ(r.w.findRespawnPoint(here), r.atCell(r.start));
    // A known cell of another kind does not count.
    ASSERT_NE(r.w.cellKind(r.start.x + 1, r.start.y), 53);
    r.me->player->knownCells = {{r.start.x + 1, r.start.y}, {other.x, other.y}};
    EXPECT_EQ(r.w.findRespawnPoint(here), r.atCell(other));
    // Nothing of the player's land: the cell of the position.
    r.me->entity.currentLand = {100000, 100000};
    const GridPoint cell{blockToCell(fixedCoordinateToBlock(here.x)), blockToCell(fixedCoordinateToBlock(here.y))};
    EXPECT_EQ(r.w.findRespawnPoint(here), r.atCell(cell));
}

TEST(RespawnPoint, FallbackCellRoundsTowardMinusInfinity)
{
    World w;
    w.initialise(123, "");
    Creature* me = test::addLocalPlayer(w, 1);
    me->entity.currentLand = {100000, 100000}; // no land matches
    const WorldPosition p{-1, -16 * 65536 - 1, 0};
    const WorldPosition got = w.findRespawnPoint(p);
    EXPECT_EQ(got.x, (-16 + 6) * 65536);
    EXPECT_EQ(got.y, (-32 + 8) * 65536);
}

} // namespace
} // namespace zarn
