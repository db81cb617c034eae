/*
 * Turns one cell of a building or dungeon into rooms, from the dungeon level, when there is one,
 * up through the storeys. The cell's facts are gathered once, and a plan is then made for each
 * storey with its heights, colours and open sides. Column by column the solid body is filled, air
 * is cut into it, and floor and ceiling are laid. Stairs, gates and wall openings follow, because
 * they work on the finished shell, and furniture comes last and only for cells inside the zone.
 * Plans and furniture share one random generator, so the order of these steps is part of the
 * result.
 */
#include "worldgen/interiors/cell_interior.h"

#include <algorithm>
#include <vector>

#include "core/math/float_to_int.h"
#include "core/math/floor_divide.h"
#include "core/math/world_position.h"
#include "core/random/crt_random.h"
#include "core/random/simplex_noise.h"
#include "platform/clock/processor_yield.h"
#include "world/world.h"
#include "world/zone.h"
#include "worldgen/cells/cell_kind_properties.h"
#include "worldgen/decoration/generation_predicates.h"
#include "worldgen/interiors/cell_builder.h"
#include "worldgen/interiors/dungeon_room_colours.h"
#include "worldgen/interiors/wall_openings.h"
#include "worldgen/buildings/building_cell.h"
#include "worldgen/zone/zone_generation.h"

