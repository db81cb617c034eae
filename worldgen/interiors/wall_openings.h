#pragma once
#include <cstdint>

#include "worldgen/cells/cell_kind.h"
#include "worldgen/interiors/cell_interior.h"

// The outer walls of one carved storey: doors with their ramps, lamps and
// shop signs, windows with flower boxes, posts of a timber frame, the
// barrels, crates and climbing plants along the ground storey's walls, and
// the lantern under the storey's ceiling. Only walls facing a cell without
// storeys are opened; a wall shared with another building stays whole.
namespace zarn {

struct BuildingCell;
struct ZoneGenerationContext;

namespace interior {

// Doors and windows pierce the walls of these kinds.
bool isWindowedCellKind(CellKind k);
// Where opening k of the n on a wall is centred, in blocks from the wall's
// start: n = 1 gives 8; n = 2 gives 4 and 12; n = 3 gives 2, 7 and 12.
int32_t openingCentre(int32_t n, int32_t k);

// Storeys 0 and up of any cell of the generation window: writes outside the
// zone, and objects or decorations that fall outside it, are dropped. Draws
// per handled side the opening count, the outside spots (ground storey),
// one draw per flower box; then the ceiling lantern's draw for a lit cell of
// the zone.
void openStoreyWalls(const World& world, Zone& zone, BlockPainter& painter, const CellFacts& cell,
                     const StoreyPlan& plan, const BuildingCell& shell,
                     const ZoneGenerationContext& context);

} // namespace interior

} // namespace zarn
