#pragma once
#include "image.h"
#include "map_view.h"

#include <ostream>
#include <vector>

namespace zarn {
class World;
class Zone;
}

namespace landscape_map {

// What a layer draw gets: the world, the rectangle, the picture to fill,
// the worker threads it may use and a stream for its printed key.
struct LayerContext {
    const zarn::World& world;
    const MapView& view;
    Image& image;
    int threads;
    std::ostream& key;
};

// One kind of picture. A new layer is a file of its own that defines its
// draw function, and one line in mapLayers().
struct MapLayer {
    const char* name;        // also the file name: NAME.png
    const char* description; // one line for --help
    int defaultScale;        // blocks per pixel when --scale is not given
    void (*draw)(LayerContext& context);
};

const std::vector<MapLayer>& mapLayers();
const MapLayer* findLayer(const char* name);

// The layers, each in its own file.
void drawBiomes(LayerContext& context);
void drawHeight(LayerContext& context);
void drawPlaces(LayerContext& context);
void drawSurface(LayerContext& context);
void drawCellKinds(LayerContext& context);
void drawDungeons(LayerContext& context);
void drawZoneTopDown(LayerContext& context);
void drawZoneSection(LayerContext& context);

// Squares for the zone's creatures and ground items on its picture from
// above, where each of its 64 columns takes size pixels.
void markZonePopulation(LayerContext& context, const zarn::Zone& zone, int32_t x0, int32_t y0,
                        int size);

} // namespace landscape_map
