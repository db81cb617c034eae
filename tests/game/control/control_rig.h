#pragma once

#include "core/records/creature.h"
#include "game/control/player_control.h"
#include "world/world.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace zarn::test {

inline Vec3f blocksAt(const WorldPosition& p)
{
    return {static_cast<float>(p.x / 65536.0), static_cast<float>(p.y / 65536.0), static_cast<float>(p.z / 65536.0)};
}

inline WorldPosition positionAt(const Vec3f& v)
{
    return {static_cast<int64_t>(v[0] * 65536.0), static_cast<int64_t>(v[1] * 65536.0),
            static_cast<int64_t>(v[2] * 65536.0)};
}

// A camera at eye looking at target, as the frame leaves it: the camera
// matrix (axes left, up, forward; its place), the view matrix (its inverse),
// a perspective and the yaw of its forward direction.
inline void aimCamera(ControlInput& in, const Vec3f& eye, const Vec3f& target)
{
    Vec3f f{target[0] - eye[0], target[1] - eye[1], target[2] - eye[2]};
    const float fl = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
    f = {f[0] / fl, f[1] / fl, f[2] / fl};
    Vec3f s{-f[1], f[0], 0.0f}; // up × forward: the camera's left
    const float sl = std::hypot(s[0], s[1]);
    s = sl > 0.0f ? Vec3f{s[0] / sl, s[1] / sl, 0.0f} : Vec3f{1.0f, 0.0f, 0.0f};
    const Vec3f u{f[1] * s[2] - f[2] * s[1], f[2] * s[0] - f[0] * s[2], f[0] * s[1] - f[1] * s[0]};
    quoral::Matrix m;
    for (int k = 0; k < 3; ++k) {
        m.m[k] = s[k];
        m.m[4 + k] = u[k];
        m.m[8 + k] = f[k];
        m.m[12 + k] = eye[k];
    }
    in.cameraMatrix = m;
    in.viewMatrix = m;
    in.viewMatrix.invert();
    in.projectionMatrix.setPerspective(1.0f, 1.5f, 0.1f, 1000.0f);
    in.cameraPosition = positionAt(eye);
    in.focusPosition = positionAt(eye);
    // The yaw whose frame's forward is (sin, −cos): see the movement.
    in.cameraYaw = std::atan2(f[0], -f[1]) * 180.0 / std::numbers::pi;
}

// The living creatures within 160 blocks of the player, nearest first.
inline std::vector<CandidateCreature> candidatesAround(World& world, const Creature& player)
{
    std::vector<CandidateCreature> list;
    const Vec3f at = blocksAt(player.entity.position);
    for (const auto& c : world.creatures) {
        if (c->entity.health <= 0.0f)
            continue;
        const Vec3f p = blocksAt(c->displayPosition);
        const float d = (p[0] - at[0]) * (p[0] - at[0]) + (p[1] - at[1]) * (p[1] - at[1])
            + (p[2] - at[2]) * (p[2] - at[2]);
        if (d < 160.0f * 160.0f)
            list.push_back({c.get(), d});
    }
    std::sort(list.begin(), list.end(),
              [](const CandidateCreature& a, const CandidateCreature& b) { return a.distanceSquared < b.distanceSquared; });
    return list;
}

} // namespace zarn::test
