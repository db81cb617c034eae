/*
 * Checks that a field cell crossed by a road keeps the bare terrain under the road. The test
 * gathers field cells near villages, builds those a road touches over generated terrain, and holds
 * the result against a second zone that received terrain only. Road strength, recomputed per
 * column, decides what to expect: untouched ground or soil, a fence post or a gap. Two counters
 * carried across the cells show at the end that real roads were met.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "core/math/floor_divide.h"
#include "core/random/crt_random.h"
#include "village_cells.h"
#include "world/zone.h"
#include "tests/worldgen/fixtures/dungeon_sites.h"
#include "worldgen/buildings/field_cells.h"
#include "worldgen/zone/zone_generation.h"

namespace zarn {
namespace {

using testing::sharedWorld;

// The squared distance to the place centre gives the place's influence, which then feeds the road
// weight. The context must be that of the zone holding the column.
float roadAt(const World& w, const ZoneGenerationContext& c, int32_t x, int32_t y)
{
    const float influence = placeInfluence(c.regionPlace.kind, c.regionPlace.grouped != 0,
                                           w.placeDistanceSquared(c.placeCentre, x, y));
    return w.roadWeight(x, y, c.regionPlace.kind, influence);
}

// Positions hold 65536 units to a block. Flooring keeps negative ones in the right block: -1 gives
// block -1, where plain division would give 0.
int32_t blockOf(int64_t v) { return static_cast<int32_t>(floorDivide64(v, 65536)); }

// Roads run through fields untouched: no soil, crop, spawn position or
// fence post where the road is strong, while the rest of the field and
// the other posts of a side stand.
TEST(FieldCells, RoadsCrossFieldsUntouched)
{
    World& w = sharedWorld();
    const auto fields = testing::villageCells(w, 12, [&](int32_t cx, int32_t cy) {
        const CellKind k = w.cellKind(cx, cy);
        return k >= 27 && k <= 33 && w.dungeonCellAt(cx, cy).kind == 0;
    }, 150);
    ASSERT_FALSE(fields.empty());
    int roadColumns = 0, gappedSides = 0;
    for (GridPoint cell : fields) {
        const int32_t zx = floorDivide(cell.x, 4), zy = floorDivide(cell.y, 4);
        Zone zone(&w, zx, zy);
        ZoneGenerationContext context = makeZoneGenerationContext(w, zone);
        generateTerrainColumns(w, zone, context);
        const int32_t x0 = 16 * cell.x, y0 = 16 * cell.y;
        bool crossed = false;
        for (int32_t x = x0; x < x0 + 16 && !crossed; ++x)
            for (int32_t y = y0; y < y0 + 16 && !crossed; ++y)
                crossed = roadAt(w, context, x, y) > 0.45f;
        if (!crossed)
            continue;
        // Built from the same context, so its ground is what a road column must still show after
        // the field is drawn.
        Zone before(&w, zx, zy);
        generateTerrainColumns(w, before, context);
        zarn::srand(3);
        buildFieldCell(w, zone, cell.x, cell.y, w.cellKind(cell.x, cell.y), context);

        for (int32_t x = x0; x < x0 + 16; ++x)
            for (int32_t y = y0; y < y0 + 16; ++y) {
                const int32_t g = static_cast<int32_t>(w.terrainHeight(x, y, 0));
                if (roadAt(w, context, x, y) > 0.5f) {
                    ++roadColumns;
                    EXPECT_EQ(zone.getBlock(x, y, g), before.getBlock(x, y, g)) << x << "," << y;
                } else {
                    EXPECT_EQ(zone.getBlock(x, y, g).type, BlockType::soil) << x << "," << y;
                }
            }
        auto onRoad = [&](const WorldPosition& p, float limit) {
            return roadAt(w, context, blockOf(p.x), blockOf(p.y)) > limit;
        };
        for (const auto& [key, positions] : zone.spawnPositions)
            for (const WorldPosition& p : positions)
                EXPECT_FALSE(onRoad(p, 0.5f));
        for (const ZoneDecoration& d : zone.decorations)
            EXPECT_FALSE(onRoad(d.position, 0.5f));
        // Per side (south, west, north, east): the posts standing and the
        // spots on the road.
        int standing[4] = {}, missing[4] = {};
        for (const ZoneObject& o : zone.objects) {
            if (o.kind < 67 || o.kind > 70)
                continue;
            EXPECT_FALSE(onRoad(o.position, 0.45f));
            const int32_t bx = blockOf(o.position.x), by = blockOf(o.position.y);
            // Orientation 0 marks a post on the south or north edge, told apart by y; other posts
            // are told apart by x.
            const int side = o.orientation == 0 ? (by == y0 ? 0 : 2) : (bx == x0 ? 1 : 3);
            ++standing[side];
        }
        for (int32_t n = 0; n < 8; ++n) {
            const int32_t along = 1 + 2 * n;
            missing[0] += roadAt(w, context, x0 + along, y0) > 0.45f;
            missing[1] += roadAt(w, context, x0, y0 + along) > 0.45f;
            missing[2] += roadAt(w, context, x0 + along, y0 + 15) > 0.45f;
            missing[3] += roadAt(w, context, x0 + 15, y0 + along) > 0.45f;
        }
        // A side counts as gapped only if posts and road spots fill its eight places: 5 standing
        // with 3 on the road qualifies, 5 with 2 does not.
        for (int side = 0; side < 4; ++side)
            gappedSides += standing[side] > 0 && missing[side] > 0 && standing[side] + missing[side] == 8;
    }
    EXPECT_GT(roadColumns, 0);
    EXPECT_GT(gappedSides, 0);
}

} // namespace
} // namespace zarn
