#pragma once
#include <cstdint>

namespace zarn {

// One entry of a creature's effect list. The first 16 bytes (type to the four
// bytes) travel together in world updates and saves; `sourceId` follows.
struct StatusEffect {
    uint8_t type = 0;
    float value = 0.0f; // value or factor
    float time = 0.0f;  // milliseconds left
    uint8_t bytes[4] = {0, 0, 0, 0};
    int64_t sourceId = 0; // the creature that caused it
};

static_assert(sizeof(StatusEffect) == 24);

} // namespace zarn
