#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "tests/worldgen/fixtures/dungeon_sites.h"
#include "tests/world/zone_hashes_on_workers.h"
#include "core/math/floor_divide.h"
#include "world/world.h"
#include "world/zone.h"
#include "worldgen/cells/cell_kind_properties.h"
#include "worldgen/zone/zone_content_hash.h"

namespace zarn {
namespace {

GridPoint zoneOfCell(GridPoint c) { return {floorDivide(c.x, 4), floorDivide(c.y, 4)}; }

// The first cell of the block-square round the origin that passes the test.
template <typename Fn>
std::optional<GridPoint> findCell(GridPoint from, int32_t radius, Fn&& accept)
{
    for (int32_t x = from.x - radius; x <= from.x + radius; ++x)
        for (int32_t y = from.y - radius; y <= from.y + radius; ++y)
            if (accept(x, y))
                return GridPoint{x, y};
    return std::nullopt;
}

bool hasGateAt(const Zone& zone, GridPoint cell)
{
    for (const ZoneObject& o : zone.objects)
        if (o.kind >= 8 && o.kind <= 10 && o.position.x == (16 * cell.x + 8) * int64_t{65536}
            && o.position.y == (16 * cell.y + 8) * int64_t{65536})
            return true;
    return false;
}

// Carved dungeon air: empty blocks flagged as shrine ground in the cell.
int carvedBlocks(const Zone& zone, GridPoint cell, int32_t z0, int32_t z1)
{
    int n = 0;
    for (int32_t x = 16 * cell.x; x < 16 * cell.x + 16; ++x)
        for (int32_t y = 16 * cell.y; y < 16 * cell.y + 16; ++y)
            for (int32_t z = z0; z < z1; ++z) {
                const Block b = zone.getBlock(x, y, z);
                n += !b.isFilled() && b.hasFlag(BlockFlag::shrineGround) ? 1 : 0;
            }
    return n;
}

TEST(InteriorZones, DungeonZoneShowsRoomsAndAGate)
{
    World& world = testing::sharedWorld();
    const auto sites = testing::findDungeonSites(world, 6);
    ASSERT_FALSE(sites.empty());
    const GridPoint group{64 * sites.front().rx + 64, 64 * sites.front().ry + 64};
    const auto gateCell = findCell(group, 64, [&](int32_t x, int32_t y) {
        const DungeonCell d = world.dungeonCellAt(x, y);
        return d.kind != 0 && d.feature >= 2 && d.feature <= 4;
    });
    ASSERT_TRUE(gateCell.has_value());
    std::unique_ptr<Zone> zone(world.generateZone(zoneOfCell(*gateCell).x, zoneOfCell(*gateCell).y));
    EXPECT_TRUE(hasGateAt(*zone, *gateCell));
    const int32_t floor = world.dungeonFloorHeight(gateCell->x, gateCell->y);
    EXPECT_GT(carvedBlocks(*zone, *gateCell, floor, floor + 20), 16 * 16);
    // Gates and rune gates need one activator per room centre of the
    // dungeon block; a locked gate needs its key instead.
    int32_t expected = 0;
    const int32_t bx = floorDivide(gateCell->x, 8) * 8, by = floorDivide(gateCell->y, 8) * 8;
    for (int32_t x = bx; x < bx + 8; ++x)
        for (int32_t y = by; y < by + 8; ++y) {
            const int32_t k = world.dungeonCellAt(x, y).kind;
            expected += k == 2 || k == 4 || k == 6 ? 1 : 0;
        }
    if (world.dungeonCellAt(gateCell->x, gateCell->y).feature == 3)
        expected = 0;
    const std::pair<int32_t, int32_t> key{gateCell->x, gateCell->y};
    EXPECT_EQ(zone->requiredActivators[key], expected);
}

TEST(InteriorZones, CastleZoneShowsStairwellsAndTheirGate)
{
    World& world = testing::sharedWorld();
    std::optional<GridPoint> region;
    for (int32_t rx = -20; rx <= 20 && !region; rx += 2)
        for (int32_t ry = -20; ry <= 20 && !region; ry += 2)
            if (world.isRegionGrouped(rx, ry) && world.placeKind(rx, ry, true) == PlaceKind::Castle)
                region = GridPoint{rx, ry};
    ASSERT_TRUE(region.has_value());
    const GridPoint centre{64 * region->x + 64, 64 * region->y + 64};
    const auto gateCell = findCell(centre, 64, [&](int32_t x, int32_t y) {
        const CellKind k = world.cellKind(x, y);
        if (k != 45)
            return false;
        for (int32_t s = 0; world.cellHasStorey(x, y, s); ++s)
            if (const int32_t c = world.castleCellContent(x, y, s); c == 2 || c == 4)
                return true;
        return false;
    });
    ASSERT_TRUE(gateCell.has_value());
    const GridPoint zc = zoneOfCell(*gateCell);
    std::unique_ptr<Zone> zone(world.generateZone(zc.x, zc.y));
    EXPECT_TRUE(hasGateAt(*zone, *gateCell));
    // The gate needs one activator for each content-13 storey of the castle.
    int32_t expected = 0;
    for (int32_t x = 64 * region->x; x < 64 * region->x + 128; ++x)
        for (int32_t y = 64 * region->y; y < 64 * region->y + 128; ++y) {
            const CellKind k = world.cellKind(x, y);
            for (int32_t s = 0; k >= 45 && k <= 47 && world.cellHasStorey(x, y, s); ++s)
                expected += world.castleCellContent(x, y, s) == 13 ? 1 : 0;
        }
    const std::pair<int32_t, int32_t> key{gateCell->x, gateCell->y};
    EXPECT_EQ(zone->requiredActivators[key], expected);

    // Two towers side by side put their wells against the shared edge.
    const auto towers = findCell(centre, 64, [&](int32_t x, int32_t y) {
        return world.cellKind(x, y) == 47 && world.cellKind(x + 1, y) == 47
            && world.storeyFloorStyle(x, y, 1, 0) == 2 && world.storeyFloorStyle(x + 1, y, 1, 0) == 2;
    });
    if (towers) {
        const GridPoint tz = zoneOfCell(*towers);
        std::unique_ptr<Zone> tower(world.generateZone(tz.x, tz.y));
        const int32_t edge = 16 * towers->x + 16;
        const int32_t base = world.cellBaseHeight(towers->x, towers->y, 47);
        auto well = [&](int32_t dy) {
            return world.storeyFloorStyle(towers->x, towers->y + dy, 1, 0) == 2 ? 1 : 0;
        };
        const int32_t y = 16 * towers->y + 8 + 8 * (well(1) - well(-1));
        // The first upper storey's well rises from the ground storey's
        // floor round a core that stands on the shared edge.
        if (tower->containsBlock(edge - 1, y)) {
            for (int32_t z = base; z < base + cellStoreyHeight(47); ++z)
                EXPECT_TRUE(tower->getBlock(edge - 1, y, z).isFilled()) << z;
        }
    }
}

// The last cell of an entrance row, on the dungeon's anchor, lays no floor
// blocks on its storey: the row before it does, lit by the floor's noise.
TEST(InteriorZones, DeepestEntranceCellsLayNoFloor)
{
    World& world = testing::sharedWorld();
    const auto sites = testing::findDungeonSites(world, 12);
    // Floor blocks in the cell's inner columns: plain blocks just under the
    // storey's floor that carry the floor's light and a storey's flags (a
    // dungeon room's floor below may lie there too, flagged as its own).
    auto litFloorBlocks = [&](const Zone& zone, GridPoint c, CellKind k) {
        const int32_t F = world.cellBaseHeight(c.x, c.y, k) + world.cellFloorOffset(c.x, c.y);
        int n = 0;
        for (int32_t x = 16 * c.x + 3; x < 16 * c.x + 13; ++x)
            for (int32_t y = 16 * c.y + 3; y < 16 * c.y + 13; ++y) {
                const Block b = zone.getBlock(x, y, F - 1);
                n += b.type == 6 && b.light > 0 && b.flags == BlockFlag::dry ? 1 : 0;
            }
        return n;
    };
    for (const CellKind deepest : {75, 80, 85}) {
        for (const CellKind k : {deepest, deepest - 1}) {
            std::optional<GridPoint> cell;
            for (size_t i = 0; i < sites.size() && !cell; ++i)
                cell = findCell(sites[i].anchor, 6,
                                [&](int32_t x, int32_t y) { return world.cellKind(x, y) == k; });
            ASSERT_TRUE(cell.has_value()) << k;
            const GridPoint zc = zoneOfCell(*cell);
            std::unique_ptr<Zone> zone(world.generateZone(zc.x, zc.y));
            const int lit = litFloorBlocks(*zone, *cell, k);
            if (k == deepest) {
                EXPECT_EQ(lit, 0) << k;
            } else {
                EXPECT_GT(lit, 0) << k;
            }
        }
    }
}

TEST(InteriorZones, HashesAgreeOnOneAndEightWorkers)
{
    World& shared = testing::sharedWorld();
    const auto sites = testing::findDungeonSites(shared, 6);
    ASSERT_FALSE(sites.empty());
    const GridPoint a = zoneOfCell(sites.front().anchor);
    std::vector<GridPoint> coordinates;
    for (int32_t i = 0; i < 8; ++i)
        coordinates.push_back({a.x - 1 + i % 3, a.y - 1 + i / 3});
    test::expectSameZonesOnEightWorkers(coordinates);
}

} // namespace
} // namespace zarn
