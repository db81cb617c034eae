#pragma once
#include <cstdint>

#include "worldgen/cells/cell_kind.h"

namespace zarn {

class World;
class Zone;
struct ZoneGenerationContext;

// The plant, rock or marked spot the cell plan put into cell (cx, cy) of
// kind k, grown into the zone being generated. Reseeds the generator for the
// cell first, and only when the plant's footprint reaches the zone: a cell
// whose plant misses the zone draws nothing.
void growCellPlant(const World& world, Zone& zone, int32_t cx, int32_t cy, CellKind k,
                   const ZoneGenerationContext& context);

} // namespace zarn
