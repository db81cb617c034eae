#include "worldgen/zone/zone_generation.h"

#include <algorithm>
#include <memory>

#include "core/random/crt_random.h"
#include "core/math/float_to_int.h"
#include "core/random/position_hash.h"
#include "lands/land.h"
#include "speech/realm_attributes.h"
#include "world/world.h"
#include "world/zone.h"
#include "worldgen/buildings/building_cell.h"
#include "worldgen/buildings/cell_structures.h"
#include "worldgen/buildings/field_cells.h"
#include "worldgen/cells/cell_kind_properties.h"
#include "worldgen/interiors/cell_interior.h"
#include "worldgen/plants/cell_plants.h"
#include "worldgen/population/zone_population.h"
#include "core/math/floor_divide.h"

// The order of a zone's generation passes and every point where the C
// library generator is reseeded. Each pass continues the sequence the one
// before left, so the number and order of draws is part of the world.
namespace zarn {

namespace {

// The castle cell that holds the castle's special content; a later hit
// replaces an earlier one.
void findCastleTarget(const World& world, ZoneGenerationContext& c)
{
    uint32_t key = static_cast<uint32_t>(c.regionX) + 57u * static_cast<uint32_t>(c.regionY);
    int32_t n = 15 + static_cast<int32_t>(hashValue(key + 49322u) & 3u);
    int32_t h = n / 2;
    int32_t Cx = floorDivide(c.placeCentre.x, 16), Cy = floorDivide(c.placeCentre.y, 16);
    for (int32_t x = Cx - h; x < Cx + h; ++x) {
        for (int32_t y = Cy - h; y < Cy + h; ++y) {
            CellKind k = world.cellKind(x, y);
            if (k < 45 || k > 47)
                continue;
            int32_t content = world.castleCellContent(x, y, 0);
            if (content >= 2 && content <= 4) {
                c.castleTargetContent = content;
                c.castleTargetCell = {x, y};
            }
        }
    }
}

// Seeds are formed unsigned: the rare negative hashes seed as large values.
uint32_t cellSeed(int32_t cx, int32_t cy)
{
    return hashAt(cx, cy) % 10000000u;
}

// The building passes of a cell with storeys or a dungeon room: the shell,
// the interiors it is carved into, then posts, roof and extras.
void buildCellBuilding(const World& world, Zone& zone, int32_t cx, int32_t cy, CellKind k, int32_t dx,
                       const ZoneGenerationContext& context)
{
    BuildingCell cell = paintBuildingShell(world, zone, cx, cy, k, dx, context);
    buildCellInterior(world, zone, cell, context);
    postBuildingCorners(world, cell, context);
    roofBuilding(world, cell, context);
    addBuildingExtras(world, zone, cell, context);
}

} // namespace

ZoneGenerationContext makeZoneGenerationContext(const World& world, const Zone& zone)
{
    ZoneGenerationContext c;
    int32_t rx = floorDivide(zone.zoneX * Zone::size, 1024);
    int32_t ry = floorDivide(zone.zoneY * Zone::size, 1024);
    bool grouped = world.isRegionGrouped(rx, ry);
    if (grouped) {
        rx = floorDivide(rx, 2) * 2;
        ry = floorDivide(ry, 2) * 2;
    }
    c.regionX = rx;
    c.regionY = ry;
    // The sample starts from a known state: a region without a place leaves
    // its radius and centre untouched, and the later passes still read them.
    c.placeCentre = world.placeCentre(rx, ry, grouped);
    c.regionPlace.grouped = grouped ? 1 : 0;
    c.regionPlace.centreX = c.placeCentre.x;
    c.regionPlace.centreY = c.placeCentre.y;
    world.regionPlace(rx, ry, c.regionPlace);
    if (c.regionPlace.kind != PlaceKind::None)
        c.placeCentre = {c.regionPlace.centreX, c.regionPlace.centreY};
    if (c.regionPlace.kind == PlaceKind::Castle)
        findCastleTarget(world, c);
    if (world.isTempleOrArenaPlace(c.regionPlace.kind)) {
        float level = std::max(10.0f, world.placeCentreElevation(c.regionPlace));
        c.placeFloorLevel = truncateToInt32(level);
    }
    c.dungeonKind = world.dungeonKind(rx, ry, c.regionPlace.kind, grouped);
    if (c.dungeonKind != PlaceKind::None)
        c.dungeonAnchor = world.dungeonAnchorCell(rx, ry, c.regionPlace.kind, grouped);
    c.realmSeed = world.realmSeed(rx, ry, grouped);
    c.realmFactionKind = realmFactionKind(c.realmSeed);
    c.placeBiomeCell = world.biomeCellAt(c.placeCentre.x, c.placeCentre.y);
    c.placeBiome = world.biomeKind(c.placeBiomeCell.x, c.placeBiomeCell.y);
    return c;
}

void generateCell(const World& world, Zone& zone, int32_t cx, int32_t cy, int32_t dx, int32_t dy,
                  const ZoneGenerationContext& context)
{
    DungeonCell dungeon = world.dungeonCellAt(cx, cy);
    bool hasRoom = dungeon.kind != 0;
    CellKind k = world.cellKind(cx, cy);
    if (k == 92 && dx >= 0 && dx <= 3 && dy >= 0 && dy <= 3)
        placeEagleSeat(world, zone, cx, cy);
    // A structure planned outside the zone reaches at most its extent in
    // cells into it.
    int32_t e = cellKindExtent(k);
    if ((dx < 0 && e < -dx) || (dx > 3 && e < dx - 3) || (dy < 0 && e < -dy) || (dy > 3 && e < dy - 3))
        return;
    // Special structures, buildings and fields follow the cell's seeding;
    // the interiors slot in between a building's shell and its roof. The
    // plant or rock of the cell comes last and seeds itself.
    if (k != 0 || hasRoom) {
        zarn::srand(cellSeed(cx, cy));
        buildCellStructure(world, zone, cx, cy, k, context);
        if (cellStoreyHeight(k) > 0 || hasRoom)
            buildCellBuilding(world, zone, cx, cy, k, dx, context);
        else if (isFieldCellKind(k))
            buildFieldCell(world, zone, cx, cy, k, context);
    }
    if (k != 0)
        growCellPlant(world, zone, cx, cy, k, context);
}

void runZoneCellLoop(const World& world, Zone& zone, const ZoneGenerationContext& context)
{
    for (int32_t dx = -2; dx <= 5; ++dx)
        for (int32_t dy = -2; dy <= 5; ++dy)
            generateCell(world, zone, 4 * zone.zoneX + dx, 4 * zone.zoneY + dy, dx, dy, context);
}

void Zone::generate()
{
    ZoneGenerationContext context = makeZoneGenerationContext(*world, *this);
    auto land = std::make_unique<Land>(world, context.placeBiomeCell.x, context.placeBiomeCell.y);
    context.land = land.get();
    generateTerrainColumns(*world, *this, context);
    runZoneCellLoop(*world, *this, context);
    // Street lights, spawn positions, treasures, the surface decoration, the
    // land's population and every cell's creatures and items.
    runZonePopulationPass(*world, *this, context);
    generatedObjects = objects;
    generatedGroundItems = groundItems;
    // The generated copy keeps the items as they were placed.
    tagGroundItemLands(*world, *this);
    rebuildObjectIndex();
    markObjectBlocks();
    // The columns grew a block at a time; what they hold now is kept as
    // long as the zone is.
    for (Field& column : fields)
        column.blocks.shrink_to_fit();
    context.land = nullptr;
    land.reset();
}

} // namespace zarn
