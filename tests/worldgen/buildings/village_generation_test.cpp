/*
 * Tests village buildings from three angles: one cell drawn by the loops of two neighbouring
 * zones, house bodies found in finished zones, and zones compared between worker counts. The first
 * test calls generateCell by hand on terrain-only zones, while the second takes its zones from
 * generateZone. Coordinates convert at 16 blocks to a cell and 4 cells to a zone side.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "lands/land.h"
#include "village_cells.h"
#include "world/zone.h"
#include "tests/worldgen/fixtures/dungeon_sites.h"
#include "tests/world/zone_hashes_on_workers.h"
#include "worldgen/cells/cell_kind_properties.h"
#include "worldgen/zone/zone_content_hash.h"
#include "worldgen/zone/zone_generation.h"

namespace zarn {
namespace {

using testing::sharedWorld;

// Gives a zone with terrain but no cells drawn, the ground that both draws start from. Zone wants
// a mutable World pointer, hence the cast.
std::unique_ptr<Zone> terrainZone(const World& w, int32_t zx, int32_t zy)
{
    auto zone = std::make_unique<Zone>(const_cast<World*>(&w), zx, zy);
    ZoneGenerationContext c = makeZoneGenerationContext(w, *zone);
    generateTerrainColumns(w, *zone, c);
    return zone;
}

// A building on the top row of a zone reaches into the zone north of it: its
// cell draws the same blocks into either zone whether the loop of the one
// zone or of the other draws it.
TEST(VillageGeneration, StructuresAcrossZoneEdgesMatchInBothZones)
{
    World& w = sharedWorld();
    const auto cells = testing::villageCells(w, 8, [&](int32_t cx, int32_t cy) {
        const CellKind k = w.cellKind(cx, cy);
        // The remainder is made positive so that rows below zero count too: cy = -1 gives -1, then
        // 3, the top row.
        return ((cy % 4) + 4) % 4 == 3 && cellKindExtent(k) >= 1 && cellStoreyHeight(k) > 0;
    }, 6);
    ASSERT_FALSE(cells.empty());
    for (GridPoint cell : cells) {
        const int32_t zx = floorDivide(cell.x, 4), zy = floorDivide(cell.y, 4);
        const int32_t dx = cell.x - 4 * zx;
        Zone southProbe(&w, zx, zy), northProbe(&w, zx, zy + 1);
        ZoneGenerationContext south = makeZoneGenerationContext(w, southProbe);
        ZoneGenerationContext north = makeZoneGenerationContext(w, northProbe);
        // Contexts of two regions may describe different places, so the two draws would not be
        // comparable.
        if (south.regionX != north.regionX || south.regionY != north.regionY)
            continue;
        // Doors ask the land of the place for its site codes.
        Land land(&w, south.placeBiomeCell.x, south.placeBiomeCell.y);
        // Both contexts borrow this one Land, which has to outlive the generateCell calls below.
        south.land = north.land = &land;
        for (int32_t target = 0; target <= 1; ++target) {
            const int32_t ty = zy + target;
            auto bySouth = terrainZone(w, zx, ty);
            auto byNorth = terrainZone(w, zx, ty);
            const uint64_t bare = zoneContentHash(*bySouth);
            // Row 3 counted from the south zone is row -1 counted from the north one.
            generateCell(w, *bySouth, cell.x, cell.y, dx, 3, south);
            generateCell(w, *byNorth, cell.x, cell.y, dx, -1, north);
            // Without this check, two zones that the cell left untouched would match and pass.
            EXPECT_NE(zoneContentHash(*bySouth), bare) << cell.x << "," << cell.y << " into " << ty;
            EXPECT_EQ(zoneContentHash(*bySouth), zoneContentHash(*byNorth))
                << cell.x << "," << cell.y << " into " << ty;
        }
    }
}

// The village's houses stand in the generated zone: each house cell's
// body rises above its base.
TEST(VillageGeneration, GeneratedVillageZonesShowTheirHouses)
{
    World& w = sharedWorld();
    const auto houseCells = testing::villageCells(w, 6, [&](int32_t cx, int32_t cy) {
        const CellKind k = w.cellKind(cx, cy);
        return cellKindCategory(k) == 1 && cellStoreyHeight(k) > 0;
    }, 3);
    int houses = 0;
    for (GridPoint cell : houseCells) {
        std::unique_ptr<Zone> zone(w.generateZone(floorDivide(cell.x, 4), floorDivide(cell.y, 4)));
        const CellKind k = w.cellKind(cell.x, cell.y);
        // Highest layer of the body: base 20 and height 16 give 20 + 16 - 1 = 35.
        const int32_t top = w.cellBaseHeight(cell.x, cell.y, k) + cellKindHeight(k) - 1;
        EXPECT_TRUE(zone->getBlock(16 * cell.x + 8, 16 * cell.y + 8, top).isFilled()) << cell.x << "," << cell.y;
        ++houses;
    }
    EXPECT_GT(houses, 0);
}

TEST(VillageGeneration, VillageZonesHashTheSameOnOneAndEightWorkers)
{
    World& shared = sharedWorld();
    // front() needs at least one village in the searched square.
    const GridPoint c = testing::villageCentres(shared, 40).front();
    const int32_t zx = floorDivide(c.x, 64), zy = floorDivide(c.y, 64);
    std::vector<GridPoint> coordinates;
    // Four by two zones, beginning one zone west of the centre's.
    for (int32_t i = -1; i <= 2; ++i)
        for (int32_t j = 0; j <= 1; ++j)
            coordinates.push_back({zx + i, zy + j});
    test::expectSameZonesOnEightWorkers(coordinates);
}

} // namespace
} // namespace zarn
