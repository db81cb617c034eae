/*
 * Adds objects and a few last blocks to a building cell, choosing them by cell kind and village
 * plot. The raised boxes use the cell's own painter, while the altar's pillars get a new one.
 * Statues and treasure are made only when ownCell is set, so a zone that merely overlaps the
 * building does not add them. Random values come from the shared rand() sequence, so adding,
 * dropping or moving a draw changes whatever is drawn after it.
 */
#include "core/random/crt_random.h"
#include "core/random/position_hash.h"
#include "world/world.h"
#include "world/zone.h"
#include "worldgen/buildings/building_cell.h"
#include "worldgen/zone/zone_generation.h"

// Landmark extras of a finished building: the goddess statue of the start
// shrine, treasure on pedestals, the altar's pillars, the bird statue and the
// tools of village workshops.
namespace zarn {

namespace {

constexpr int64_t unit = fixedOne;

WorldPosition blockPosition(int32_t x, int32_t y, int32_t z)
{
    return WorldPosition{int64_t{x} * unit, int64_t{y} * unit, int64_t{z} * unit};
}

void addStatue(Zone& zone, const BuildingCell& cell, uint32_t kind, int32_t z)
{
    ZoneObject statue;
    statue.kind = kind;
    statue.position = blockPosition(16 * cell.cx + 8, 16 * cell.cy + 8, z);
    statue.orientation = static_cast<uint8_t>(zarn::rand() & 3);
    zone.addObject(statue);
}

// Uses three draws, for angle, subtype and rarity, in that order. The modifier is hashed from the
// cell's column and row instead, so it takes no draw and is the same each time this cell is built.
void addPedestalTreasure(Zone& zone, const BuildingCell& cell)
{
    GroundItem treasure;
    treasure.angle = static_cast<float>(zarn::rand()) * 360.0f / 32767.0f;
    treasure.item.type = 30;
    treasure.item.subtype = zarn::rand() & 1;
    // The low bit of the draw plus 3 gives rarity 3 or 4.
    treasure.item.rarity = static_cast<uint8_t>((zarn::rand() & 1) + 3);
    const uint32_t cy = static_cast<uint32_t>(cell.cy) + 983049823u;
    treasure.item.modifier = static_cast<int32_t>(
        hashValue(static_cast<uint32_t>(cell.cx) + 8883u + 57u * cy));
    // The box under it is two blocks high from base, so base + 2 is the first level above it.
    treasure.position = blockPosition(16 * cell.cx + 8, 16 * cell.cy + 8, cell.base + 2);
    treasure.groundFlag |= 2;
    zone.groundItems.push_back(treasure);
}

void paintAltarPillars(Zone& zone, const BuildingCell& cell)
{
    BlockPainter p(&zone, 16 * cell.cx, 16 * cell.cy, 0, 16, 16, 0, false);
    p.setTwoColours(cell.wall, 1, 0.0f, cell.wall, 1, 20.0f, true);
    static constexpr int32_t corners[4][2] = {{0, 0}, {15, 0}, {15, 15}, {0, 15}};
    for (const auto& c : corners)
        p.plainPillar(c[0], c[1], cell.base, 1, 10, true);
}

} // namespace

uint32_t workshopToolKind(int32_t plot, int32_t index)
{
    if (plot == 7)
        return index == 1 ? 98 : index == 2 ? 99 : index == 3 ? 104 : 0;
    if (plot == 8)
        return index == 1 ? 102 : index == 2 ? 103 : 0;
    if (plot == 9)
        return index == 1 ? 101 : index == 2 ? 100 : 0;
    return 0;
}

void addWorkshopTool(const World& world, Zone& zone, int32_t cx, int32_t cy, int32_t base, int32_t plot)
{
    const int32_t index = world.plotCellIndex(cx, cy);
    // The y draw comes before the x draw; swapping the lines would move tools. Adding 0 to 7 to 4
    // keeps the spot in blocks 4 to 11 of the cell, and half a unit centres it in its block.
    const int64_t y = int64_t{16 * cy + 4 + (zarn::rand() & 7)} * unit + unit / 2;
    const int64_t x = int64_t{16 * cx + 4 + (zarn::rand() & 7)} * unit + unit / 2;
    const uint8_t orientation = static_cast<uint8_t>(zarn::rand() & 3);
    const uint32_t kind = workshopToolKind(plot, index);
    if (kind == 0)
        return;
    ZoneObject tool;
    tool.kind = kind;
    tool.position = WorldPosition{x, y, int64_t{base} * unit};
    tool.orientation = orientation;
    zone.placeObjectOnGround(tool, true);
    zone.addObject(tool);
}

void addBuildingExtras(const World& world, Zone& zone, BuildingCell& cell,
                       const ZoneGenerationContext& context)
{
    const CellKind k = cell.kind;
    BlockPainter& p = cell.painter;
    p.setTwoColours(cell.trim, 1, 0.0f, cell.wall, 1, 10.0f, true);
    if (k == 53 && cell.ownCell) {
        p.fillBox(4, 4, cell.base, 8, 8, 2);
        addStatue(zone, cell, 0, cell.base + 2);
    }
    if ((k == 14 || k == 16 || k == 60) && cell.ownCell) {
        p.fillBox(4, 4, cell.base, 8, 8, 2);
        addPedestalTreasure(zone, cell);
    }
    if (k == 57)
        paintAltarPillars(zone, cell);
    if (k == 51 && cell.ownCell)
        addStatue(zone, cell, 1, cell.base);
    const int32_t plot = world.villagePlotKind(cell.cx, cell.cy, context.regionPlace.kind);
    if (plot >= 7 && plot <= 9)
        addWorkshopTool(world, zone, cell.cx, cell.cy, cell.base, plot);
}

} // namespace zarn
