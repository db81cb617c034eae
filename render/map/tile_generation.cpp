/*
 * Builds one map tile from the world's landscape functions. A height pass samples the whole grid,
 * border included, for the lowest ground and the highest top, which fix the model's base and size
 * before any voxel is set. A column pass then colours each sample with the finished height grid at
 * hand, and both passes share one cache of cell kinds. Overhang darkening, the mesh and the lists
 * laid over the tile follow once the columns are complete.
 */
#include "core/math/floor_divide.h"
#include "platform/clock/processor_yield.h"
#include "render/map/tile_columns.h"
#include "render/map/world_map.h"
#include "render/models/sprite.h"
#include "render/models/sprite_manager.h"
#include "world/world.h"
#include "worldgen/cells/cell_kind_properties.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace zarn {

// The order matters: road feeds the three rivers, these feed the ridge, and humidity and heat feed
// the dryness. In a fresh chain a weight read too early would be 0 without any error.
void sampleChain(const World& world, int32_t x, int32_t y, LandscapeChain& c)
{
    world.sampleBiomes(x, y, c.biome);
    world.samplePlace(x, y, c.place);
    const PlaceKind kind = c.place.kind;
    const float weight = c.place.weight;
    c.elevation = c.biome.elevation(kind, weight);
    c.road = world.roadWeight(x, y, kind, weight);
    c.firelands = c.biome.firelandsWeight(kind, weight);
    c.mountains = c.biome.mountainsWeight();
    c.darkLands = c.biome.darkLandsWeight(kind, weight);
    c.wetlands = c.biome.wetlandsWeight();
    c.river = world.riverWeight(x, y, c.road, c.firelands, c.darkLands, c.wetlands, c.place);
    c.lava = world.lavaWeight(x, y, c.road, c.firelands, c.mountains, c.place);
    c.darkRiver = world.darkRiverWeight(x, y, c.road, c.darkLands, c.mountains, c.place);
    c.hot = c.biome.hotWeight();
    c.ridge = world.ridgeWeight(x, y, c.elevation, c.mountains, c.river, c.lava, c.darkRiver, c.road, c.place);
    c.humidity = c.biome.humidity();
    c.dryness = world.dryness(x, y, c.humidity, c.hot);
    c.temperature = c.biome.temperature(kind, weight);
    c.enchanted = world.enchantedWeight(c.biome, kind, weight);
}

// The place is sampled at the cell's own point, so the answer does not depend on which sample asks
// first. Whether the key was added decides the planning, not the value, as 0 is a valid kind and
// is kept like the others.
CellKind CellKindCache::plannedKind(int32_t cx, int32_t cy)
{
    auto [it, added] = kinds.try_emplace({cx, cy}, 0);
    if (added) {
        const GridPoint p = World::cellPoint(cx, cy);
        PlaceSample place;
        world.samplePlace(p.x, p.y, place);
        it->second = world.planCellKind(cx, cy, p, place);
    }
    return it->second;
}

