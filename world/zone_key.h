#pragma once
#include <cstdint>

namespace zarn {

// The key of every zone map: (zoneY << 32) | zoneX, x as unsigned 32 bits.
using ZoneKey = int64_t;

constexpr ZoneKey zoneKey(int32_t zoneX, int32_t zoneY)
{
    return static_cast<ZoneKey>((static_cast<uint64_t>(static_cast<uint32_t>(zoneY)) << 32)
                                | static_cast<uint32_t>(zoneX));
}

} // namespace zarn
