#include "worldgen/landscape/column_heights.h"

#include "world/world.h"

namespace zarn {

namespace {

struct KeptHeight {
    int32_t x;
    int32_t y;
    int32_t tag; // the flags plus one; 0 while the slot is empty
    float height;
};

// 64 KB per thread.
thread_local KeptHeight keptHeights[64 * 64];

} // namespace

float keptTerrainHeight(const World& world, int32_t x, int32_t y, int32_t flags)
{
    KeptHeight& slot =
        keptHeights[(static_cast<uint32_t>(x) & 63u) | ((static_cast<uint32_t>(y) & 63u) << 6)];
    const int32_t tag = static_cast<int32_t>(static_cast<uint32_t>(flags) + 1u);
    if (slot.tag != tag || slot.x != x || slot.y != y)
        slot = {x, y, tag, world.terrainHeight(x, y, flags)};
    return slot.height;
}

} // namespace zarn
