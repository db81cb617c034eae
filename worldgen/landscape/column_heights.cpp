#include "worldgen/landscape/column_heights.h"

#include <algorithm>

#include "world/world.h"

namespace zarn {

namespace {

constexpr uint32_t side = 64;

struct KeptHeight {
    int32_t x;
    int32_t y;
    int32_t tag; // the flags plus one; 0 while the slot is empty
    float height;
};

// 64 KB per thread.
thread_local KeptHeight keptHeights[side * side];

// 16 KB per thread. The first column in wrapping 32-bit arithmetic, as the
// zone's blocks have it.
struct KeptZone {
    bool known = false;
    uint32_t x0 = 0, y0 = 0;
    float heights[side * side];
};

thread_local KeptZone keptZone;

} // namespace

float keptTerrainHeight(const World& world, int32_t x, int32_t y, int32_t flags)
{
    if (flags == World::skipWaterLowering && keptZone.known) {
        const uint32_t i = static_cast<uint32_t>(x) - keptZone.x0;
        const uint32_t j = static_cast<uint32_t>(y) - keptZone.y0;
        if (i < side && j < side)
            return keptZone.heights[i * side + j];
    }
    KeptHeight& slot =
        keptHeights[(static_cast<uint32_t>(x) & (side - 1)) | ((static_cast<uint32_t>(y) & (side - 1)) << 6)];
    const int32_t tag = static_cast<int32_t>(static_cast<uint32_t>(flags) + 1u);
    if (slot.tag != tag || slot.x != x || slot.y != y)
        slot = {x, y, tag, world.terrainHeight(x, y, flags)};
    return slot.height;
}

void keepZoneTerrainHeights(int32_t zoneX, int32_t zoneY, std::span<const float, 64 * 64> heights)
{
    keptZone.known = true;
    keptZone.x0 = static_cast<uint32_t>(zoneX) * side;
    keptZone.y0 = static_cast<uint32_t>(zoneY) * side;
    std::copy(heights.begin(), heights.end(), keptZone.heights);
}

} // namespace zarn
