#pragma once
#include "core/math/matrix.h"
#include "core/records/creature.h"
#include "world/world_update.h"

// What the item and travel actions share: the position a little ahead of a
// creature and the bursts they leave there.
namespace zarn::item_actions {

// The creature's position moved by an offset (blocks) given as if the
// creature faced +y.
inline WorldPosition aheadOf(const Creature& creature, const Vec3f& offset)
{
    quoral::Matrix turn;
    turn.rotateZ(creature.entity.rotation[2]);
    const quoral::Vector3f d = turn.transformDirection({offset[0], offset[1], offset[2]});
    const WorldPosition& p = creature.entity.position;
    return {fixedAddFloat(p.x, d.x), fixedAddFloat(p.y, d.y), fixedAddFloat(p.z, d.z)};
}

// Particles rising from a spot; the receivers draw count of them.
inline void queueBurst(WorldUpdate& update, const WorldPosition& at, float rise, const float (&colour)[4],
                       float size, int32_t count, int32_t kind, float spread)
{
    ParticleBurst burst;
    burst.position = at;
    burst.velocity[2] = rise;
    for (int i = 0; i < 4; ++i)
        burst.colour[i] = colour[i];
    burst.size = size;
    burst.count = count;
    burst.kind = kind;
    burst.spread = spread;
    update.particleBursts.push_back(burst);
}

inline constexpr uint8_t toolType = 24;

// Earth thrown up by eating and by digging.
inline constexpr float earthColour[4] = {0.6f, 0.5f, 0.3f, 1.0f};
inline constexpr float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};

} // namespace zarn::item_actions
