#pragma once
#include "core/records/status_effect.h"

#include <cstdint>
#include <vector>

namespace zarn {

// A status effect given to a creature during a tick, as the world's batch
// carries it to the peers.
struct StatusEffectEvent {
    int64_t creatureId = 0;
    int64_t subjectId = 0; // the same creature again
    uint8_t type = 0;
    float value = 0.0f;
    float time = 0.0f;
    uint8_t bytes[4] = {0, 0, 0, 0};
    int64_t sourceId = 0; // the creature that caused it
    uint8_t replace = 0;
};

// The world's batch of one tick's events.
struct WorldUpdate {
    std::vector<StatusEffectEvent> statusEffects;
};

} // namespace zarn
