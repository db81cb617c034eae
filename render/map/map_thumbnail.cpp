/*
 * Joins the voxel models of a square of map tiles round a position into one new sprite. The first
 * pass gathers the tiles and finds the height range they share, since the picture must be sized
 * before any voxel is set. The second lifts each tile by its own base level and copies its samples
 * without their border.
 */
#include "core/math/floor_divide.h"
#include "render/map/world_map.h"
#include "render/models/sprite.h"
#include "render/models/sprite_manager.h"
#include "world/world.h"

#include <algorithm>
#include <climits>

namespace zarn {

std::unique_ptr<Sprite> WorldMap::thumbnail(const WorldPosition& centre, int32_t level)
{
    if (level < 0 || level >= levelCount)
        return nullptr;
    const int32_t edge = levels[size_t(level)].edge;
    const int32_t firstX = floorDivide(int32_t(centre.x / fixedOne), edge) - thumbnailTiles / 2;
    const int32_t firstY = floorDivide(int32_t(centre.y / fixedOne), edge) - thumbnailTiles / 2;

    // Held here, so that pruning cannot free a tile while it is copied.
    std::vector<std::shared_ptr<const MapTile>> square;
    int32_t lowest = INT_MAX, highest = INT_MIN;
    for (int32_t j = 0; j < thumbnailTiles; ++j)
        for (int32_t i = 0; i < thumbnailTiles; ++i) {
            std::shared_ptr<const MapTile> tile = tileAt({firstX + i, firstY + j, level});
            // A tile that is absent or has no voxel grid still takes a slot, as null, because the
            // copy below works out a tile's place from its index alone.
            if (tile && (!tile->model || !tile->model->hasGrid()))
                tile.reset();
            if (tile) {
                lowest = std::min(lowest, tile->baseLevel);
                highest = std::max(highest, tile->baseLevel + tile->model->getSizeZ());
            }
            square.push_back(std::move(tile));
        }
    // The bounds start out crossed and stay so when no usable tile was found.
    if (lowest > highest)
        return nullptr;

    // Layers above the largest a model holds are left out: only the
    // highest peaks lose their tops.
    const int32_t side = thumbnailTiles * tileSamples;
    const int32_t layers = std::min(highest - lowest, 255);
    const bool drawable = world && world->spriteManager;
    std::unique_ptr<Sprite> picture(drawable ? world->spriteManager->createSprite(true) : new Sprite(nullptr, true));
    picture->resize(side, side, layers);
    for (size_t k = 0; k < square.size(); ++k) {
        const MapTile* tile = square[k].get();
        if (!tile)
            continue;
        const Sprite& model = *tile->model;
        const int32_t left = int32_t(k) % thumbnailTiles * tileSamples;
        const int32_t top = int32_t(k) / thumbnailTiles * tileSamples;
        // With lowest at 10, a tile of base level 14 starts 4 layers up. Its shown sample 0 is
        // read from model column 3, past the border.
        const int32_t lift = tile->baseLevel - lowest;
        for (int32_t z = 0; z < model.getSizeZ() && z + lift < layers; ++z)
            for (int32_t y = 0; y < tileSamples; ++y)
                for (int32_t x = 0; x < tileSamples; ++x)
                    picture->setVoxel(left + x, top + y, z + lift, model.voxelAt(x + tileBorder, y + tileBorder, z));
    }
    // Without the model manager's device there is nothing to draw it with.
    if (drawable)
        picture->buildMesh(0);
    return picture;
}

} // namespace zarn