namespace zarn {

using quoral::Vector3f;

namespace interior {

namespace {

// Shaft cells are not furnished at dungeon level, and applyOpenSides makes no ramps in them.
bool isShaftKind(CellKind k) { return k == 39 || k == 86 || k == 94 || k == 95; }

// For these kinds storeyOpenings gives sides open over the full 16 blocks and no wall thickness.
bool isOpenFullKind(CellKind k)
{
    switch (k) {
    case 13: case 16: case 26: case 49: case 50: case 51: case 53: case 57: case 60: case 61:
    case 63: case 64: case 65: case 86: case 94: case 95:
        return true;
    default:
        return false;
    }
}

// One draw, always: the door faces a side without storeys when there is one.
void chooseDoorSide(Zone& zone, CellFacts& cell)
{
    // Kinds without a door side of their own take one of four by shifting the first code 0 to 3
    // places. They also record no spawn position.
    if (!isDoorSideCellKind(cell.kind)) {
        cell.doorSide = doorWest << (zarn::rand() % 4);
        return;
    }
    std::vector<int32_t> sides;
    // The order must match neighbour indices 0 to 3, west, east, south, north, because s indexes
    // both arrays below.
    const int32_t codes[4] = {doorWest, doorEast, doorSouth, doorNorth};
    for (int32_t s = 0; s < 4; ++s)
        if (cellStoreyHeight(cell.neighbourKind[s]) == 0)
            sides.push_back(codes[s]);
    WorldPosition p{(16 * cell.cx + 8) * fixedOne, (16 * cell.cy + 8) * fixedOne,
                    static_cast<int64_t>(cell.floorOffset + cell.base) * fixedOne};
    zone.spawnPositions[SpawnKey{cell.cx, cell.cy, 4}].push_back(p);
    if (sides.empty())
        cell.doorSide = doorWest << (zarn::rand() % 4);
    else
        cell.doorSide = sides[static_cast<size_t>(zarn::rand()) % sides.size()];
}

// Collects what does not change between storeys, so the world is asked only once for it. The eight
// neighbours keep their kind and base height in the order of neighbourDx and neighbourDy.
CellFacts cellFacts(const World& world, const Zone& zone, int32_t cx, int32_t cy)
{
    CellFacts cell;
    cell.cx = cx;
    cell.cy = cy;
    cell.kind = world.cellKind(cx, cy);
    cell.base = world.cellBaseHeight(cx, cy, cell.kind);
    cell.storeyHeight = cellStoreyHeight(cell.kind);
    // The test avoids a division by zero for kinds without storeys. A remainder is dropped: a
    // height of 25 with storeys of 10 gives 2.
    cell.storeyCount = cell.storeyHeight > 0 ? cellKindHeight(cell.kind) / cell.storeyHeight : 0;
    cell.floorOffset = world.cellFloorOffset(cx, cy);
    cell.dungeon = world.dungeonCellAt(cx, cy);
    cell.dungeonFloor = world.dungeonFloorHeight(cx, cy);
    cell.dungeonCeiling = cell.dungeonFloor + World::dungeonCeilingHeight(cell.dungeon.packed());
    cell.shaft = isShaftKind(cell.kind);
    for (int32_t n = 0; n < 8; ++n) {
        const int32_t nx = cx + neighbourDx[n], ny = cy + neighbourDy[n];
        cell.neighbourKind[n] = world.cellKind(nx, ny);
        cell.neighbourBase[n] = world.cellBaseHeight(nx, ny, cell.neighbourKind[n]);
    }
    // A zone is four cells wide. Rounding down matters left of the origin: cell -1 belongs to zone
    // -1, not to zone 0.
    const int32_t zx = floorDivide(cx, 4) - zone.zoneX, zy = floorDivide(cy, 4) - zone.zoneY;
    cell.inZone = zx == 0 && zy == 0;
    return cell;
}

// Fills in which of the eight neighbours are open to this storey and at what heights their floors
// and tops lie. At dungeon level a neighbour is open when it has a room; above ground, when it has
// the same storey.
void planNeighbours(const World& world, const CellFacts& cell, StoreyPlan& plan)
{
    const int32_t s = plan.storey;
    const int32_t category = cellKindCategory(cell.kind);
    for (int32_t n = 0; n < 8; ++n) {
        const int32_t nx = cell.cx + neighbourDx[n], ny = cell.cy + neighbourDy[n];
        if (plan.dungeonLevel()) {
            DungeonCell d = world.dungeonCellAt(nx, ny);
            plan.open[n] = d.kind != 0;
            plan.neighbourFloor[n] = world.dungeonFloorHeight(nx, ny);
            plan.neighbourTop[n] = plan.neighbourFloor[n] + World::dungeonCeilingHeight(d.packed());
            plan.neighbourPit[n] = dungeonPitDepth(d.packed());
            continue;
        }
        const CellKind nk = cell.neighbourKind[n];
        const int32_t hn = cellStoreyHeight(nk);
        int32_t base = cell.neighbourBase[n];
        plan.open[n] = world.cellHasStorey(nx, ny, s);
        // For kind 25 and category 9 the four direct sides count as open whatever stands there,
        // and the neighbour's base is worked out as if it were of this cell's kind. Diagonals keep
        // the ordinary answer.
        if (n < 4 && (cell.kind == 25 || category == 9)) {
            plan.open[n] = true;
            base = world.cellBaseHeight(nx, ny, cell.kind);
        }
        plan.neighbourFloor[n] = s * hn + world.cellFloorOffset(nx, ny) + base;
        plan.neighbourTop[n] = (s + 1) * hn + base;
    }
}

// The body has to reach down to the lowest open neighbour, or a ramp to it would have nothing
// beneath: a floor at 20 beside one at 15 starts the body at 15. At dungeon level, pits lower it
// further and the highest open neighbour raises its top.
void planBodyRange(const World& world, const CellFacts& cell, StoreyPlan& plan)
{
    if (!plan.dungeonLevel()) {
        plan.low = plan.floor;
        for (int32_t n = 0; n < 8; ++n)
            if (plan.open[n])
                plan.low = std::min(plan.low, plan.neighbourFloor[n]);
        plan.high = plan.top;
        return;
    }
    plan.low = world.dungeonLevelOfBlock(cell.cx, cell.cy) - plan.pit;
    plan.high = plan.top;
    for (int32_t n = 0; n < 8; ++n) {
        if (!plan.open[n])
            continue;
        const int32_t nx = cell.cx + neighbourDx[n], ny = cell.cy + neighbourDy[n];
        plan.low = std::min(plan.low, world.dungeonLevelOfBlock(nx, ny) - plan.neighbourPit[n]);
        plan.high = std::max(plan.high, plan.neighbourTop[n]);
    }
}

int32_t specialContent(const World& world, const CellFacts& cell, int32_t storey)
{
    if (storey < 0)
        return cell.dungeon.feature;
    if (cell.kind == 45)
        return world.castleCellContent(cell.cx, cell.cy, storey);
    return 0;
}

// The steps depend on one another: planNeighbours needs the storey number, and planBodyRange needs
// the floor, top and pit as well as the open sides. drawStoreyColours takes its draws for dungeon
// levels too.
StoreyPlan planStorey(const World& world, const CellFacts& cell, int32_t s,
                      const ZoneGenerationContext& context)
{
    StoreyPlan plan;
    plan.storey = s;
    plan.stairKind = world.storeyFloorStyle(cell.cx, cell.cy, s, cell.kind);
    const uint32_t packed = cell.dungeon.packed();
    if (plan.dungeonLevel()) {
        plan.floor = cell.dungeonFloor;
        plan.top = cell.dungeonCeiling;
        plan.pit = dungeonPitDepth(packed);
        plan.colourA = dungeonWallColour(packed, context.dungeonKind);
        plan.colourB = dungeonTrimColour(packed, context.dungeonKind);
        plan.colourMode = context.dungeonKind == PlaceKind::Mines ? 0 : 1;
        plan.openingWidth = 16;
        // Style 1 has thin walls and a cave ceiling; the other styles have walls two blocks thick
        // and a flat ceiling.
        plan.wallThickness = cell.dungeon.style == 1 ? 1 : 2;
        plan.caveCeiling = cell.dungeon.style == 1;
    } else {
        const int32_t h = cell.storeyHeight;
        plan.floor = s * h + cell.floorOffset + cell.base;
        // The floor offset moves the floor but not the top. With h = 10, base 100 and offset -5
        // the lowest storey runs from 95 to 110, so a sunken cell has higher rooms.
        plan.top = (s + 1) * h + cell.base;
        plan.colourA = cellWallColour(cell.kind, cell.cx, cell.cy, context.realmSeed,
                                      context.realmFactionKind, context.placeBiome);
        plan.colourB = plan.colourA;
        storeyOpenings(cell.kind, plan.openingWidth, plan.wallThickness);
    }
    const int32_t category = cellKindCategory(cell.kind);
    const bool rugAllowed = !plan.dungeonLevel() && cell.storeyCount == 1
        && (category == 1 || category == 8 || category == 9) && cell.kind != 26;
    drawStoreyColours(plan, rugAllowed);
    planNeighbours(world, cell, plan);
    planBodyRange(world, cell, plan);
    plan.content = specialContent(world, cell, s);
    return plan;
}

} // namespace

// One statement per component fixes the order of the draws as z, y, x. The rug's size is drawn
// even without a rug; only the one-in-four draw depends on rugAllowed.
void drawStoreyColours(StoreyPlan& plan, bool rugAllowed)
{
    plan.colourC.z = static_cast<float>(50 + zarn::rand() % 150);
    plan.colourC.y = static_cast<float>(50 + zarn::rand() % 150);
    plan.colourC.x = static_cast<float>(50 + zarn::rand() % 150);
    plan.colourD.z = static_cast<float>(150 + zarn::rand() % 100);
    plan.colourD.y = static_cast<float>(150 + zarn::rand() % 100);
    plan.colourD.x = static_cast<float>(150 + zarn::rand() % 100);
    plan.rug = rugAllowed && zarn::rand() % 4 == 0;
    plan.rugWidth = 8 + zarn::rand() % 5;
    plan.rugDepth = 8 + zarn::rand() % 5;
}

// d is the distance from the side with the lower neighbour. Rises below 6 climb one block in two
// columns, larger ones a block per column. For floor 10 and fn 7 the heights from d = 0 are 7, 8,
// 8, 9, 9, 10. A neighbour at the same height or higher leaves the floor alone.
int32_t rampFloor(int32_t floor, int32_t fn, int32_t d)
{
    const int32_t rise = floor - fn;
    const int32_t r = rise < 6 ? 2 : 1;
    if (rise <= 0 || rise * r <= d)
        return floor;
    return floor - (rise * r - d) / r;
}

// Later rules replace earlier ones, so the order counts: a fully open kind ends at 16 and 0
// whatever its category gave. With thickness 0 isWallColumn is false throughout the cell.
void storeyOpenings(CellKind k, int32_t& width, int32_t& thickness)
{
    const int32_t category = cellKindCategory(k);
    width = (category == 1 || category == 2 || category == 8) ? 10 : 16;
    if (category == 7 && k != 78 && k != 79)
        width = 8;
    thickness = 2;
    if (k == 25) {
        width = 14;
        thickness = 1;
    }
    if (isOpenFullKind(k) || category == 9) {
        width = 16;
        thickness = 0;
    }
}

// A corner is wall when its diagonal neighbour is closed, even if both sides next to it are open.
// This leaves a pillar where two passages meet around a closed cell.
bool isWallColumn(const StoreyPlan& plan, int32_t i, int32_t j)
{
    const int32_t T = plan.wallThickness;
    const bool west = i < T, east = i >= 16 - T, south = j < T, north = j >= 16 - T;
    if ((west && south && !plan.open[SouthWest]) || (east && south && !plan.open[SouthEast])
        || (east && north && !plan.open[NorthEast]) || (west && north && !plan.open[NorthWest]))
        return true;
    return (west && !plan.open[West]) || (east && !plan.open[East])
        || (south && !plan.open[South]) || (north && !plan.open[North]);
}

// The region is the middle square from 3 to 12, with arms to the sides that continue. A corner
// belongs to it only when both sides and the diagonal between them continue.
bool inPathRegion(const bool continues[8], int32_t i, int32_t j)
{
    // Beyond an edge the region carries on only toward a continuing side.
    if ((i < 0 && !continues[West]) || (i > 15 && !continues[East])
        || (j < 0 && !continues[South]) || (j > 15 && !continues[North]))
        return false;
    // Columns just outside the cell are judged like the nearest edge column, so a path running on
    // into the next cell gets no line across the border.
    i = std::clamp(i, 0, 15);
    j = std::clamp(j, 0, 15);
    const bool midI = i >= 3 && i <= 12, midJ = j >= 3 && j <= 12;
    if (midI && midJ)
        return true;
    const bool w = i <= 2, e = i >= 13, s = j <= 2, n = j >= 13;
    if (midJ)
        return (w && continues[West]) || (e && continues[East]);
    if (midI)
        return (s && continues[South]) || (n && continues[North]);
    auto corner = [&](int32_t a, int32_t b, int32_t diagonal) {
        return continues[a] && continues[b] && continues[diagonal];
    };
    if (w && s)
        return corner(West, South, SouthWest);
    if (e && s)
        return corner(East, South, SouthEast);
    if (e && n)
        return corner(East, North, NorthEast);
    return corner(West, North, NorthWest);
}

// True for the ring one block inside the region's edge: the 3 × 3 square around the column lies
// within the region, but the 5 × 5 one does not. For a path without neighbours the line runs at 4
// and 11.
bool onPathLine(const bool continues[8], int32_t i, int32_t j)
{
    for (int32_t a = -1; a <= 1; ++a)
        for (int32_t b = -1; b <= 1; ++b)
            if (!inPathRegion(continues, i + a, j + b))
                return false;
    for (int32_t a = -2; a <= 2; ++a)
        for (int32_t b = -2; b <= 2; ++b)
            if (!inPathRegion(continues, i + a, j + b))
                return true;
    return false;
}

} // namespace interior

namespace {

using namespace interior;

// The blended colours and heights of the dungeon rooms round one column.
struct DungeonBlend {
    Vector3f glow, floorColour, topColour;
    float floor = 0.0f, top = 0.0f;
};

// cell.kind is 0 where there is no room, and then the other fields are not filled. A room that
// does not glow keeps its wall colour in glow, with glows false.
struct NeighbourRoom {
    DungeonCell cell;
    CellKind kind = 0;
    int32_t floor = 0, top = 0;
    Vector3f wallColour, trimColour, glow;
    bool glows = false;
};

void addScaled(Vector3f& sum, const Vector3f& c, float w)
{
    sum.x += c.x * w;
    sum.y += c.y * w;
    sum.z += c.z * w;
}

Vector3f divided(const Vector3f& c, float w) { return {c.x / w, c.y / w, c.z / w}; }

// Works on a single cell. The plan and the floor and path fields hold only the current storey and
// are set again before its columns are built. World, zone, shell and context are held by reference
// and must outlive the builder.
class InteriorBuilder {
public:
    InteriorBuilder(const World& world, Zone& zone, const BuildingCell& shell,
                    const ZoneGenerationContext& context)
        : world(world), zone(zone), shell(shell), context(context),
          painter(&zone, 16 * shell.cx, 16 * shell.cy, 0, 16, 16, 0, false)
    {
        cell = cellFacts(world, zone, shell.cx, shell.cy);
        built = isBuiltCellKind(cell.kind, context.realmSeed);
    }

