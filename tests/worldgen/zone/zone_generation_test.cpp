#include <gtest/gtest.h>

#include <memory>

#include "core/random/crt_random.h"
#include "core/random/position_hash.h"
#include "tests/worldgen/fixtures/dungeon_sites.h"
#include "world/world.h"
#include "world/zone.h"
#include "worldgen/cells/cell_kind_properties.h"
#include "worldgen/plants/cell_plants.h"
#include "worldgen/zone/zone_generation.h"

namespace zarn {
namespace {

using testing::sharedWorld;

// The cell loop reseeds for exactly the cells that pass the gate and have a
// kind or a dungeon room; a cell with neither leaves the sequence alone. A
// plant's draws depend on its cell alone, never on the blocks it grows into,
// so replaying the gated cells on an empty zone must end in the same state.
TEST(ZoneGeneration, CellLoopSeedsOnlyPlannedCellsThatReachTheZone)
{
    World& w = sharedWorld();
    const GridPoint zones[] = {{0, 0}, {52, 12}, {-11, 7}, {100, 75}};
    size_t seededZones = 0;
    for (GridPoint z : zones) {
        Zone zone(&w, z.x, z.y);
        Zone scratch(&w, z.x, z.y);
        ZoneGenerationContext context = makeZoneGenerationContext(w, zone);
        zarn::srand(4242u);
        bool seeded = false;
        for (int32_t dx = -2; dx <= 5; ++dx)
            for (int32_t dy = -2; dy <= 5; ++dy) {
                int32_t cx = 4 * z.x + dx, cy = 4 * z.y + dy;
                CellKind k = w.cellKind(cx, cy);
                int32_t e = cellKindExtent(k);
                int32_t outX = dx < 0 ? -dx : (dx > 3 ? dx - 3 : 0);
                int32_t outY = dy < 0 ? -dy : (dy > 3 ? dy - 3 : 0);
                if (e < outX || e < outY)
                    continue;
                if (k != 0 || w.dungeonCellAt(cx, cy).kind != 0) {
                    zarn::srand(hashAt(cx, cy) % 10000000u);
                    seeded = true;
                }
                if (k != 0)
                    growCellPlant(w, scratch, cx, cy, k, context);
            }
        const uint32_t expected = zarn::randState();
        zarn::srand(4242u);
        runZoneCellLoop(w, zone, context);
        EXPECT_EQ(zarn::randState(), expected) << z.x << "," << z.y;
        seededZones += seeded;
    }
    EXPECT_GT(seededZones, 0u);
}

TEST(ZoneGeneration, SetUpFindsTheRegionPlaceAndItsDungeon)
{
    World& w = sharedWorld();
    for (const auto& s : testing::findDungeonSites(w, 6)) {
        // A zone in the middle of the group.
        Zone zone(&w, s.rx * 16 + 16, s.ry * 16 + 16);
        ZoneGenerationContext c = makeZoneGenerationContext(w, zone);
        EXPECT_EQ(c.regionX, s.rx);
        EXPECT_EQ(c.regionY, s.ry);
        EXPECT_EQ(c.regionPlace.kind, s.place);
        EXPECT_EQ(c.dungeonKind, s.dungeon);
        EXPECT_EQ(c.dungeonAnchor, s.anchor);
        EXPECT_GE(c.realmFactionKind, 12);
        EXPECT_LE(c.realmFactionKind, 22);
        if (w.isTempleOrArenaPlace(s.place)) {
            EXPECT_GE(c.placeFloorLevel, 10);
        }
    }
    // Without a dungeon the anchor stays out of reach of every column.
    Zone plain(&w, 1, 1);
    ZoneGenerationContext c = makeZoneGenerationContext(w, plain);
    if (c.dungeonKind == PlaceKind::None) {
        EXPECT_EQ(c.dungeonAnchor, (GridPoint{INT32_MAX, INT32_MAX}));
    }
}

} // namespace
} // namespace zarn

namespace zarn {
namespace {

// Generated zones carry what the cells plan and the surface pass strews.
TEST(ZoneGeneration, ZonesGrowPlantsRocksAndDecorations)
{
    World& w = testing::sharedWorld();
    int wood = 0, leaves = 0, rock = 0;
    size_t decorations = 0;
    for (int32_t zx = 0; zx < 4; ++zx) {
        std::unique_ptr<Zone> zone(w.generateZone(zx, 3));
        for (const Field& f : zone->fields)
            for (const Block& b : f.blocks) {
                wood += b.type == 7;
                leaves += b.type == 8 || b.type == 11;
                rock += b.type == 6;
            }
        decorations += zone->decorations.size();
    }
    EXPECT_GT(wood, 0);
    EXPECT_GT(leaves, 0);
    EXPECT_GT(rock, 0);
    EXPECT_GT(decorations, 0u);
}

} // namespace
} // namespace zarn
