/*
 * Computes the landscape values of one block in a single pass, each step feeding later ones. The
 * biome and place samples must be filled first, because everything after reads them. Road,
 * firelands and dark lands come before the rivers and lava, these before the ridge, and the height
 * last.
 */
#include "worldgen/landscape/landscape_weights.h"

#include "world/world.h"

namespace zarn {

LandscapeWeights landscapeWeightsAt(const World& world, int32_t x, int32_t y)
{
    LandscapeWeights v;
    const BiomeSample& S = v.biomes;
    PlaceSample& P = v.place;
    world.sampleBiomes(x, y, v.biomes);
    world.samplePlace(x, y, P);
    v.darkLands = S.darkLandsWeight(P.kind, P.weight);
    v.temperature = S.temperature(P.kind, P.weight);
    v.humidity = S.humidity();
    v.mountains = S.mountainsWeight();
    v.firelands = S.firelandsWeight(P.kind, P.weight);
    v.enchanted = world.enchantedWeight(S, P.kind, P.weight);
    // Elevation and dryness are only inputs to later steps and are not kept in the result.
    const float elevation = S.elevation(P.kind, P.weight);
    v.road = world.roadWeight(x, y, P.kind, P.weight);
    v.river = world.riverWeight(x, y, v.road, v.firelands, v.darkLands, S.wetlandsWeight(), P);
    v.lava = world.lavaWeight(x, y, v.road, v.firelands, v.mountains, P);
    v.darkRiver = world.darkRiverWeight(x, y, v.road, v.darkLands, v.mountains, P);
    v.ridge = world.ridgeWeight(x, y, elevation, v.mountains, v.river, v.lava, v.darkRiver, v.road, P);
    const float dry = world.dryness(x, y, v.humidity, S.hotWeight());
    v.height = world.composeHeight(x, y, elevation, v.ridge, v.river, v.lava, v.darkRiver, dry,
                                   v.road, P, 0);
    return v;
}

} // namespace zarn
