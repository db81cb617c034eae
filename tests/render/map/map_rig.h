#pragma once

#include "render/map/map_tile.h"
#include "render/map/world_map.h"
#include "render/models/sprite.h"
#include "render/models/sprite_manager.h"
#include "tests/render/zones/zone_fixture.h"
#include "world/world.h"

#include <cstdint>
#include <memory>
#include <string>

// A world of a seed for the map: named, so the map builds tiles for it, and a
// replica, so it opens no save file. Its models are empty slots on a device
// that keeps what it is given.
struct MapWorld {
    RecordingGraphics graphics;
    zarn::SpriteManager models{&graphics, "/dev/null/no-models"};
    zarn::World world{&models};

    explicit MapWorld(int32_t seed = 123)
    {
        world.replica = 1;
        world.initialise(seed, "map");
    }
};

inline zarn::WorldPosition mapBlocks(double x, double y, double z = 0)
{
    return {int64_t(x * 65536), int64_t(y * 65536), int64_t(z * 65536)};
}

inline zarn::TileBatch batchOf(int32_t level)
{
    const int32_t s = zarn::levelSpacing(level);
    return {16 * s, s, zarn::levelCellRadius(s), level};
}

// FNV-1a over everything a tile holds: its grid, base level, dungeon cells
// and border points.
inline uint64_t tileDigest(const zarn::MapTile& tile)
{
    uint64_t h = 1469598103934665603ull;
    auto add = [&](int64_t v) {
        for (int i = 0; i < 8; ++i) {
            h ^= uint64_t(v >> (8 * i)) & 0xFF;
            h *= 1099511628211ull;
        }
    };
    const zarn::Sprite& m = *tile.model;
    add(m.getSizeX());
    add(m.getSizeY());
    add(m.getSizeZ());
    for (int32_t z = 0; z < m.getSizeZ(); ++z)
        for (int32_t y = 0; y < m.getSizeY(); ++y)
            for (int32_t x = 0; x < m.getSizeX(); ++x) {
                const uint8_t* v = m.voxelAt(x, y, z);
                add(v[0] | v[1] << 8 | v[2] << 16);
            }
    add(tile.baseLevel);
    for (const zarn::MapDungeonCell& c : tile.dungeonCells) {
        add(c.code);
        add(c.x);
        add(c.y);
        add(c.z);
    }
    for (const auto& [land, points] : tile.borders) {
        add(land.first);
        add(land.second);
        for (const zarn::MapBorderPoint& p : points) {
            add(p.x);
            add(p.y);
            add(p.height);
        }
    }
    return h;
}

// A store entry that needs no generation: an empty model of a given height.
inline std::shared_ptr<zarn::MapTile> placeholderTile(int32_t lastDrawn = 0)
{
    auto tile = std::make_shared<zarn::MapTile>();
    tile->model = std::make_unique<zarn::Sprite>(nullptr, true);
    tile->lastDrawn = lastDrawn;
    return tile;
}
