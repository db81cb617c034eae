#pragma once
#include <cstdint>

#include "core/math/vector.h"
#include "worldgen/landscape/biome_kind.h"
#include "worldgen/cells/cell_kind.h"

// The fixed properties of each cell kind that builders and the map consult,
// and the traits and colours drawn per realm from its seed, so that all the
// buildings of one realm share a palette. Colours are on the doubled scale of
// sampled blocks. All of it is pure.
namespace zarn {

int32_t cellKindCategory(CellKind k);
// Half the footprint in cells.
int32_t cellKindExtent(CellKind k);
// Structure height in blocks.
int32_t cellKindHeight(CellKind k);
// Height of one storey; 0: no interior.
int32_t cellStoreyHeight(CellKind k);
// Storeys that get rooms and furniture.
int32_t cellKindRoomStoreys(CellKind k);
bool isTempleCellKind(CellKind k);
bool isUndergroundCellKind(CellKind k);
bool isGroundLevelCellKind(CellKind k);
bool isDungeonEntranceCellKind(CellKind k);
bool cellKindFurnitureFlag(CellKind k);

// The seed argument is the realm seed of the zone's region.
bool isEnclosedCellKind(CellKind k, int32_t realmSeed);
bool isBuiltCellKind(CellKind k, int32_t realmSeed);
bool hasVariantFloor(CellKind k, int32_t realmSeed);
bool hasVariantWalls(CellKind k, int32_t realmSeed);
// 20 … 32, for kinds 69 and 70.
int32_t seededRadius(int32_t realmSeed);
bool dungeonCellsJoin(CellKind k1, CellKind k2);
// 0 … 6. The faction kind changes nothing here; callers pass it through.
int32_t buildingStyle(int32_t realmSeed, int32_t factionKind, BiomeKind biome);

quoral::Vector3f cellWallColour(CellKind k, int32_t cx, int32_t cy, int32_t realmSeed,
                                int32_t factionKind, BiomeKind biome);
quoral::Vector3f cellTrimColour(CellKind k, int32_t cx, int32_t cy, int32_t realmSeed,
                                int32_t factionKind, BiomeKind biome);
quoral::Vector3f cellAccentColour(CellKind k, int32_t cx, int32_t cy, int32_t realmSeed,
                                  int32_t factionKind, BiomeKind biome);
quoral::Vector3f cellRoofColour(CellKind k, int32_t cx, int32_t cy, int32_t realmSeed,
                                int32_t factionKind, BiomeKind biome);

} // namespace zarn