namespace {

// Rows run along i: (-3, -3) is 0, (0, 0) is 69 and (18, 18) is 483. The same array goes to
// colourGroundColumn, which must index it alike.
constexpr int32_t gridIndex(int32_t i, int32_t j) { return (j + tileBorder) * tileGridSize + (i + tileBorder); }

// Blocks above the ground that the cells round a sample may build up to, so
// that the model is tall enough for them.
int32_t structureHeadroom(CellKindCache& cells, int32_t bx, int32_t by, int32_t radius)
{
    int32_t headroom = 2;
    const int32_t cx = floorDivide(bx, 16);
    const int32_t cy = floorDivide(by, 16);
    for (int32_t dx = -radius; dx <= radius; ++dx)
        for (int32_t dy = -radius; dy <= radius; ++dy) {
            const CellKind k = cells.plannedKind(cx + dx, cy + dy);
            // A cell counts only if its extent reaches the sample's cell on both axes: extent 1
            // counts one cell away, not two.
            if (k == 0 || cellKindExtent(k) < std::abs(dx) || cellKindExtent(k) < std::abs(dy))
                continue;
            int32_t value;
            if (k >= 1 && k <= 15 && k != 9) {
                const int32_t r = World::placeAreaRadius(cx + dx, cy + dy);
                // For an area radius of 20, kind 2 asks for 30 blocks and kind 8 for 60; the fixed
                // heights ignore the radius.
                value = k == 2 ? int32_t(float(r) * 1.5f)
                        : k == 8 ? 3 * r
                        : (k == 11 || k == 13) ? 40
                        : (k == 12 || k == 14) ? 80
                                               : r;
            } else {
                value = cellKindHeight(k);
                if (k == 43 || k == 47)
                    value += 16;
                else if (k == 52)
                    value += World::towerHeight(cx + dx, cy + dy);
                else if (k == 66)
                    value += 15;
                else if (k == 68)
                    value += 10;
                else if (k == 67)
                    value += 8;
            }
            headroom = std::max(headroom, value);
        }
    return headroom;
}

} // namespace

