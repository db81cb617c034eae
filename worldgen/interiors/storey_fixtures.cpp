/*
 * Adds to a carved level what its rooms call for, painting blocks through the painter and putting
 * objects, lanterns and activator counts into the zone. The dungeon cell's kind selects the
 * liquid, while the plan's content selects gates (2 to 5, in placeGate) and fixtures (1, 8, 11 and
 * 12, in buildRoomFixture). Carving has to come first, because fixture tops and gate floors are
 * found by probing blocks. Stairs, gates and fixtures set the painter's colours before they fill.
 */
#include <cstdio>

#include "core/math/floor_divide.h"
#include "core/math/world_position.h"
#include "core/random/crt_random.h"
#include "lands/land.h"
#include "world/world.h"
#include "world/zone.h"
#include "worldgen/interiors/cell_interior.h"
#include "worldgen/interiors/dungeon_room_colours.h"
#include "worldgen/zone/zone_generation.h"

// The steps of a level after its rooms are carved: the liquid of special
// dungeon rooms, spiral stairwells, gates with the activators they need,
// and the fixtures in the middle of special rooms.
namespace zarn::interior {

using quoral::Vector3f;

namespace {

bool isOpenForStanding(const Block& b)
{
    return (b.type == 0 || b.type == 2) && !b.hasFlag(BlockFlag::objectBlock);
}

// The top of a fixture: from two below the ceiling down past what hangs
// from it, at most ten blocks.
int32_t fixtureTop(const BlockPainter& painter, const StoreyPlan& plan)
{
    int32_t r = plan.top - 2;
    // The result is exclusive: a fixture of height r − floor ends at block r − 1. With top 20 and
    // block 17 open, r stays 18; with 17 taken and 16 open it becomes 17.
    for (int32_t n = 0; n < 10 && !isOpenForStanding(painter.getBlock(8, 8, r - 1)); ++n)
        --r;
    return r;
}

void setRoomBands(BlockPainter& painter, const CellFacts& cell, const StoreyPlan& plan,
                  int32_t mode)
{
    // Preset because dungeonGlowColour leaves its argument alone for ordinary kinds, which is why
    // its answer can be ignored.
    Vector3f room = plan.colourA;
    if (plan.dungeonLevel())
        dungeonGlowColour(cell.dungeon.packed(), room);
    const float F = static_cast<float>(plan.floor);
    painter.setColours(room, mode, F - static_cast<float>(plan.pit), plan.colourA, mode, F,
                       plan.colourB, mode, static_cast<float>(plan.top), false);
}

void addActivators(Zone& zone, const CellFacts& cell, int32_t count)
{
    zone.requiredActivators[{cell.cx, cell.cy}] += count;
}

void countDungeonActivators(const World& world, Zone& zone, const CellFacts& cell)
{
    // The count covers the 8 × 8 block of cells around the gate, aligned by rounding down, so cell
    // −3 looks at −8 … −1; the total is booked under the gate's own cell.
    const int32_t bx = floorDivide(cell.cx, 8) * 8, by = floorDivide(cell.cy, 8) * 8;
    for (int32_t x = bx; x < bx + 8; ++x)
        for (int32_t y = by; y < by + 8; ++y) {
            const int32_t kind = world.dungeonCellAt(x, y).kind;
            if (kind == 2 || kind == 4 || kind == 6)
                addActivators(zone, cell, 1);
        }
}

int32_t gateKind(const StoreyPlan& plan, const CellFacts& cell, const ZoneGenerationContext& context)
{
    switch (plan.content) {
    case 2: return 8;
    case 3: return 9;
    case 4: return 10;
    case 5: return context.land != nullptr ? context.land->siteCodeAt(cell.cx, cell.cy) : 0;
    default: return 0;
    }
}

} // namespace

// Gives the low corner of an a × a step on a square path round the centre, 2q + 1 steps to a side,
// with t counted from the top. For centre 8, q = 1 and a = 5, t = 0 gives {2, 2}, t = 2 gives {4,
// 2}, and t = 3 turns the corner to {9, 2}.
quoral::Vector2i stairwellStep(int32_t t, int32_t n, int32_t cx, int32_t cy, int32_t q, int32_t a)
{
    const int32_t g = 2 * q + 1;
    int32_t side = (t / g) % 4, p = t % g;
    // The bottom step carries on along the side of the one above instead of turning. With n = 6 in
    // that example it lies at {9, 5}, where the general rule would give {9, 9}.
    if (t == n) {
        side = ((n - 1) / g) % 4;
        p = ((n - 1) % g) + 1;
    }
    switch (side) {
    case 0: return {cx - q - a + p, cy - q - a};
    case 1: return {cx + q, cy - q - a + p};
    case 2: return {cx + q - p, cy + q};
    default: return {cx - q - a, cy + q - p};
    }
}

int32_t castleActivatorCount(const World& world, int32_t regionX, int32_t regionY)
{
    int32_t count = 0;
    const int32_t x0 = 64 * regionX, y0 = 64 * regionY;
    for (int32_t x = x0; x < x0 + 128; ++x)
        for (int32_t y = y0; y < y0 + 128; ++y) {
            const CellKind k = world.cellKind(x, y);
            if (k < 45 || k > 47)
                continue;
            // Counting stops at the first storey the cell lacks, so storeys must be numbered
            // without gaps.
            for (int32_t s = 0; world.cellHasStorey(x, y, s); ++s)
                if (world.castleCellContent(x, y, s) == 13)
                    ++count;
        }
    return count;
}

void fillDungeonRoom(const World& world, BlockPainter& painter, const CellFacts& cell,
                     const StoreyPlan& plan)
{
    const int32_t L = world.dungeonLevelOfBlock(cell.cx, cell.cy);
    const uint8_t flags = BlockFlag::dry | BlockFlag::shrineGround;
    switch (cell.dungeon.kind) {
    case 10:
        // Water starts at the pit's floor and stops short of the level: a pit of 20 is filled from
        // L − 20 to L − 3.
        painter.fillWater(0, 0, L - plan.pit, 16, 16, plan.pit - 2, flags);
        break;
    case 11:
        // The lava is one block thick, so a bed is laid at L − 5 to carry it at L − 4; slime below
        // is done the same way.
        painter.fillBoxToGround(0, 0, L - 5, 16, 16, 1, 0, 0);
        painter.fillLava(0, 0, L - 4, 16, 16, 1, flags);
        // The lava lights the layers above it.
        for (int32_t i = 0; i < 16; ++i)
            for (int32_t j = 0; j < 16; ++j)
                for (int32_t k = L - 3; k <= L - 1; ++k) {
                    Block b = painter.getBlock(i, j, k);
                    b.light = 255;
                    painter.setBlock(i, j, k, b);
                }
        break;
    case 12:
        painter.fillBoxToGround(0, 0, L - 5, 16, 16, 1, 0, 0);
        painter.fillSlime(0, 0, L - 4, 16, 16, 1, flags);
        break;
    default:
        break;
    }
}

void buildStairwell(const World& world, BlockPainter& painter, const CellFacts& cell,
                    const StoreyPlan& plan, PlaceKind dungeonKind)
{
    const int32_t s = plan.storey;
    int32_t b = (s - 1) * cell.storeyHeight + cell.base;
    int32_t H = cell.storeyHeight;
    auto wellAt = [&](int32_t n) {
        return world.storeyFloorStyle(cell.cx + neighbourDx[n], cell.cy + neighbourDy[n], s, 0) == 2
            ? 1
            : 0;
    };
    // Wells of neighbouring cells meet at their shared edge.
    const int32_t cx = 8 + 8 * (wellAt(East) - wellAt(West));
    const int32_t cy = 8 + 8 * (wellAt(North) - wellAt(South));
    const bool centred = cx == 8 && cy == 8;
    // A centred stair spans 2q + 2a = 12 blocks and stays inside its cell; a shared one spans 24
    // and crosses the edge. With a well to the east alone cx is 16, and that neighbour, if it has
    // no other, gets 0: the same column of the world. Wells on opposite sides cancel out to 8.
    const int32_t q = centred ? 1 : 5, a = centred ? 5 : 7;
    if (cell.shaft && s == 0) {
        const uint32_t packed = cell.dungeon.packed();
        painter.setColours(dungeonWallColour(packed, dungeonKind), 1,
                           static_cast<float>(cell.dungeonFloor), dungeonTrimColour(packed, dungeonKind),
                           1, static_cast<float>(cell.dungeonCeiling), plan.colourA, 1,
                           static_cast<float>(plan.floor - 1), false);
        // The space between the dungeon's ceiling and this floor is filled first, so that the
        // steps cut a closed shaft out of it; b and H then stretch the stair down to the dungeon
        // floor.
        painter.fillBox(0, 0, cell.dungeonCeiling - 1, 16, 16, plan.floor - cell.dungeonCeiling);
        b = cell.dungeonFloor;
        H = plan.floor - cell.dungeonFloor;
    } else {
        painter.setColour(plan.colourA, 1);
    }
    const int32_t n = H - 1;
    // Built from the bottom up: a step clears ten blocks above itself, and the higher ones then
    // fill theirs within that space. The other way round, clearing would cut away finished steps.
    // The last z is b + H.
    for (int32_t t = n; t >= 0; --t) {
        const int32_t z = b + 1 + (n - t);
        const quoral::Vector2i corner = stairwellStep(t, n, cx, cy, q, a);
        painter.clearBox(corner.x, corner.y, z, a, a, 10, 0);
        painter.fillBox(corner.x, corner.y, z - 2, a, a, 2);
    }
    painter.fillBox(cx - q, cy - q, b, 2 * q, 2 * q, H);
}

void placeGate(const World& world, Zone& zone, BlockPainter& painter, const CellFacts& cell,
               const StoreyPlan& plan, const ZoneGenerationContext& context)
{
    if (plan.content < 2 || plan.content > 5)
        return;
    const int32_t kind = gateKind(plan, cell, context);
    ZoneObject gate;
    if (kind == 9) {
        gate.item.type = 22;
        // Taken from the region alone, with no draw, so it is repeatable: x 3 and y −1 give 63 ×
        // 64 + 3 = 4035, and modulo 20 leaves 15.
        gate.item.subtype = floorModulo(floorModulo(context.regionY, 64) * 64
                                            + floorModulo(context.regionX, 64),
                                        20);
        gate.item.cellX = context.placeBiomeCell.x;
        gate.item.cellY = context.placeBiomeCell.y;
    }
    if (kind == 8 || kind == 10) {
        if (plan.dungeonLevel()) {
            countDungeonActivators(world, zone, cell);
        } else if (context.regionPlace.kind == PlaceKind::Castle) {
            const int32_t count = castleActivatorCount(world, context.regionX, context.regionY);
            addActivators(zone, cell, count);
            std::printf("requiredActivators %d\n", count);
        }
    }
    if (kind < 1)
        return;
    gate.kind = static_cast<uint32_t>(kind);
    gate.transitionTime = 1000.0f;
    const int32_t x = 16 * cell.cx + 8, y = 16 * cell.cy + 8;
    int32_t z = plan.floor;
    // The gate drops to the first solid block below the floor level, but no farther than 30
    // blocks.
    for (int32_t n = 0; n < 30; ++n) {
        const Block below = zone.getBlock(x, y, z - 1);
        if (below.type != 0 && below.type != 2)
            break;
        --z;
    }
    gate.position = {static_cast<int64_t>(x) * fixedOne, static_cast<int64_t>(y) * fixedOne,
                     static_cast<int64_t>(z) * fixedOne};
    painter.setTwoColours(plan.colourA, 1, static_cast<float>(plan.floor), plan.colourB, 1,
                          static_cast<float>(plan.top), false);
    const int32_t T = plan.wallThickness;
    // The gate is scaled to 16 − 2T and the wall fills what is left above it: with T = 2 the gate
    // gets 12 blocks and the wall starts at z + 12.
    const int32_t wallBottom = z + 16 - 2 * T, wallHeight = plan.top - wallBottom;
    if (plan.open[South] && plan.open[North]) {
        gate.orientation = 0;
        painter.fillBox(T, 7, wallBottom, 16 - 2 * T, 2, wallHeight);
    } else {
        gate.orientation = 1;
        painter.fillBox(7, T, wallBottom, 2, 16 - 2 * T, wallHeight);
    }
    gate.scale = static_cast<float>(16 - 2 * T);
    zone.addObject(gate);
}

void buildRoomFixture(Zone& zone, BlockPainter& painter, const CellFacts& cell,
                      const StoreyPlan& plan, PlaceKind dungeonKind)
{
    const int32_t F = plan.floor;
    switch (plan.content) {
    case 1: {
        setRoomBands(painter, cell, plan, 1);
        // Probed before the pillar is painted, which would otherwise count as something hanging
        // from the ceiling.
        const int32_t r = fixtureTop(painter, plan);
        if ((plan.dungeonLevel() && cell.dungeon.style == 2) || dungeonKind == PlaceKind::Catacombs)
            painter.roundPillar(8, 8, F, 2, r - F, false);
        else
            painter.squarePillar(8, 8, F, 2, r - F, false);
        if (dungeonKind == PlaceKind::Mines || dungeonKind == PlaceKind::Grotto)
            painter.fillBox(4, 4, r, 8, 8, 4);
        break;
    }
    case 8:
        setRoomBands(painter, cell, plan, 1);
        painter.fillBoxToGround(4, 4, F - 1, 8, 8, 1, 0, 0);
        break;
    case 11: {
        painter.setColour({150.0f, 120.0f, 50.0f}, 0);
        const int32_t r = fixtureTop(painter, plan);
        painter.fillBoxToGround(7, 7, F, 2, 2, r - F, 0, 0);
        const bool alongX = (zarn::rand() & 1) != 0;
        if (alongX)
            painter.fillBox(0, 7, r - 2, 16, 2, 2);
        else
            painter.fillBox(7, 0, r - 2, 2, 16, 2);
        if (zarn::rand() % 4 != 0)
            break;
        ZoneDecoration lantern;
        lantern.kind = 23;
        lantern.size = 0.1f;
        lantern.angle = 0.0f;
        lantern.flags = 1;
        // Gives 4 or 12, halfway between the post and either end of the beam; the lantern's z of r
        // − 3 is the block just under the beam, which starts at r − 2.
        const int32_t offset = 4 + 8 * (zarn::rand() % 2);
        const int32_t x = 16 * cell.cx + (alongX ? offset : 8);
        const int32_t y = 16 * cell.cy + (alongX ? 8 : offset);
        lantern.position = {static_cast<int64_t>(x) * fixedOne, static_cast<int64_t>(y) * fixedOne,
                            static_cast<int64_t>(r - 3) * fixedOne};
        zone.addDecorationIfInside(lantern);
        break;
    }
    case 12: {
        setRoomBands(painter, cell, plan, 0);
        // Height 8 … 12 is drawn before radius 3 … 6; swapping the two lines would change both.
        const int32_t height = 8 + zarn::rand() % 5;
        const int32_t radius = 3 + zarn::rand() % 4;
        painter.fillInvertedCone(8, 8, plan.top - 2, radius, height);
        break;
    }
    default:
        break;
    }
}

} // namespace zarn::interior