    // Storeys are built from the bottom up because a stair flight is cut into the storey below it.
    // The door side is chosen before them, since the flight's place depends on it. A cell without
    // storeys still gets its dungeon level.
    void build()
    {
        const int32_t first = cell.dungeon.kind != 0 ? -1 : 0;
        chooseDoorSide(zone, cell);
        for (int32_t s = first; s < cell.storeyCount || s < 0; ++s)
            buildStorey(s);
    }

private:
    void buildStorey(int32_t s)
    {
        // A missing storey is skipped before any draw is made for it.
        if (s >= 0 && !world.cellHasStorey(cell.cx, cell.cy, s))
            return;
        plan = planStorey(world, cell, s, context);
        // Must come before the columns, whose colours and heights at dungeon level are blended
        // from these rooms.
        if (plan.dungeonLevel())
            loadDungeonNeighbours();
        // The floor's path pattern belongs to the cell's storey: every
        // column lays it alike.
        pathPattern = hasPathPattern();
        if (pathPattern)
            pathContinues(pathNeighbours);
        planFloorScheme();
        moss = hasMoss();
        // The columns have to be finished before the steps below: filling a body later would close
        // whatever those steps had opened or placed.
        for (int32_t i = 0; i < 16; ++i)
            for (int32_t j = 0; j < 16; ++j) {
                platform::clock::yieldProcessor();
                buildColumn(i, j);
            }
        if (plan.dungeonLevel())
            fillDungeonRoom(world, painter, cell, plan);
        if (plan.stairKind == 2)
            buildStairwell(world, painter, cell, plan, context.dungeonKind);
        placeGate(world, zone, painter, cell, plan, context);
        if (!plan.dungeonLevel())
            openStoreyWalls(world, zone, painter, cell, plan, shell, context);
        // Cells beyond the zone's border get their blocks but no furniture, and they make none of
        // the furniture's draws.
        if (!cell.inZone)
            return;
        furnishRoom();
        buildRoomFixture(zone, painter, cell, plan, context.dungeonKind);
    }

