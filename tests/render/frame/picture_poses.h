#pragma once

#include "render/frame/offscreen_world_view.h"
#include "world/world.h"

#include <optional>

namespace picture_poses {

constexpr int64_t one = 65536;
constexpr double noon = 43200000.0;

// The highest filled cell of a column at or below `from`, or nothing.
inline std::optional<int32_t> groundBelow(zarn::World& world, int32_t x, int32_t y, int32_t from)
{
    for (int32_t z = from; z > from - 400; --z)
        if (world.getBlock(x, y, z).isFilled())
            return z;
    return std::nullopt;
}

// A camera of the pose at the block column, its eye `above` blocks over the
// ground there.
inline gfx::ViewCamera cameraAt(zarn::World& world, int32_t x, int32_t y, double above, float yaw, float pitch)
{
    const int32_t ground = groundBelow(world, x, y, 300).value_or(0);
    gfx::ViewCamera camera;
    camera.position = {x * one + one / 2, y * one + one / 2, int64_t((ground + 1 + above) * double(one))};
    camera.yaw = yaw;
    camera.pitch = pitch;
    camera.zoneRadius = 3;
    return camera;
}

// The centre of seed 123's village that the frame tests look at.
inline zarn::GridPoint village123()
{
    zarn::World probe;
    probe.replica = 1;
    probe.initialise(123, "");
    return probe.placeCentreOfRegion(3, 1);
}

} // namespace picture_poses
