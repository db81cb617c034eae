#pragma once
#include <cstdint>
#include <vector>

#include "worldgen/cells/cell_kind.h"

// Landmarks a cell plan places whole, built straight with a painter or a
// landform fill before the building passes of the same cell: the hall's
// plateau, the pillared rings, the tower, the mana pump and its pipes, the
// arena gate with its keeper, the eagle seat and a castle gate's activator
// count. Their draws continue the cell's seeded sequence.
namespace zarn {

class World;
class Zone;
struct ZoneGenerationContext;

// The eagle seat of a village centre. It draws before its cell is seeded, so
// it continues whatever sequence the cells before it left.
void placeEagleSeat(const World& world, Zone& zone, int32_t cx, int32_t cy);

// The landmark of cell (cx, cy) of kind k, if its kind has one.
void buildCellStructure(const World& world, Zone& zone, int32_t cx, int32_t cy, CellKind k,
                        const ZoneGenerationContext& context);

// A pipe cell runs along x only where a neighbour along x is a pipe too.
bool manaPipeRunsAlongX(CellKind west, CellKind east);

// The tower's storeyed body and roof (kind 52).
void buildTower(const World& world, Zone& zone, int32_t cx, int32_t cy,
                const ZoneGenerationContext& context);
// Local offsets of the crenel openings along each of an enclosed tower's two
// crossing rows.
std::vector<int32_t> towerCrenelOffsets(int32_t radius);

} // namespace zarn
