#pragma once
#include <cstdint>

#include "worldgen/landscape/biome_kind.h"
#include "worldgen/landscape/grid_point.h"
#include "worldgen/places/place_kind.h"
#include "worldgen/places/place_sample.h"

// What the passes of one zone's generation share, computed once at its start.
namespace zarn {

class Land;
class World;
class Zone;

struct ZoneGenerationContext {
    int32_t regionX = 0, regionY = 0; // the group origin when grouped
    // The region's place; its distance and weight are refreshed per column.
    PlaceSample regionPlace;
    GridPoint placeCentre;
    // A Castle's special content (2 … 4) and the cell that holds it; 0 without.
    int32_t castleTargetContent = 0;
    GridPoint castleTargetCell;
    int32_t placeFloorLevel = 0; // Pyramid, Temple and Arena only
    PlaceKind dungeonKind = PlaceKind::None;
    GridPoint dungeonAnchor{INT32_MAX, INT32_MAX};
    int32_t realmSeed = 0;
    int32_t realmFactionKind = 0;
    BiomeKind placeBiome = BiomeKind::Plains;
    GridPoint placeBiomeCell; // the biome cell whose land the zone belongs to
    Land* land = nullptr;     // built for the whole generation, then released
};

ZoneGenerationContext makeZoneGenerationContext(const World& world, const Zone& zone);

// The column pass: every column's ground and landscape values.
void generateTerrainColumns(const World& world, Zone& zone, ZoneGenerationContext& context);
// The blocks of one column whose thirteen landscape values are already
// stored, given its base elevation and the place sample refreshed for it.
void writeTerrainColumn(const World& world, Zone& zone, int32_t x, int32_t y, float elevation,
                        const PlaceSample& place, const ZoneGenerationContext& context);

// One cell of the cell loop, (dx, dy) cells from the zone's first cell: the
// eagle seat, the gate on its reach, then its seeded structures, building or
// field, and its plant.
void generateCell(const World& world, Zone& zone, int32_t cx, int32_t cy, int32_t dx, int32_t dy,
                  const ZoneGenerationContext& context);
// The cell loop over the zone's cells and the two rings around them.
void runZoneCellLoop(const World& world, Zone& zone, const ZoneGenerationContext& context);

} // namespace zarn