    // Rooms deep down the entrance rows, shafts and gate rooms stay bare.
    void furnishRoom()
    {
        if (cell.floorOffset < -31)
            return;
        const int32_t feature = cell.dungeon.feature;
        // At dungeon level, shafts and features 2 to 5 stay empty. Above ground it is enough that
        // the kind has storeys.
        const bool furnished = plan.dungeonLevel()
            ? !cell.shaft && (feature < 2 || feature > 5)
            : cell.storeyHeight > 0;
        if (!furnished)
            return;
        Vector3f room = plan.colourA;
        if (plan.dungeonLevel())
            dungeonGlowColour(cell.dungeon.packed(), room);
        CellBuilder builder(zone, cell.cx, cell.cy, plan.storey, plan.colourA, plan.colourB, room);
        const int32_t T = plan.wallThickness;
        // The room starts inside the walls: thickness 2 gives a corner at 2 and a width of 12. The
        // 2 taken off the height puts the builder's top at the flat ceiling's block: for floor 0
        // and top 10 that is 8.
        builder.buildRoom(T, T, plan.floor, 16 - 2 * T, 16 - 2 * T, plan.top - plan.floor - 2);
        const PlaceKind place = plan.dungeonLevel() ? context.dungeonKind : context.regionPlace.kind;
        const int32_t plot = plan.dungeonLevel()
            ? 0
            : world.villagePlotKind(cell.cx, cell.cy, context.regionPlace.kind);
        zone.furnishBuilding(cell.cx, cell.cy, plan.floor, cell.kind, plan.storey,
                             static_cast<int32_t>(place), plot);
    }

