/*
 * Raises the corner posts and lays the roof with the painter and colours stored in the
 * BuildingCell, so the shell has to be painted first. Posts are sized from the storeyed neighbours
 * around each corner. The roof is built column by column: wall-coloured filling, a roof block at
 * the height from World::roofHeight, a second block on steep spots, then ice where the climate
 * gives it. Both passes change the shared painter's write mask and set it to 0 when they finish.
 */
#include <algorithm>

#include "core/random/position_hash.h"
#include "world/world.h"
#include "world/zone.h"
#include "worldgen/landscape/biome_sample.h"
#include "worldgen/buildings/building_cell.h"
#include "worldgen/cells/cell_kind_properties.h"
#include "worldgen/places/place_sample.h"
#include "worldgen/zone/zone_generation.h"

// What goes on a building after its interiors: corner posts and the roof.
namespace zarn {

namespace {

using Colour = BuildingCell::Colour;


// Styles exist only in category 1; categories 9 and 10 carry −1 and so get 0. Other categories
// take 0, 1 or 2 from the realm seed, so their posts share one shape across the realm.
int32_t postStyle(const BuildingCell& cell, int32_t realmSeed)
{
    const int32_t c = cell.category, v = cell.style;
    if (c == 1 || c == 9 || c == 10)
        return v == 3 || v == 6 ? 3 : 0;
    return static_cast<int32_t>(xorshift32(static_cast<uint32_t>(realmSeed) + 55981u) % 3u);
}

bool keepsWriteMask(CellKind k)
{
    static constexpr CellKind kinds[] = {13, 16, 49, 50, 51, 53, 60, 86, 94, 95, 97};
    return std::find(std::begin(kinds), std::end(kinds), k) != std::end(kinds);
}

} // namespace

bool showsLateCornerPosts(CellKind k, int32_t c, int32_t v)
{
    if (k == 26)
        return false;
    return c == 3 || c == 4 || c == 6 || c == 9 || c == 10 || k == 16 || v == 1 || v == 3 || v == 4
        || v == 6;
}

void postBuildingCorners(const World& world, BuildingCell& cell, const ZoneGenerationContext& context)
{
    if (!showsLateCornerPosts(cell.kind, cell.category, cell.style))
        return;
    BlockPainter& p = cell.painter;
    const int32_t d = postStyle(cell, context.realmSeed);
    p.setTwoColours(cell.trim, 1, 0.0f, cell.wall, 1, 10.0f, true);
    if (d == 3)
        p.setColour(scaledColour(cell.wall, 0.8f), 0);
    if (!keepsWriteMask(cell.kind) && cell.category != 9)
        p.writeMask = 3;
    // Each corner with the three neighbours that share it.
    static constexpr int32_t corners[4][2] = {{0, 0}, {16, 0}, {0, 16}, {16, 16}};
    for (const auto& corner : corners) {
        const int32_t sx = corner[0] == 0 ? -1 : 1, sy = corner[1] == 0 ? -1 : 1;
        const int32_t sharing[3][2] = {{sx, 0}, {0, sy}, {sx, sy}};
        // The post spans from the lowest base to the highest top among the storeyed cells at this
        // corner. With base 10 and height 12 beside a neighbour of base 7 and height 12, lo is 7
        // and hi is 22; the box style then starts at 6 and is 16 high.
        int32_t lo = cell.base, hi = cell.base + cellKindHeight(cell.kind);
        for (const auto& o : sharing) {
            const int32_t nx = cell.cx + o[0], ny = cell.cy + o[1];
            const CellKind nk = world.cellKind(nx, ny);
            if (cellStoreyHeight(nk) <= 0)
                continue;
            const int32_t nb = world.cellBaseHeight(nx, ny, nk);
            lo = std::min(lo, nb);
            hi = std::max(hi, nb + cellKindHeight(nk));
        }
        const int32_t x = corner[0], y = corner[1];
        switch (d) {
        case 0:
            p.plainPillar(x, y, lo - 1, 1, hi - lo - 1, true);
            break;
        case 1:
            p.squarePillar(x, y, lo - 1, 1, hi - lo - 1, true);
            break;
        case 2:
            p.roundPillar(x, y, lo - 1, 1, hi - lo - 1, true);
            break;
        default:
            p.fillBoxToGround(x - 1, y - 1, lo - 1, 2, 2, hi - lo + 1, 0, 0);
            break;
        }
    }
    p.writeMask = 0;
}

namespace {

void paintEaves(BuildingCell& cell)
{
    BlockPainter& p = cell.painter;
    const int32_t top = cell.base + cell.height;
    if (cell.style == 1) {
        cell.wallScheme.applyTo(p);
        p.fillBox(-3, -3, top - 2, 22, 22, 2);
        p.fillBox(-1, -1, top - 3, 18, 18, 1);
    } else if (cell.style == 3) {
        p.setColour(scaledColour(cell.wall, 0.8f), 0);
        p.fillBox(-1, -1, top - 2, 18, 18, 2);
    }
}

// Water on a cold roof freezes: the world column's own samples decide.
void iceOnRoof(const World& world, BlockPainter& p, int32_t i, int32_t j, int32_t z, int32_t B)
{
    // Overhanging columns can fall outside the zone, and those are skipped before any sampling.
    const auto w = p.toWorldXY(i, j);
    if (!p.zone->containsBlock(w.x, w.y))
        return;
    PlaceSample place;
    world.samplePlace(w.x, w.y, place);
    BiomeSample biomes;
    world.sampleBiomes(w.x, w.y, biomes);
    const float temperature = biomes.temperature(place.kind, place.weight);
    const float b = static_cast<float>(B);
    if (world.isIce(w.x, w.y, temperature, b, b, b, b) != 0.0f)
        p.setBlock(i, j, z, BlockPainter::packColour(world.iceColour(), 10, 0x01));
}

void paintChimney(BuildingCell& cell)
{
    BlockPainter& p = cell.painter;
    const int32_t top = cell.base + cell.height;
    const Colour& W = cell.wall;
    p.writeMask = 0;
    // The gradient ends at top + 25, which is also where the box ends: 28 blocks up from top − 3.
    // Clearing 4 × 4 out of 6 × 6 leaves walls one block thick.
    p.setTwoColours(W, 1, static_cast<float>(top), scaledColour(W, 0.5f), 1, static_cast<float>(top + 25), false);
    p.fillBox(5, 5, top - 3, 6, 6, 28);
    p.clearBox(6, 6, top - 3, 4, 4, 28, 0);
}

} // namespace

void roofBuilding(const World& world, BuildingCell& cell, const ZoneGenerationContext& context)
{
    const CellKind k = cell.kind;
    if (!isBuiltCellKind(k, context.realmSeed))
        return;
    BlockPainter& p = cell.painter;
    const int32_t u = cell.inset, v = cell.style, B = cell.base, H = cell.height;
    int32_t m = world.cellJoinMask(cell.cx, cell.cy);
    // A joined side stops at the cell's edge; a free side runs u further. With u = 2 and only the
    // west joined, i goes from 0 to 17.
    const int32_t i0 = (m & 1) ? 0 : -u, i1 = (m & 2) ? 16 : u + 16;
    const int32_t j0 = (m & 4) ? 0 : -u, j1 = (m & 8) ? 16 : u + 16;
    World::cellCornerFlags(cell.cx, cell.cy, k, m);
    p.setColour(cellAccentColour(k, cell.cx, cell.cy, context.realmSeed, context.realmFactionKind,
                                 context.placeBiome),
                0);
    // Captured before paintEaves, which may change the painter's colours.
    const PainterColours roofScheme = PainterColours::of(p);
    p.writeMask = 3;
    paintEaves(cell);
    const int32_t top = B + H;
    for (int32_t i = i0; i < i1; ++i)
        for (int32_t j = j0; j < j1; ++j) {
            const int32_t r = World::roofHeight(i, j, k, m, v);
            if ((i >= 0 && i <= 15 && j >= 0 && j <= 15) || cell.overhangingRoof) {
                cell.wallScheme.applyTo(p);
                // With top 20 and r 3, filling takes 20 to 22, or 18 to 22 under an overhanging
                // roof, and the roof block lands on 23.
                for (int32_t z = top + (cell.overhangingRoof ? -2 : 0); z <= top + r - 1; ++z)
                    p.paintBlock(i, j, z, 6, 0);
            }
            roofScheme.applyTo(p);
            p.paintBlock(i, j, top + r, 6, 0);
            int32_t topmost = top + r;
            // Steep means at least one of the four neighbouring columns is two or more lower. The
            // extra block goes on top, so ice moves up by one as well.
            const bool gentle = r - World::roofHeight(i - 1, j, k, m, v) <= 1
                && r - World::roofHeight(i + 1, j, k, m, v) <= 1
                && r - World::roofHeight(i, j - 1, k, m, v) <= 1
                && r - World::roofHeight(i, j + 1, k, m, v) <= 1;
            if (!gentle) {
                ++topmost;
                p.paintBlock(i, j, topmost, 6, 0);
            }
            iceOnRoof(world, p, i, j, topmost + 1, B);
        }
    if (k == 88)
        paintChimney(cell);
    p.writeMask = 0;
}

} // namespace zarn
