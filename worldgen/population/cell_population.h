#pragma once
#include <cstdint>

#include "worldgen/cells/cell_kind.h"

// The steps of one cell's population, each continuing the draws of the one
// before under the cell's seed.
namespace zarn {

class World;
class Zone;
struct ZoneGenerationContext;

void spawnVillageResidents(const World& world, Zone& zone, const ZoneGenerationContext& context,
                           int32_t cx, int32_t cy, CellKind c);
// Harlov, Minnet and Tobrek of the first house.
void spawnNamedCharacters(Zone& zone, int32_t cx, int32_t cy);
void populateCell(World& world, Zone& zone, const ZoneGenerationContext& context, int32_t cx,
                  int32_t cy);

} // namespace zarn