    // Loads the 3 × 3 cells around this one, with the cell itself at [1][1].
    void loadDungeonNeighbours()
    {
        for (int32_t a = 0; a < 3; ++a)
            for (int32_t b = 0; b < 3; ++b) {
                NeighbourRoom& r = rooms[a][b];
                const int32_t nx = cell.cx + a - 1, ny = cell.cy + b - 1;
                r.cell = world.dungeonCellAt(nx, ny);
                if (r.cell.kind == 0)
                    continue;
                r.kind = world.cellKind(nx, ny);
                r.floor = world.dungeonFloorHeight(nx, ny);
                r.top = r.floor + World::dungeonCeilingHeight(r.cell.packed());
                const uint32_t packed = r.cell.packed();
                // Dungeon rooms under kinds 72 to 74 take the building's wall colour for both wall
                // and trim, so they match what stands above them.
                if (r.kind >= 72 && r.kind <= 74) {
                    r.wallColour = cellWallColour(r.kind, nx, ny, context.realmSeed,
                                                  context.realmFactionKind, context.placeBiome);
                    r.trimColour = r.wallColour;
                } else {
                    r.wallColour = dungeonWallColour(packed, context.dungeonKind);
                    r.trimColour = dungeonTrimColour(packed, context.dungeonKind);
                }
                r.glows = dungeonGlowColour(packed, r.glow);
                if (!r.glows)
                    r.glow = dungeonWallColour(packed, context.dungeonKind);
            }
    }

    // Each room whose square overlaps the 32-block square round the column
    // weighs in by the square of its share.
    DungeonBlend blendAt(int32_t i, int32_t j) const
    {
        // These are the overlaps of a 32-block window, centred on the column, with the cells
        // before, at and after this one. For i = 0 they are 15.5, 16 and 0.5. At a border the two
        // cells' weights simply change places, so colours and heights run on without a step.
        const float ox[3] = {15.5f - static_cast<float>(i), 16.0f, static_cast<float>(i) + 0.5f};
        const float oy[3] = {15.5f - static_cast<float>(j), 16.0f, static_cast<float>(j) + 0.5f};
        DungeonBlend b;
        float glowWeight = 0.0f, weight = 0.0f;
        for (int32_t a = 0; a < 3; ++a)
            for (int32_t c = 0; c < 3; ++c) {
                const NeighbourRoom& r = rooms[a][c];
                if (r.cell.kind == 0)
                    continue;
                const float share = ox[a] * oy[c] / 256.0f;
                const float w = share * share;
                // Rooms that do not glow count a hundredth here, so a glowing neighbour tints the
                // blend well beyond its own walls while a group of dull rooms still has a colour.
                const float gw = r.glows ? w : 0.01f * w;
                addScaled(b.glow, r.glow, gw);
                glowWeight += gw;
                addScaled(b.floorColour, r.wallColour, w);
                addScaled(b.topColour, r.trimColour, w);
                b.floor += static_cast<float>(r.floor) * w;
                b.top += static_cast<float>(r.top) * w;
                weight += w;
            }
        if (weight > 0.0001f) {
            b.floorColour = divided(b.floorColour, weight);
            b.topColour = divided(b.topColour, weight);
            b.floor /= weight;
            b.top /= weight;
            if (glowWeight > 0.0001f)
                b.glow = divided(b.glow, glowWeight);
            return b;
        }
        // With no room in reach there is nothing to divide by, so the cell's own colours and
        // planned heights are used.
        const uint32_t packed = cell.dungeon.packed();
        b.floorColour = dungeonWallColour(packed, context.dungeonKind);
        b.topColour = dungeonTrimColour(packed, context.dungeonKind);
        if (!dungeonGlowColour(packed, b.glow))
            b.glow = b.floorColour;
        b.floor = static_cast<float>(plan.floor);
        b.top = static_cast<float>(plan.top);
        return b;
    }

    // Leaves out the outermost column along each closed side. Only kinds with the furniture flag
    // are held to this; the others fill their whole square.
    bool insideClosedWalls(int32_t i, int32_t j) const
    {
        return (plan.open[West] || i >= 1) && (plan.open[East] || i <= 14)
            && (plan.open[South] || j >= 1) && (plan.open[North] || j <= 14);
    }

