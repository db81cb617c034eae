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

// An effect of the given type, value and time, caused by `sourceId`; its four
// bytes zero.
inline StatusEffect statusEffect(uint8_t type, float value, float time, int64_t sourceId = 0)
{
    StatusEffect e;
    e.type = type;
    e.value = value;
    e.time = time;
    e.sourceId = sourceId;
    return e;
}

} // namespace zarn
