/*
 * Keeps the one table of layers that the help text, the option check and the drawing loop share.
 * Its order is the order in which layers are listed and drawn.
 */
#include "map_layer.h"

#include <cstring>

namespace landscape_map {

// Built on the first call and kept until the program ends, so pointers into it stay valid.
const std::vector<MapLayer>& mapLayers()
{
    static const std::vector<MapLayer> layers = {
        {"biomes", "biome kind of every block, a colour per kind, feature points in black", 64,
         drawBiomes},
        {"height", "terrain height, coloured by height and shaded from the north-west", 4,
         drawHeight},
        {"places", "special places by kind over a grey relief, centres marked", 8, drawPlaces},
        {"surface", "colour of the surface block, as stored, with water half tinted", 2,
         drawSurface},
        {"cells", "planned kind of every 16-block cell, a colour per kind", 4, drawCellKinds},
        {"dungeons", "dungeon rooms, corridors and doors under grouped places", 4, drawDungeons},
        {"zone", "the generated zone at the centre, from above, with its decorations, objects, creatures and ground items marked", 1, drawZoneTopDown},
        {"section", "the generated zone at the centre, cut along the centre's row", 1,
         drawZoneSection},
    };
    return layers;
}

// Compares whole names, case included; returns null for an unknown name, which parseOptions()
// reports as a mistake.
const MapLayer* findLayer(const char* name)
{
    for (const MapLayer& layer : mapLayers())
        if (std::strcmp(layer.name, name) == 0)
            return &layer;
    return nullptr;
}

} // namespace landscape_map
