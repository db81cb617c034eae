#pragma once
#include "worldgen/landscape/biome_kind.h"
#include "worldgen/places/place_kind.h"

#include <cstdint>
#include <initializer_list>

namespace zarn {

// The 3 × 3 biome cells around one (warped) block with their squared
// distances, filled by World::sampleBiomes. Build one per column and ask it
// for every weight there rather than sampling again.
struct BiomeSample {
    // Index i·3 + j holds cell (cx0 − 1 + i, cy0 − 1 + j).
    BiomeKind kinds[9] = {};
    float distances[9] = {}; // squared blocks to each cell's feature point
    int32_t x = 0;           // the sampled block, unwarped
    int32_t y = 0;
    float nearestDistance = -1.0f; // −1 until a cell has been seen
    BiomeKind nearestKind = BiomeKind::Plains;

    // Blending weights 0 … 1: 1 where the nearest cell belongs to the family.
    float mountainsWeight() const;
    float wetlandsWeight() const;
    float snowWeight() const;
    float hotWeight() const;
    float forestWeight() const;
    float firelandsWeight(PlaceKind placeKind, float placeWeight) const;
    float darkLandsWeight(PlaceKind placeKind, float placeWeight) const;

    // Climate, 0 … 1.
    float temperature(PlaceKind placeKind, float placeWeight) const;
    float humidity() const;

    // Height of the land in blocks before roads, rivers, ridges and places
    // other than the lift of a place's inner half shape it.
    float elevation(PlaceKind placeKind, float placeWeight) const;

    // The weight of a family of kinds; k sets how fast it falls off with the
    // family's extra squared distance beyond the nearest cell.
    float familyWeight(std::initializer_list<BiomeKind> family, float k) const;

    // Smallest squared distance to a cell of the kind; false when none of
    // the nine is of it.
    bool nearestOfKind(BiomeKind kind, float& distance) const;
};

} // namespace zarn