    // The solid body the room is carved from; returns the blended heights
    // the cave ceiling follows.
    void fillBody(int32_t i, int32_t j, float& blendFloor, float& blendTop)
    {
        blendFloor = static_cast<float>(plan.low);
        blendTop = static_cast<float>(plan.high);
        const int32_t m = plan.colourMode;
        if (plan.dungeonLevel()) {
            DungeonBlend b = blendAt(i, j);
            blendFloor = b.floor;
            blendTop = b.top;
            painter.setColours(b.glow, m, b.floor - 10.0f, b.floorColour, m, b.floor, b.topColour,
                               m, b.top, false);
            painter.fillBox(i, j, plan.low, 1, 1, plan.high - plan.low);
            return;
        }
        // Where the storey is not filled, the colour is still set, so that later painting does not
        // run on with the previous column's scheme.
        const bool fills = built
            && (!cellKindFurnitureFlag(cell.kind) || insideClosedWalls(i, j));
        if (!fills) {
            painter.setColour(plan.colourA, m);
            return;
        }
        const float F = static_cast<float>(plan.floor);
        painter.setColours(plan.colourA, m, F - 10.0f, plan.colourA, m, F, plan.colourA, m,
                           static_cast<float>(plan.top), false);
        // The mask keeps dry blocks that are already there from being overwritten. It has to be
        // cleared again, or the floor and air laid afterwards would be held back by it.
        painter.writeMask = BlockPainter::neverOverDry;
        painter.fillBox(i, j, plan.low, 1, 1, plan.top - plan.low);
        painter.writeMask = 0;
    }

    // False when the column keeps the shell's blocks untouched.
    bool applyOpenSides(int32_t i, int32_t j, int32_t& f, int32_t& c) const
    {
        const int32_t W = plan.openingWidth, T = plan.wallThickness;
        // The opening is centred on the side: a width of 10 covers columns 3 to 12.
        const int32_t zoneStart = (16 - W) / 2, zoneEnd = (16 + W) / 2;
        for (int32_t side = 0; side < 4; ++side) {
            if (!plan.open[side])
                continue;
            const int32_t d = side == West ? i : side == East ? 15 - i : side == South ? j : 15 - j;
            const int32_t along = side < 2 ? j : i;
            const bool inDoor = along >= zoneStart && along < zoneEnd;
            const int32_t fn = plan.neighbourFloor[side];
            // Ramps are limited to the opening and are left out where a pit or shaft is involved.
            // Between several open sides the lowest result wins.
            if (inDoor && fn < plan.floor && plan.pit == 0 && plan.neighbourPit[side] == 0
                && !cell.shaft)
                f = std::min(f, rampFloor(plan.floor, fn, d));
            if (d >= T)
                continue;
            // Beside the opening, a wall above a lower neighbour keeps the shell's blocks; kind 25
            // keeps them in either case.
            if (!inDoor && (fn < plan.floor || cell.kind == 25))
                return false;
            const int32_t hn = cellStoreyHeight(cell.neighbourKind[side]);
            // The passage may not rise above the neighbour's own ceiling. With a base of 0 and
            // storeys of 8, storey 1 caps it at 15.
            if (hn > 0)
                c = std::min(c, cell.neighbourBase[side] + (plan.storey + 1) * hn - 1);
        }
        return true;
    }

    // A straight flight along the wall opposite the door.
    bool stairStep(int32_t i, int32_t j, int32_t& step) const
    {
        // The flight belongs to the upper storey but starts at the floor of the one below. Storeys
        // of 10 use columns 3 to 12 and rise one block per column, from that floor to 9 above it.
        // It is five columns wide.
        if (plan.storey <= 0 || plan.stairKind != 1)
            return false;
        const int32_t h = cell.storeyHeight, c0 = (16 - h) / 2;
        const int32_t below = (plan.storey - 1) * h + cell.floorOffset + cell.base;
        int32_t along = -1;
        switch (cell.doorSide) {
        case doorEast: along = i <= 4 ? j : -1; break;
        case doorWest: along = i >= 11 ? j : -1; break;
        case doorNorth: along = j <= 4 ? i : -1; break;
        default: along = j >= 11 ? i : -1; break;
        }
        if (along < c0 || along >= 16 - c0)
            return false;
        step = below + (along - c0);
        return true;
    }

    // The floor's colour and mode belong to the storey: every column lays
    // them alike.
    void planFloorScheme()
    {
        if (plan.dungeonLevel())
            return;
        const CellKind k = cell.kind;
        floorIsVillage = isVillageBuildingKind(k);
        if (!floorIsVillage) {
            floorColour = cellTrimColour(k, cell.cx, cell.cy, context.realmSeed,
                                         context.realmFactionKind, context.placeBiome);
            return;
        }
        // Village buildings of category 8 floor with their wall colour in mode 1. The others use
        // the roof colour and alternate between modes 4 and 5 like a chessboard, where floorModulo
        // keeps negative cell sums right: -3 gives 1, so mode 5.
        if (cellKindCategory(k) == 8) {
            floorColour = plan.colourA;
            floorMode = 1;
            return;
        }
        floorColour = cellRoofColour(k, cell.cx, cell.cy, context.realmSeed,
                                     context.realmFactionKind, context.placeBiome);
        floorMode = 4 + floorModulo(cell.cx + cell.cy, 2);
    }

