#pragma once
#include <cstdint>

namespace zarn {

// Names one entry of a zone's object list or ground-item list. Read as one
// little-endian int64, its first eight bytes are the zone's key.
struct ZoneObjectRef {
    int32_t zoneX = -1;
    int32_t zoneY = -1;
    int32_t index = -1;
};

} // namespace zarn
