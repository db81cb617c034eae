#pragma once
#include <cstdint>

#include "worldgen/cells/cell_kind.h"

// Fields and grave fields: fences on the open sides, then graves, or tilled
// soil with crops, their decorations and spawn positions. Every draw
// continues the cell's seeded sequence.
namespace zarn {

class World;
class Zone;
struct ZoneGenerationContext;

// The crop fields and the grave field.
inline constexpr bool isFieldCellKind(CellKind k) { return k >= 27 && k <= 34; }

void buildFieldCell(const World& world, Zone& zone, int32_t cx, int32_t cy, CellKind k,
                    const ZoneGenerationContext& context);

} // namespace zarn
