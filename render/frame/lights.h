#pragma once

#include "core/math/world_position.h"

#include <cstdint>

namespace zarn {

// One of the game's short-lived lights (flashes, spells), which it appends
// and ages; age and lifetime are in the same unit.
struct GameLight {
    WorldPosition position;
    float red = 0, green = 0, blue = 0;
    float radius = 0; // blocks
    int32_t age = 0;
    int32_t lifetime = 0;
};

} // namespace zarn

namespace gfx {

// A light of the frame, gathered from the world and the game's lights.
struct PointLight {
    zarn::WorldPosition position;
    float radius = 0;                 // blocks
    float red = 0, green = 0, blue = 0; // may exceed 1
    float distanceSq = 0;             // to the camera, blocks²
};

} // namespace gfx