    // Has to run again for every carved column, because fillBody leaves its own scheme on the
    // painter. At dungeon level that blended scheme is wanted for the floor too, so nothing is
    // changed.
    void setFloorScheme()
    {
        if (plan.dungeonLevel())
            return;
        if (floorIsVillage)
            painter.setColour(floorColour, floorMode);
        else
            painter.setTwoColours(floorColour, 1, 0.0f, plan.colourA, 1, 10.0f, true);
    }

    // The answers are written into the array, in neighbour order. A neighbour continues the path
    // when its feature, or its castle content on the same storey, is also 7.
    bool pathContinues(bool continues[8]) const
    {
        for (int32_t n = 0; n < 8; ++n) {
            const int32_t nx = cell.cx + neighbourDx[n], ny = cell.cy + neighbourDy[n];
            continues[n] = plan.dungeonLevel()
                ? world.dungeonCellAt(nx, ny).feature == 7
                : world.castleCellContent(nx, ny, plan.storey) == 7;
        }
        return true;
    }

    bool hasPathPattern() const
    {
        if (plan.dungeonLevel())
            return cell.dungeon.feature == 7;
        return cell.kind == 45 && world.castleCellContent(cell.cx, cell.cy, plan.storey) == 7;
    }

    // f is the first height of air, so the floor block lies at f - 1. In a pit f is lowered for
    // the caller, which then cuts the air down to the pit's bottom; path and rug are skipped
    // there.
    void layFloor(int32_t i, int32_t j, int32_t& f, uint8_t flags, uint8_t light)
    {
        if (plan.pit > 0) {
            f = world.dungeonLevelOfBlock(cell.cx, cell.cy) - plan.pit;
            painter.paintBlock(i, j, f - 1, 6, flags | BlockFlag::notStandable, light);
            return;
        }
        const CellKind k = cell.kind;
        if (!plan.dungeonLevel() && (k == 75 || k == 80 || k == 85))
            return;
        // Storey 0 and the dungeon use type 6. Higher storeys have a type each: 24 for the first,
        // 25 for the second.
        const uint8_t type = static_cast<uint8_t>(plan.storey <= 0 ? 6 : 23 + plan.storey);
        painter.paintBlock(i, j, f - 1, type, flags, light);
        if (pathPattern && inPathRegion(pathNeighbours, i, j)) {
            const Vector3f colour = onPathLine(pathNeighbours, i, j) ? Vector3f{200.0f, 200.0f, 100.0f}
                                                                     : Vector3f{200.0f, 50.0f, 100.0f};
            painter.setBlock(i, j, f - 1, BlockPainter::packColour(colour, type, flags, light));
        }
        if (plan.rug && !plan.dungeonLevel())
            layRug(i, j, f, type, flags, light);
    }

    void layRug(int32_t i, int32_t j, int32_t f, uint8_t type, uint8_t flags, uint8_t light)
    {
        // Odd sizes work as well: a width of 9 gives columns 3 to 11. The ring in colourD lies one
        // block inside the edge, at 4 and 10 here, and the rest is colourC.
        const int32_t x0 = (16 - plan.rugWidth) / 2, x1 = (16 + plan.rugWidth) / 2 - 1;
        const int32_t y0 = (16 - plan.rugDepth) / 2, y1 = (16 + plan.rugDepth) / 2 - 1;
        if (i < x0 || i > x1 || j < y0 || j > y1)
            return;
        const bool insideRing = i > x0 && i < x1 && j > y0 && j < y1;
        const bool ring = insideRing && (i == x0 + 1 || i == x1 - 1 || j == y0 + 1 || j == y1 - 1);
        painter.setBlock(i, j, f - 1,
                         BlockPainter::packColour(ring ? plan.colourD : plan.colourC, type, flags,
                                                  light));
    }

