#pragma once
#include "core/math/world_position.h"
#include "core/random/crt_random.h"
#include "world/combat/combat_events.h"

// Small pieces the interaction handlers share.
namespace zarn::interactions {

inline constexpr uint8_t innkeeperClass = 132;

inline WorldPosition movedBy(const WorldPosition& p, float dx, float dy)
{
    return {fixedAddFloat(p.x, dx), fixedAddFloat(p.y, dy), p.z};
}

// A random spot up to a block around p in x and y from two draws, b the
// first and a the second: (1 − 2a, 1 − 2b) / 32767 blocks.
inline WorldPosition scatteredAround(const WorldPosition& p)
{
    const float b = static_cast<float>(rand());
    const float a = static_cast<float>(rand());
    return movedBy(p, 1.0f - 2.0f * a / 32767.0f, 1.0f - 2.0f * b / 32767.0f);
}

inline float randomAngle() { return static_cast<float>(rand()) * 360.0f / 32767.0f; }

} // namespace zarn::interactions
