#pragma once

#include "core/math/float_to_int.h"
#include "core/math/vector.h"
#include "render/map/map_tile.h"
#include "render/models/sprite.h"
#include "worldgen/cells/cell_kind.h"
#include "worldgen/landscape/biome_kind.h"
#include "worldgen/landscape/biome_sample.h"
#include "worldgen/places/place_sample.h"

#include <cstdint>
#include <map>
#include <utility>

// The working state of one tile task, shared by its height pass, its ground
// columns and its structures. Nothing here outlives the task.
namespace zarn {

class World;

// The landscape weights of one block, in the order the terrain needs them.
struct LandscapeChain {
    BiomeSample biome;
    PlaceSample place;
    float elevation = 0, road = 0, firelands = 0, mountains = 0, darkLands = 0, wetlands = 0;
    float river = 0, lava = 0, darkRiver = 0, hot = 0, ridge = 0, humidity = 0, dryness = 0;
    float temperature = 0, enchanted = 0;
};

void sampleChain(const World& world, int32_t x, int32_t y, LandscapeChain& out);

// Colour arithmetic, per component, in the order written.
inline quoral::Vector3f mixColour(const quoral::Vector3f& a, const quoral::Vector3f& b, float t)
{
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}
inline quoral::Vector3f scaleColour(const quoral::Vector3f& v, float s) { return {v.x * s, v.y * s, v.z * s}; }

// CellKinds of the cells a tile's samples look at: a pure function of the
// cell, asked many times by neighbouring samples, so each is planned once.
class CellKindCache {
public:
    explicit CellKindCache(const World& world) : world(world) {}
    CellKind plannedKind(int32_t cx, int32_t cy);

private:
    const World& world;
    std::map<std::pair<int32_t, int32_t>, CellKind> kinds;
};

// One sample column of a tile's model while it is coloured.
struct TileColumn {
    TileColumn(const World& w, Sprite& m, CellKindCache& c) : world(w), model(m), cells(c) {}

    const World& world;
    Sprite& model;
    CellKindCache& cells;
    int32_t i = 0, j = 0;   // sample indices, −3 … 18
    int32_t bx = 0, by = 0; // the sample's block
    int32_t s = 0;          // spacing
    int32_t cellRadius = 0;
    int32_t minGround = 0;
    int32_t ground = 0;
    int32_t groundLevel = 0;
    LandscapeChain chain;
    float surface = 0;
    float hW = 0, hE = 0, hS = 0, hN = 0; // neighbour heights, flags 0
    BiomeKind biome = BiomeKind::Plains;
    bool isWater = false;
    int32_t top = 0;
    quoral::Vector3f colour;

    // The model layer of a height in blocks: both divisions truncate.
    int32_t level(int32_t h) const { return h / s - minGround / s; }
    // The same of a float height, in float division, truncated.
    int32_t layer(float h) const { return truncateToInt32(double(h / float(s) - float(minGround) / float(s))); }
    void set(int32_t z, const quoral::Vector3f& c) { model.setVoxelFromFloat(i + 3, j + 3, z, c.x, c.y, c.z); }
    void fill(int32_t from, int32_t to, const quoral::Vector3f& c)
    {
        for (int32_t z = from; z <= to; ++z)
            set(z, c);
    }
    quoral::Vector3f terrainColour(int32_t height) const;
};

// Water or ground, the column's blocks, outcrops, place stone, ice and pits.
void colourGroundColumn(TileColumn& column, const int32_t* heightGrid);
// What the cells round the sample build: trees, towers, walls, roofs,
// platforms, pillars, stones, fields and rocks.
void addCellStructures(TileColumn& column);
// Haze by height and climate, blended in from level 3 on.
void shadeColumn(TileColumn& column, float levelBlend);
// Every voxel below the first gap under a filled run of a column, halved.
void darkenOverhangs(Sprite& model);

quoral::Vector3f mapTileShade(const quoral::Vector3f& colour, int32_t height, float low, float high,
                              float temperature, float humidity);

} // namespace zarn
