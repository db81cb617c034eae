#pragma once
#include <map>
#include <memory>
#include <tuple>

#include "dungeon_sites.h"
#include "world/world.h"
#include "world/zone.h"

// Test help: a zone of the shared world whose every column is one ground
// block at a fixed height, and snapshots to count what a pass changed.
namespace zarn::testing {

inline constexpr Block flatGround{100, 100, 100, BlockType::soil, 0, 0};

inline std::unique_ptr<Zone> makeFlatZone(int32_t zx, int32_t zy, int32_t ground)
{
    auto zone = std::make_unique<Zone>(&sharedWorld(), zx, zy);
    for (int32_t x = 64 * zx; x < 64 * zx + 64; ++x)
        for (int32_t y = 64 * zy; y < 64 * zy + 64; ++y) {
            zone->columnAt(x, y)->height = static_cast<float>(ground);
            zone->setBlock(x, y, ground, flatGround);
        }
    return zone;
}

using BlockKey = std::tuple<int32_t, int32_t, int32_t>;
using Snapshot = std::map<BlockKey, Block>;

// The columns of the zone's first extent × extent corner, heights z0 … z1.
inline Snapshot snapshot(const Zone& zone, int32_t z0, int32_t z1, int32_t extent = 24)
{
    Snapshot s;
    for (int32_t x = 64 * zone.zoneX; x < 64 * zone.zoneX + extent; ++x)
        for (int32_t y = 64 * zone.zoneY; y < 64 * zone.zoneY + extent; ++y)
            for (int32_t z = z0; z <= z1; ++z)
                s[{x, y, z}] = zone.getBlock(x, y, z);
    return s;
}

// Open space reads the same whether stored (a column grown past it) or
// implicit above a column.
inline bool sameBlock(const Block& a, const Block& b)
{
    if (a.type == 0 && b.type == 0)
        return a.flags == b.flags && a.light == b.light;
    return a == b;
}

// The blocks that differ, with their new value.
inline Snapshot changes(const Snapshot& before, const Snapshot& after)
{
    Snapshot d;
    for (const auto& [key, block] : after) {
        auto it = before.find(key);
        if (it == before.end() || !sameBlock(it->second, block))
            d[key] = block;
    }
    return d;
}

} // namespace zarn::testing
