#pragma once
#include <cstdint>

#include "core/math/vector.h"
#include "core/records/block.h"
#include "worldgen/cells/cell_kind.h"
#include "worldgen/cells/dungeon_layout.h"
#include "worldgen/painter/block_painter.h"
#include "worldgen/places/place_kind.h"

// The interior of a built cell: its storeys hollowed into rooms with
// floors, ceilings, ramps, stairs and rugs, and the dungeon room under it
// carved as an extra level, then the stairwells, gates and fixtures of each
// level. Runs inside the cell loop after the cell's seeding; the draws of
// every level follow one another in a fixed order.
namespace zarn {

class World;
class Zone;
struct BuildingCell;
struct ZoneGenerationContext;

// The shell gives the door, window and sign kinds and the shaded scheme
// its storeys' outer walls are opened with.
void buildCellInterior(const World& world, Zone& zone, const BuildingCell& shell,
                       const ZoneGenerationContext& context);

namespace interior {

// Neighbour order: W, E, S, N, SW, SE, NE, NW.
inline constexpr int32_t neighbourDx[8] = {-1, 1, 0, 0, -1, 1, 1, -1};
inline constexpr int32_t neighbourDy[8] = {0, 0, -1, 1, -1, -1, 1, 1};
enum Side { West = 0, East = 1, South = 2, North = 3, SouthWest = 4, SouthEast = 5,
            NorthEast = 6, NorthWest = 7 };

// Door-side codes.
inline constexpr int32_t doorWest = 1, doorEast = 2, doorSouth = 4, doorNorth = 8;

struct CellFacts {
    int32_t cx = 0, cy = 0;
    CellKind kind = 0;
    int32_t base = 0;        // B
    int32_t storeyHeight = 0; // h
    int32_t storeyCount = 0;
    int32_t floorOffset = 0;
    DungeonCell dungeon;
    int32_t dungeonFloor = 0;   // Fd
    int32_t dungeonCeiling = 0; // Cd
    bool shaft = false;
    int32_t doorSide = doorWest;
    CellKind neighbourKind[8] = {};
    int32_t neighbourBase[8] = {};
    bool inZone = false;
};

struct StoreyPlan {
    int32_t storey = 0; // −1: the dungeon level
    int32_t stairKind = 0;
    int32_t floor = 0; // F
    int32_t top = 0;
    int32_t pit = 0; // e
    quoral::Vector3f colourA, colourB, colourC, colourD;
    bool rug = false;
    int32_t rugWidth = 0, rugDepth = 0;
    int32_t colourMode = 1;
    bool open[8] = {};
    int32_t neighbourFloor[8] = {};
    int32_t neighbourTop[8] = {};
    int32_t neighbourPit[8] = {};
    int32_t low = 0, high = 0;
    int32_t openingWidth = 16; // W
    int32_t wallThickness = 2; // T
    bool caveCeiling = false;
    int32_t content = 0; // special content of the room

    bool dungeonLevel() const { return storey < 0; }
};

// The draws that open a storey: six colour draws, the rug's chance where
// it may lie, then its two sizes.
void drawStoreyColours(StoreyPlan& plan, bool rugAllowed);
// Floor height at distance d from the edge of an open side whose neighbour
// floor is fn, inside the opening; floor when no ramp reaches there.
int32_t rampFloor(int32_t floor, int32_t fn, int32_t d);
// Opening width and wall thickness of a building storey.
void storeyOpenings(CellKind k, int32_t& width, int32_t& thickness);
// Whether column (i, j) is part of the cell's walls.
bool isWallColumn(const StoreyPlan& plan, int32_t i, int32_t j);
// Whether column (i, j), possibly beyond the cell, lies in the path
// pattern; continues[side] says which neighbours carry it on.
bool inPathRegion(const bool continues[8], int32_t i, int32_t j);
// The path's border line runs where the nearest column outside the
// region lies exactly two columns away.
bool onPathLine(const bool continues[8], int32_t i, int32_t j);
// Corner of step t of a well whose step count is n.
quoral::Vector2i stairwellStep(int32_t t, int32_t n, int32_t cx, int32_t cy, int32_t q,
                               int32_t a);

// The steps that follow the columns (stairwells, special rooms and gates).
void fillDungeonRoom(const World& world, BlockPainter& painter, const CellFacts& cell,
                     const StoreyPlan& plan);
void buildStairwell(const World& world, BlockPainter& painter, const CellFacts& cell,
                    const StoreyPlan& plan, PlaceKind dungeonKind);
void placeGate(const World& world, Zone& zone, BlockPainter& painter, const CellFacts& cell,
               const StoreyPlan& plan, const ZoneGenerationContext& context);
void buildRoomFixture(Zone& zone, BlockPainter& painter, const CellFacts& cell,
                      const StoreyPlan& plan, PlaceKind dungeonKind);
// Activators the gate of a castle needs: one per furnished castle storey
// of the region group whose special content is 13.
int32_t castleActivatorCount(const World& world, int32_t regionX, int32_t regionY);

} // namespace interior

} // namespace zarn
