#pragma once
#include <cstdint>

#include "core/records/block.h"
#include "worldgen/cells/cell_kind.h"
#include "worldgen/landscape/grid_point.h"

// Small pure tests and geometry that zone generation and its passes share.
namespace zarn {

// Whether a castle-category door, and the door of the stair kinds 76 and 81,
// take the land's site code.
bool castleDoorFromLand(int32_t rx, int32_t ry);
bool stairsDoorFromLand(int32_t rx, int32_t ry);

// A field's side toward a neighbour of such a kind is open for a fence.
bool isPlainCellKind(CellKind kind);
bool cellKindHasStoreys(CellKind kind);
bool isPlaceSideCellKind(CellKind kind);
bool isDoorSideCellKind(CellKind kind);
// The kinds whose buildings get lights outside.
bool isVillageBuildingKind(CellKind kind);

bool isOpenBlock(const Block& block, bool allowKind15, bool checkObjects, bool strict);
bool isFilledBlock(const Block& block);
// Ground a creature may be spawned on.
bool isSpawnGround(const Block& block);

// True unless the square of half-size r round (x, y) reaches zone (zx, zy).
bool squareMissesZone(int32_t x, int32_t y, int32_t r, int32_t zx, int32_t zy);
// Where the fixed-point position projects onto the line a–b (not clamped).
float segmentParameter(GridPoint a, GridPoint b, int64_t px, int64_t py);
// Squared distance in blocks from the fixed-point position to segment a–b.
float segmentDistanceSquared(GridPoint a, GridPoint b, int64_t px, int64_t py);
// In 0 … b − 1 for b > 0.
int32_t positiveModulo(int32_t a, int32_t b);

} // namespace zarn
