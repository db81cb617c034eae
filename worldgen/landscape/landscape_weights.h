#pragma once
#include <cstdint>

#include "worldgen/landscape/biome_sample.h"
#include "worldgen/places/place_sample.h"

// The landscape values at one block that the population asks about: the
// climate of its biome sample and the weights of the terrain-height chain,
// computed along that chain once.
namespace zarn {

class World;

struct LandscapeWeights {
    BiomeSample biomes;
    PlaceSample place;
    float temperature = 0, humidity = 0, darkLands = 0, mountains = 0, firelands = 0;
    float enchanted = 0, road = 0, river = 0, lava = 0, darkRiver = 0, ridge = 0;
    float height = 0; // the terrain height with no flags
};

LandscapeWeights landscapeWeightsAt(const World& world, int32_t x, int32_t y);

} // namespace zarn
