#pragma once

#include "core/math/matrix.h"
#include "core/math/vector.h"
#include "core/math/world_position.h"

#include <cstdint>

namespace zarn {

// One of the game's particles as the renderer draws it; the game appends and
// ages them (at most 1,000 at a time).
struct Particle {
    // 0 and 4 to 6 are lit by the world; 7 a music note; 8 shrinks.
    int32_t kind = 0;
    int32_t age = 0; // milliseconds
    WorldPosition position;
    quoral::Vector3f rotation; // about x, y and z, degrees
    quoral::Vector4f colour{1, 1, 1, 1};
    quoral::Matrix matrix;
    float size = 1.0f;       // blocks
    int32_t lifetime = 4000; // milliseconds
    // How the game moves it: blocks and degrees per second; a colliding one
    // stops at solid blocks, a frozen one never moves.
    quoral::Vector3f velocity{0, 0, 0};
    quoral::Vector3f spin{0, 0, 0};
    bool collides = false;
    bool frozen = false;
};

} // namespace zarn
