/*
 * Paints the solid outside of a building cell and fills the BuildingCell that the interior,
 * corner, roof and extras passes read. paintBuildingShell works in a fixed order: planned values,
 * wall scheme, body, interior values, timber frame, battlements. The steps share one painter, so a
 * helper that changes its colours matters to the next. Two steps may draw from rand(), the deck
 * first and the door after it, and swapping them would change later results.
 */
#include <algorithm>

#include "core/random/crt_random.h"
#include "core/random/position_hash.h"
#include "lands/land.h"
#include "world/world.h"
#include "world/zone.h"
#include "worldgen/buildings/building_cell.h"
#include "worldgen/cells/cell_kind_properties.h"
#include "worldgen/decoration/generation_predicates.h"
#include "worldgen/zone/zone_generation.h"

// The outer mass of a building cell, before its interiors carve the storeys
// out of it.
namespace zarn {

namespace {

using Colour = BuildingCell::Colour;

// Moves each channel halfway to 255: 0 becomes 127.5, 100 becomes 177.5 and 255 stays.
Colour paleOf(const Colour& c)
{
    return Colour(0.5f * c.x + 127.5f, 0.5f * c.y + 127.5f, 0.5f * c.z + 127.5f);
}

bool isOneOf(CellKind k, std::initializer_list<CellKind> kinds)
{
    return std::find(kinds.begin(), kinds.end(), k) != kinds.end();
}

// The result becomes cell.inset, which widens the battlements here and the roof's free sides
// later. It ranges from 0 for style 5, flush with the cell, to 4.
int32_t wallInset(int32_t category, int32_t style)
{
    if (category == 1) {
        if (style == 1 || style == 3 || style == 4)
            return 2;
        if (style == 5)
            return 0;
        if (style == 6)
            return 4;
        return 1;
    }
    if (category == 3 || category == 6 || category == 10)
        return 4;
    if (category == 4 || category == 9)
        return 2;
    return 1;
}

// The first matching case wins, so a cell west of the zone keeps the plain scheme whatever its
// kind. Only category 1 has a style, so the tests on v never catch another category. The scheme
// stays in the painter for paintBody, and wallScheme records it so that later steps can put it
// back after painting in other colours.
void chooseWallScheme(BuildingCell& cell)
{
    BlockPainter& p = cell.painter;
    const Colour& T = cell.trim;
    const Colour& W = cell.wall;
    const int32_t c = cell.category, v = cell.style;
    if (cell.westOfZone)
        p.setTwoColours(T, 1, 0.0f, W, 1, 10.0f, true);
    else if (cell.kind == 25)
        p.setTwoColours(T, 0, 0.0f, Colour(W.x + 50.0f, W.y + 50.0f, W.z + 50.0f), 0, 10.0f, true);
    else if (c == 7 || v == 2 || v == 3)
        p.setTwoColours(T, 6, 0.0f, W, 6, 10.0f, true);
    else if (v == 6 && cell.kind != 26)
        p.setTwoColours(T, 7, 0.0f, W, 7, 10.0f, true);
    else if (c == 8)
        p.setTwoColours(Colour(T.x * 0.8f, T.y, T.z * 0.8f), 1, 0.0f, W, 1, 10.0f, true);
    else if (c == 5)
        p.setTwoColours(T, 1, 0.0f, W, 1, 25.0f, true);
    else
        p.setTwoColours(T, 1, 0.0f, W, 1, 10.0f, true);
    cell.wallScheme = PainterColours::of(p);
}

bool isWaterSideKind(CellKind k) { return k >= 63 && k <= 65; }

// Lake and mountain side cells stand on four supports under a deck; the
// supports a continuing side cell shares are left to it.
void paintDeck(const World& world, BuildingCell& cell)
{
    BlockPainter& p = cell.painter;
    const int32_t B = cell.base;
    p.setColour(cell.wall, 0);
    const int32_t z = cell.kind == 65 ? B - 2 : B + 1;
    const bool east = isWaterSideKind(world.cellKind(cell.cx + 1, cell.cy));
    const bool north = isWaterSideKind(world.cellKind(cell.cx, cell.cy + 1));
    // The south-west support is painted in every case. With a side cell to the east both supports
    // at x = 14 are left out, with one to the north both at y = 14, so the north-east support
    // needs both sides free.
    p.fillBoxToGround(0, 0, z, 2, 2, 1, 0, 0);
    if (!east)
        p.fillBoxToGround(14, 0, z, 2, 2, 1, 0, 0);
    if (!north)
        p.fillBoxToGround(0, 14, z, 2, 2, 1, 0, 0);
    if (!east && !north)
        p.fillBoxToGround(14, 14, z, 2, 2, 1, 0, 0);
    // One draw chooses 4 or 5. The deck is a single layer at B − 1, so its top is level with the
    // base.
    p.setColour(cell.wall, 4 + (zarn::rand() & 1));
    p.blockType = 23;
    p.fillBox(0, 0, B - 1, 16, 16, 1);
}

void paintBody(const World& world, BuildingCell& cell)
{
    const CellKind k = cell.kind;
    const int32_t c = cell.category, B = cell.base, H = cell.height;
    if (isWaterSideKind(k)) {
        paintDeck(world, cell);
        return;
    }
    if (c == 3 || c == 6 || c == 10 || isOneOf(k, {16, 26, 50, 51, 55, 57, 58, 59, 61})) {
        cell.painter.fillBoxToGround(0, 0, B - 1, 16, 16, 1, 0, 0);
        return;
    }
    // A solid body reaches down to the lowest floor of its storeyed
    // neighbours, so no gap opens under a shared wall.
    int32_t f = B + world.cellFloorOffset(cell.cx, cell.cy);
    for (const auto& o : westEastSouthNorth) {
        const int32_t nx = cell.cx + o[0], ny = cell.cy + o[1];
        if (cellStoreyHeight(world.cellKind(nx, ny)) > 0)
            f = std::min(f, world.cellBaseHeight(nx, ny, 0) + world.cellFloorOffset(nx, ny));
    }
    // The height is counted from f so that the top stays at B + H. With B 20, H 12 and a
    // neighbour's floor at 15, the box starts at 15 and is 17 high, ending at 32.
    cell.painter.fillBoxToGround(0, 0, f, 16, 16, B + H - f, 0, 0);
}

int32_t signKindOfPlot(int32_t plot)
{
    // Plots 0 and 1 give −1. The numbers are not in step with the plots: 4 gives 49 and 5 gives
    // 48.
    static constexpr int32_t signs[10] = {-1, -1, 46, 47, 49, 48, 50, 51, 52, 53};
    return plot >= 0 && plot <= 9 ? signs[plot] : -1;
}

// Later cases override earlier ones: the kind tests at the end replace what the category chose,
// though a category 4 cell has already used its draw by then. The hashes are keyed by region, so
// cells of one region that reach the same test agree, while siteCodeAt is asked per cell.
void chooseDoor(BuildingCell& cell, const ZoneGenerationContext& context)
{
    const int32_t c = cell.category;
    const uint32_t regionKey = static_cast<uint32_t>(context.regionX)
        + 57u * static_cast<uint32_t>(context.regionY);
    const Land& land = *context.land;
    cell.doorKind = c == 4 || cell.style == 4 ? 5 : 4;
    cell.doorSize = 4;
    if (c == 5) {
        cell.doorSize = 10;
        cell.doorKind = (hashValue(regionKey + 66945u) & 1u) == 0
            ? land.siteCodeOrDefault(context.regionX, context.regionY)
            : 8;
    } else if (c == 4) {
        cell.doorSize = 6;
        // Three draws in four keep kind 5 without asking the land.
        if ((zarn::rand() & 3) != 0) {
            cell.doorKind = 5;
        } else {
            const int32_t mission = land.missionKind(context.regionX, context.regionY);
            cell.doorKind = mission == 12 || mission == 10 ? 5 : land.siteCodeAt(cell.cx, cell.cy);
        }
    } else if (c == 3 || c == 6 || c == 9 || c == 10) {
        cell.doorSize = 6;
        cell.doorKind = -1;
    }
    if (cell.kind == 76 || cell.kind == 81) {
        cell.doorSize = 6;
        cell.doorKind = (hashValue(regionKey + 1264824u) & 1u) == 0 ? land.siteCodeAt(cell.cx, cell.cy)
                                                                      : -1;
    } else if (cell.kind == 100) {
        cell.doorSize = 6;
        cell.doorKind = land.siteCodeAt(cell.cx, cell.cy);
    }
}

void fixInteriorValues(const World& world, BuildingCell& cell, const ZoneGenerationContext& context)
{
    const int32_t c = cell.category, v = cell.style;
    // paintTimberFrame later replaces this with the frame's colours, so it has to run after this
    // method.
    cell.shadedScheme = cell.wallScheme.shaded(0.75f);
    cell.flowerBoxes = c == 1 && v != 4 && v != 6;
    const bool castleLike = (c >= 3 && c <= 6) || c == 10 || v == 4;
    cell.windowKind = castleLike ? 7 : 6;
    cell.windowHeight = castleLike ? 4 : 2;
    cell.signKind = signKindOfPlot(world.villagePlotKind(cell.cx, cell.cy, context.regionPlace.kind));
    chooseDoor(cell, context);
}

void postTimberCorners(const World& world, BuildingCell& cell)
{
    NeighbourBase n[4];
    for (int side = 0; side < 4; ++side) {
        const int32_t nx = cell.cx + westEastSouthNorth[side][0], ny = cell.cy + westEastSouthNorth[side][1];
        n[side].building = isVillageBuildingKind(world.cellKind(nx, ny));
        // The base is left at 0 for other neighbours; timberCornerPosts reads it only when
        // building is set.
        if (n[side].building)
            n[side].base = world.cellBaseHeight(nx, ny, 0);
    }
    for (const TimberPost& post : timberCornerPosts(cell.base, cell.height, n))
        cell.painter.fillBox(post.x, post.y, post.bottom, 1, 1, post.height);
}

void paintTimberFrame(const World& world, BuildingCell& cell, const ZoneGenerationContext& context)
{
    BlockPainter& p = cell.painter;
    const int32_t c = cell.category, v = cell.style;
    if (v == 0)
        p.setColour(cellRoofColour(cell.kind, cell.cx, cell.cy, context.realmSeed,
                                   context.realmFactionKind, context.placeBiome),
                    0);
    else if (v == 2)
        p.setTwoColours(paleOf(cell.trim), 0, 0.0f, paleOf(cell.wall), 0, 0.0f, false);
    else if (c == 8)
        p.setColour(Colour(60.0f, 50.0f, 30.0f), 0);
    else
        p.setColour(scaledColour(cell.wall, 0.85f), 0);
    cell.shadedScheme = PainterColours::of(p);
    // A dungeon room under a cell without storeys has no floors to mark.
    const int32_t s = cellStoreyHeight(cell.kind);
    // Storey lines lie one block under each floor, the top included. Height 12 with storeys of 6
    // gives base − 1, base + 5 and base + 11.
    for (int32_t j = 0; s > 0 && j <= cell.height / s; ++j)
        p.fillBox(0, 0, cell.base + j * s - 1, 16, 16, 1);
    postTimberCorners(world, cell);
    // Later passes share this painter, so the wall colours go back in; battlements rely on it too.
    cell.wallScheme.applyTo(p);
}

// Battlements on every side whose neighbour does not continue the walls.
void paintBattlements(const World& world, BuildingCell& cell)
{
    BlockPainter& p = cell.painter;
    const int32_t u = cell.inset, top = cell.height + cell.base - u;
    for (int side = 0; side < 4; ++side) {
        const auto& o = westEastSouthNorth[side];
        if (dungeonCellsJoin(cell.kind, world.cellKind(cell.cx + o[0], cell.cy + o[1])))
            continue;
        // Both rims are two blocks thick and end u outside the cell. With u = 4 they run from −4
        // to 19, and the far one takes 18 and 19.
        const int32_t far = u + 14;
        if (side < 2) {
            const int32_t x = side == 0 ? -u : far;
            p.fillBox(x, -u, top, 2, 2 * u + 16, 3);
            p.fillAlternatingRowY(x, -u, top + 3, 2 * u + 16, 2, 2);
        } else {
            const int32_t y = side == 2 ? -u : far;
            p.fillBox(-u, y, top, 2 * u + 16, 2, 3);
            p.fillAlternatingRowX(-u, y, top + 3, 2 * u + 16, 2, 2);
        }
    }
}

} // namespace

std::vector<TimberPost> timberCornerPosts(int32_t B, int32_t H, const NeighbourBase neighbours[4])
{
    const NeighbourBase &west = neighbours[0], &east = neighbours[1], &south = neighbours[2],
                        &north = neighbours[3];
    std::vector<TimberPost> posts;
    // Whatever f is, the post ends at B + H − 1. With B 20 and H 12, f = 20 gives bottom 19 and
    // height 12, f = 17 gives bottom 16 and height 15; both end at 31.
    auto post = [&](int32_t x, int32_t y, int32_t f) { posts.push_back({x, y, f - 1, H + B - f}); };
    int32_t f0 = B;
    if (west.building)
        f0 = std::min(B, west.base);
    if (south.building)
        f0 = std::min(B, south.base);
    post(0, 0, f0);
    if (!east.building)
        post(15, 0, south.building ? std::min(B, south.base) : B);
    if (!north.building)
        post(0, 15, west.building ? std::min(B, west.base) : B);
    if (!(east.building && north.building))
        post(15, 15, B);
    return posts;
}

BuildingCell paintBuildingShell(const World& world, Zone& zone, int32_t cx, int32_t cy, CellKind k,
                                int32_t dx, const ZoneGenerationContext& context)
{
    BuildingCell cell;
    cell.cx = cx;
    cell.cy = cy;
    cell.kind = k;
    cell.westOfZone = dx < 0;
    // Zones are 4 × 4 cells: zone 3 owns columns 12 to 15.
    cell.ownCell = cx >= 4 * zone.zoneX && cx < 4 * zone.zoneX + 4 && cy >= 4 * zone.zoneY
        && cy < 4 * zone.zoneY + 4;
    cell.hasStoreys = cellStoreyHeight(k) > 0;
    cell.base = world.cellBaseHeight(cx, cy, k);
    // Cells that roofBuilding will skip are made two blocks taller, which also lifts their
    // battlements.
    cell.height = cellKindHeight(k) + (isBuiltCellKind(k, context.realmSeed) ? 0 : 2);
    cell.painter = BlockPainter(&zone, 16 * cx, 16 * cy, 0, 16, 16, 0, false);
    cell.wall = cellWallColour(k, cx, cy, context.realmSeed, context.realmFactionKind, context.placeBiome);
    cell.trim = cellTrimColour(k, cx, cy, context.realmSeed, context.realmFactionKind, context.placeBiome);
    cell.category = cellKindCategory(k);
    const int32_t c = cell.category;
    cell.style = c == 1 ? buildingStyle(context.realmSeed, context.realmFactionKind, context.placeBiome) : -1;
    cell.overhangingRoof = c == 1 ? cell.style == 4 : (c == 3 || c == 4 || c == 6 || c == 10);
    cell.inset = wallInset(c, cell.style);
    if (!cell.westOfZone && hasVariantWalls(k, context.realmSeed))
        cell.painter.heightCap = 10;

    chooseWallScheme(cell);
    if (cell.hasStoreys)
        paintBody(world, cell);
    fixInteriorValues(world, cell, context);
    const int32_t v = cell.style;
    if ((v == 0 || v == 2 || c == 7 || c == 8) && isBuiltCellKind(k, context.realmSeed)) {
        cell.timberFramed = true;
        paintTimberFrame(world, cell, context);
    }
    if (isEnclosedCellKind(k, context.realmSeed))
        paintBattlements(world, cell);
    return cell;
}

} // namespace zarn
