#pragma once
#include <cstdint>

#include "worldgen/landscape/biome_sample.h"
#include "worldgen/landscape/grid_point.h"
#include "worldgen/places/place_kind.h"

// What a region's hashes decide, remembered per thread. Every column of a
// zone asks for the same few regions again and again (its own for the place,
// the 5 × 5 around it for the roads); these answers follow from the region's
// position alone, never from a world's seed, so one small table per thread
// serves every world and needs no lock.
namespace zarn {

class World;

struct RegionFacts {
    GridPoint centre;       // the place centre, the group's when grouped
    bool grouped = false;   // the region belongs to a 2 × 2 group
    bool roadWest = false;  // a road toward the west neighbour, decided here
    bool roadSouth = false; // and toward the south neighbour
};

// World::isRegionGrouped, World::placeCentre and the two road choices of
// region (rx, ry).
RegionFacts regionFacts(const World& world, int32_t rx, int32_t ry);

// World::placeKindOfRegion(rx, ry), decided once per region and thread.
PlaceKind regionPlaceKind(const World& world, int32_t rx, int32_t ry);

// The landscape at a place's centre, which every block of the place reads
// again (the level its ground is brought to, whether its moat holds lava):
// sampled once per centre and thread, from the position alone.
BiomeSample placeCentreBiomes(const World& world, GridPoint centre);
// The elevation of those biomes for a place of the kind, at full weight:
// asked for every column of the place, kept once per centre and thread.
float placeCentreElevation(const World& world, GridPoint centre, PlaceKind kind);
// World::biomeCellAt(centre.x, centre.y).
GridPoint placeCentreBiomeCell(const World& world, GridPoint centre);

} // namespace zarn