std::unique_ptr<MapTile> WorldMap::buildTile(const TileBatch& batch, int32_t x, int32_t y) const
{
    const World& w = *world;
    const int32_t E = batch.edge;
    const int32_t s = batch.spacing;
    auto tile = std::make_unique<MapTile>();
    tile->startTime = clock ? clock() : 0;
    tile->model.reset(w.spriteManager ? w.spriteManager->createSprite(true) : new Sprite(nullptr, true));
    Sprite& model = *tile->model;
    CellKindCache cells(w);

    // Height pass: every sample's ground, and how high the model must reach.
    std::vector<int32_t> heights(size_t(tileGridSize * tileGridSize));
    int32_t minGround = 0, maxTop = 0;
    bool first = true;
    for (int32_t i = -tileBorder; i < tileSamples + tileBorder; ++i) {
        platform::clock::yieldProcessor();
        for (int32_t j = -tileBorder; j < tileSamples + tileBorder; ++j) {
            const int32_t bx = x * E + i * s;
            const int32_t by = y * E + j * s;
            LandscapeChain c;
            sampleChain(w, bx, by, c);
            float e = w.composeHeight(bx, by, c.elevation, c.ridge, c.river, c.lava, c.darkRiver, c.dryness,
                                      c.road, c.place, World::rockStrata);
            // Here the ground follows the levelled elevation alone, without the ridge, lava and
            // dryness that went into the composed height.
            if (e > 0 && c.river > 0.5f)
                e = w.levelToPlace(c.elevation, c.place);
            // Rounds up to whole blocks: 12.3 gives 13, 12.0 stays 12. No ground is below 0, so
            // the truncating divisions by the spacing round down throughout.
            const int32_t g = e > 0 ? truncateToInt32(double(e + 0.999f)) : 0;
            int32_t headroom = structureHeadroom(cells, bx, by, batch.cellRadius);
            if (w.isTempleOrArenaPlace(c.place.kind)) {
                const int32_t centre = truncateToInt32(double(std::max(w.placeCentreElevation(c.place), 10.0f)));
                const GridPoint anchor = w.dungeonAnchorCell(floorDivide(bx, 1024), floorDivide(by, 1024),
                                                             c.place.kind, c.place.grouped != 0);
                // The terrace height is absolute, so the ground is taken off to make it headroom.
                // At e = 12.3 a terrace at 40 gives 28, which on the ground of 13 reaches 41,
                // enough to hold it.
                headroom = std::max(headroom, w.placeTerraceHeight(bx, by, c.place, anchor, e, centre) -
                                                  floorToInt32(double(e)));
            }
            const float h1 = w.composeHeight(bx, by, c.elevation, c.ridge, c.river, c.lava, c.darkRiver,
                                             c.dryness, c.road, c.place, World::skipPlaceVariant);
            const int32_t t = std::max(truncateToInt32(double(h1)), g) + headroom;
            // Without the flag minGround would keep its initial 0, as no ground is lower, and a
            // high tile would spend its layers on the depth below it.
            if (first || g < minGround)
                minGround = g;
            if (first || t > maxTop)
                maxTop = t;
            first = false;
            heights[size_t(gridIndex(i, j))] = g;
        }
    }

    // Each height is divided before subtracting, as in TileColumn::level. At spacing 8, a top of
    // 100 over a ground of 37 gives 12 - 4 + 8 = 16 layers, the 8 being spare.
    const int32_t sizeZ = std::min(maxTop / s - minGround / s + 8, 255);
    model.resize(tileGridSize, tileGridSize, sizeZ);
    // 0 up to level 2, 0.2 at level 3 and full from level 7 on.
    const float levelBlend = std::clamp(float(batch.level - 2) * 0.2f, 0.0f, 1.0f);

    // Column pass.
    for (int32_t i = -tileBorder; i < tileSamples + tileBorder; ++i) {
        platform::clock::yieldProcessor();
        for (int32_t j = -tileBorder; j < tileSamples + tileBorder; ++j) {
            TileColumn column(w, model, cells);
            column.i = i;
            column.j = j;
            column.bx = x * E + i * s;
            column.by = y * E + j * s;
            column.s = s;
            column.cellRadius = batch.cellRadius;
            column.minGround = minGround;
            column.ground = heights[size_t(gridIndex(i, j))];
            column.groundLevel = column.level(column.ground);
            const GridPoint land = w.biomeCellAt(column.bx, column.by);
            column.biome = w.biomeKind(land.x, land.y);
            // Border samples belong to the neighbouring tiles, which list them as their own.
            if (i >= 0 && i < tileSamples && j >= 0 && j < tileSamples) {
                // The steps come in opposite pairs, so where two lands meet, the samples on both
                // sides find each other and each is listed under its own land. The break keeps a
                // sample from being listed twice.
                const int32_t steps[6][2] = {{s, 0}, {0, s}, {s, s}, {-s, 0}, {0, -s}, {-s, -s}};
                for (const auto& step : steps)
                    if (!(w.biomeCellAt(column.bx + step[0], column.by + step[1]) == land)) {
                        tile->borders[{land.x, land.y}].push_back({column.bx, column.by, column.ground});
                        break;
                    }
            }
            // Structures stand on the coloured ground, and the shading comes last so that it can
            // take in both.
            colourGroundColumn(column, heights.data());
            addCellStructures(column);
            shadeColumn(column, levelBlend);
        }
    }
    // Needs whole columns, as it looks for gaps under filled runs, and must precede the mesh for
    // the darker voxels to show in it.
    darkenOverhangs(model);
    // A world without a device (headless tools and tests) keeps the grid
    // alone.
    if (w.spriteManager && w.spriteManager->getGraphics())
        model.buildMesh(tileBorder);
    // Must be the same quotient the columns subtract: a lowest ground of 37 at spacing 8 gives 4,
    // so layer 0 lies at 32 blocks.
    tile->baseLevel = minGround / s;

    if (s < 64) {
        const int32_t cells16 = E / 16;
        for (int32_t a = 0; a < cells16; ++a) {
            platform::clock::yieldProcessor();
            const int32_t cx = floorDivide(x * E, 16) + a;
            for (int32_t b = 0; b < cells16; ++b) {
                const int32_t cy = floorDivide(y * E, 16) + b;
                const uint32_t code = w.dungeonCellAt(cx, cy).packed();
                // Only the low byte tells whether a cell is there; a code with other bits set but
                // a zero kind is skipped.
                if (code & 0xFFu)
                    tile->dungeonCells.push_back({int32_t(code), cx * 16, cy * 16, w.dungeonFloorHeight(cx, cy)});
            }
        }
    }
    addTileMarkers(*tile, batch, x, y);
    return tile;
}

} // namespace zarn