    // t falls from 1 to 0 over the eight columns before a closed side, and its cubed complement
    // pulls the ceiling to the floor. Four columns away t is 0.5, so only an eighth of the drop
    // shows; at the edge the ceiling meets the floor.
    int32_t caveCeiling(int32_t i, int32_t j, float blendFloor, float blendTop) const
    {
        double t = 1.0;
        const double di = 0.125 * i, dj = 0.125 * j;
        const double ei = 0.125 * (15 - i), ej = 0.125 * (15 - j);
        if (!plan.open[West] && i < 8) t = std::min(t, di);
        if (!plan.open[East] && i >= 8) t = std::min(t, ei);
        if (!plan.open[South] && j < 8) t = std::min(t, dj);
        if (!plan.open[North] && j >= 8) t = std::min(t, ej);
        // A closed diagonal counts by the larger of the two distances, so the ceiling comes down
        // only near the corner itself and not along both open sides.
        if (!plan.open[SouthWest] && i < 8 && j < 8) t = std::min(t, std::max(di, dj));
        if (!plan.open[SouthEast] && i >= 8 && j < 8) t = std::min(t, std::max(ei, dj));
        if (!plan.open[NorthEast] && i >= 8 && j >= 8) t = std::min(t, std::max(ei, ej));
        if (!plan.open[NorthWest] && i < 8 && j >= 8) t = std::min(t, std::max(di, ej));
        const double u = 1.0 - t;
        const double tp = u * u * u;
        const int32_t x = 16 * cell.cx + i, y = 16 * cell.cy + j;
        // World coordinates keep the ceiling's bumps continuous from cell to cell. For noise
        // between -1 and 1 the roof lies 7 to 1 blocks below the blended top.
        const double n = simplexNoise2D(0.1 * x + 808348, 0.1 * y + 8553);
        return floorToInt32((1.0 - tp) * (blendTop - 3.0 * (n + 1.0) - 1.0) + tp * blendFloor);
    }

    bool hasMoss() const
    {
        if (plan.dungeonLevel())
            return cell.dungeon.style == 2 || context.dungeonKind == PlaceKind::Shrine
                || context.dungeonKind == PlaceKind::Grotto;
        return plan.storey == 0 && hasVariantFloor(cell.kind, context.realmSeed);
    }

    void buildColumn(int32_t i, int32_t j)
    {
        // Wall columns receive the body and nothing else. The open sides are asked only about the
        // remaining columns, and may end the work before anything is written.
        const bool wall = isWallColumn(plan, i, j);
        int32_t f = plan.floor, c = plan.top - 1;
        if (!wall && !applyOpenSides(i, j, f, c))
            return;
        float blendFloor = 0.0f, blendTop = 0.0f;
        const bool bodyFill = plan.dungeonLevel()
            || (built && (!cellKindFurnitureFlag(cell.kind) || insideClosedWalls(i, j)));
        fillBody(i, j, blendFloor, blendTop);
        if (!bodyFill) {
            blendFloor = static_cast<float>(plan.floor);
            blendTop = static_cast<float>(plan.top);
        }
        if (wall)
            return;
        int32_t step = 0;
        if (stairStep(i, j, step)) {
            f = step;
            // Supports the step from two blocks below its air; layFloor adds the block in between,
            // so the flight is two blocks thick.
            painter.paintBlock(i, j, f - 2, 6, BlockFlag::dry, 0);
        }
        const int32_t x = 16 * cell.cx + i, y = 16 * cell.cy + j;
        const float noise = simplexNoise2D(0.05 * x, 0.05 * y);
        // Noise 0 gives 63 and noise 1 gives 255. Below about -0.33 the value would be negative,
        // so it is held at 0 before the cast to a byte.
        const uint8_t light = static_cast<uint8_t>(
            truncateToInt32(std::max(0.0f, 127.5f * (1.5f * noise + 0.5f))));
        setFloorScheme();
        const uint8_t flags = plan.dungeonLevel() ? 34 : 2;
        layFloor(i, j, f, flags, light);
        // Replaces the flat ceiling altogether, including any lowering that applyOpenSides made.
        if (plan.caveCeiling)
            c = caveCeiling(i, j, blendFloor, blendTop);
        // Cuts the room out of the body. Moss and ceiling follow because this would otherwise
        // erase them.
        painter.setColumn(i, j, f, c - 1, Block(0, 0, 0, BlockType::empty, flags, light));
        if (moss && plan.pit == 0
            && simplexNoise2D(0.1 * x + 89834, 0.1 * y + 12233) > 0.25f)
            painter.setBlock(i, j, f,
                             BlockPainter::packColour(world.grassColour(x, y), BlockType::surface,
                                                      flags, light));
        // Storeys that are not built get no ceiling block.
        if (plan.dungeonLevel() || built)
            painter.paintBlock(i, j, c - 1, 6, BlockFlag::dry, light);
    }

    const World& world;
    Zone& zone;
    const BuildingCell& shell;
    const ZoneGenerationContext& context;
    BlockPainter painter;
    CellFacts cell;
    StoreyPlan plan;
    // pathNeighbours is refreshed only for storeys that have the pattern, so it may be read only
    // while pathPattern is true.
    bool pathPattern = false;
    bool pathNeighbours[8] = {};
    bool built = false;
    bool moss = false;
    bool floorIsVillage = false;
    Vector3f floorColour;
    int32_t floorMode = 1;
    // Filled only for the dungeon level; the storeys above do not read it.
    NeighbourRoom rooms[3][3];
};

} // namespace

// The builder lives only for this call, so its references stay valid. The result also depends on
// the state of the random generator on entry.
void buildCellInterior(const World& world, Zone& zone, const BuildingCell& shell,
                       const ZoneGenerationContext& context)
{
    InteriorBuilder builder(world, zone, shell, context);
    builder.build();
}

} // namespace zarn
