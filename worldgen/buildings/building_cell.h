#pragma once
#include <cstdint>
#include <vector>

#include "worldgen/cells/cell_kind.h"
#include "worldgen/painter/block_painter.h"
#include "worldgen/painter/painter_colours.h"

// A cell that carries a building or a dungeon room: its outer mass painted
// with the cell's own painter, and the values its interiors, corner posts,
// roof and extras read. Everything here comes from planned values and the
// cell's seeded draws alone, so a building straddling cells or zones comes
// out the same from every side; cells west of the zone differ only in the
// plain scheme and the missing height cap.
namespace zarn {

class World;
class Zone;
struct ZoneGenerationContext;

struct BuildingCell {
    using Colour = BlockPainter::Colour;

    int32_t cx = 0, cy = 0;
    CellKind kind = 0;
    bool westOfZone = false; // dx < 0 in the cell loop
    bool ownCell = false;    // one of the zone's own 4 × 4 cells
    bool hasStoreys = false;
    int32_t base = 0;   // B
    int32_t height = 0; // H
    BlockPainter painter{nullptr};
    Colour wall, trim;
    int32_t category = 0;
    int32_t style = -1; // building style for category 1, else −1
    bool overhangingRoof = false;
    int32_t inset = 1; // u: how far walls and roofs reach beyond the cell
    PainterColours wallScheme;
    PainterColours shadedScheme;
    bool flowerBoxes = false;
    uint32_t windowKind = 6;
    int32_t windowHeight = 2;
    int32_t signKind = -1;
    int32_t doorKind = 4;
    int32_t doorSize = 4;
    bool timberFramed = false;
};

// What a building pass needs of a neighbouring cell.
struct NeighbourBase {
    bool building = false; // a village building (continues the frame)
    int32_t base = 0;      // its base height with its planned kind
};

// One post of a timber frame: local column, bottom height and height.
struct TimberPost {
    int32_t x = 0, y = 0, bottom = 0, height = 0;
    friend bool operator==(const TimberPost&, const TimberPost&) = default;
};

// The neighbour offsets in the order the passes visit them.
inline constexpr int32_t westEastSouthNorth[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};

// The posts of a timber frame with base B and height H, given the west,
// east, south and north neighbours: a corner shared with a neighbouring
// house is posted once, by the house west or south of it, from the lower of
// the two bases.
std::vector<TimberPost> timberCornerPosts(int32_t B, int32_t H, const NeighbourBase neighbours[4]);

// Whether a cell shows corner posts after its interiors.
bool showsLateCornerPosts(CellKind k, int32_t category, int32_t style);

// The tool of a workshop plot's cell (plot kinds 7 to 9), 0 for none.
uint32_t workshopToolKind(int32_t plot, int32_t plotCellIndex);
// Draws the tool's spot and facing (three draws) whether or not the cell
// holds a tool, then places the tool if it does.
void addWorkshopTool(const World& world, Zone& zone, int32_t cx, int32_t cy, int32_t base, int32_t plot);

// Set-up: colours, body, door, window and sign kinds, timber frame and
// battlements. dx is the cell's column offset in the cell loop. The door of
// a few categories makes one draw.
BuildingCell paintBuildingShell(const World& world, Zone& zone, int32_t cx, int32_t cy, CellKind k,
                                int32_t dx, const ZoneGenerationContext& context);
// After the interiors: the posts at the four corners, for the kinds and
// styles that show them.
void postBuildingCorners(const World& world, BuildingCell& cell, const ZoneGenerationContext& context);
// Eaves, gables, roof blocks, ice on cold roofs and the old hut's chimney.
void roofBuilding(const World& world, BuildingCell& cell, const ZoneGenerationContext& context);
// Pedestals with treasure, statues, the altar's pillars and the tools of
// village workshops; draws in the order the objects are made.
void addBuildingExtras(const World& world, Zone& zone, BuildingCell& cell,
                       const ZoneGenerationContext& context);

} // namespace zarn
