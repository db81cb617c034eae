#pragma once
#include <cstdint>

#include "core/math/world_position.h"

// The last stage of a zone's generation, after the terrain and every cell's
// structures and plants: street lights, the spawn positions, treasures and
// inscriptions, the surface decoration, the land's population, the creatures
// and items of every cell, the stronger creatures of marked lands. Random
// draws continue the zone's sequence and reseed at fixed points per cell.
namespace zarn {

class Land;
class World;
class Zone;
struct ZoneGenerationContext;

void runZonePopulationPass(World& world, Zone& zone, const ZoneGenerationContext& context);

// The steps, in the order the pass runs them.
void placeStreetLights(const World& world, Zone& zone, const ZoneGenerationContext& context);
// Registers the spots of every second column (one draw each for x and y),
// then copies them into the remaining positions.
void registerSpawnPositions(const World& world, Zone& zone);
void placeCellTreasures(const World& world, Zone& zone, const ZoneGenerationContext& context);
void populateCells(World& world, Zone& zone, const ZoneGenerationContext& context);
// With the land's flag word set, some creatures become stronger.
void strengthenMarkedLandCreatures(Zone& zone, const Land& land);
// Items of kinds that belong to a land get the land of their position.
void tagGroundItemLands(const World& world, Zone& zone);

// A position at the middle of block (x, y) and the bottom of block z.
WorldPosition blockSpot(int32_t x, int32_t y, int32_t z);

} // namespace zarn
