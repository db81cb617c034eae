#pragma once
// Open ground for a played test anywhere in the world: the 3 × 3 empty zones
// round the zone of a corner block, with a floor of stone under the given
// square of blocks from that corner.
#include "core/records/block.h"
#include "world/world.h"
#include "world/zone.h"

#include <cstdint>

inline void layOpenGround(zarn::World& world, int32_t cornerX, int32_t cornerY, int32_t floorZ, int32_t from,
                          int32_t to)
{
    const int32_t zx = zarn::blockToZone(cornerX), zy = zarn::blockToZone(cornerY);
    for (int32_t dx = -1; dx <= 1; ++dx)
        for (int32_t dy = -1; dy <= 1; ++dy)
            if (!world.findZone(zx + dx, zy + dy))
                world.insertZone(new zarn::Zone(&world, zx + dx, zy + dy));
    zarn::Block stone;
    stone.type = 1;
    for (int32_t x = from; x < to; ++x)
        for (int32_t y = from; y < to; ++y)
            world.setBlockAt(cornerX + x, cornerY + y, floorZ, stone);
}
