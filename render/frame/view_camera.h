#pragma once

#include "core/math/matrix.h"
#include "core/math/vector.h"
#include "core/math/world_position.h"
#include "render/frame/frame_arguments.h"

#include <cstdint>

namespace gfx {

// A camera placed by hand, for pictures of the world taken outside the game.
struct ViewCamera {
    zarn::WorldPosition position;
    float yaw = 0;   // degrees, 0 looking east (+x), 90 north (+y)
    float pitch = 0; // degrees, positive looking up
    int32_t width = 1280;
    int32_t height = 720;
    // The frame's zone radius: the far plane and the triangle budget of the
    // view distance grow with it (the game's default settings give 15).
    int32_t zoneRadius = 15;
};

// The camera's angles as the game's camera gives them to a frame: the
// pitch 90 when level and less when looking up, the yaw 90 looking east.
quoral::Vector3f frameCameraAngles(const ViewCamera& camera);

// The game camera's view matrix for a render origin under the camera: turned
// about x by minus the pitch, about z by minus the yaw, then lowered by the
// camera's height.
quoral::Matrix frameViewMatrix(const ViewCamera& camera);

// The game's projection: 50 degrees high, the aspect negated, the far plane
// at 64 × zoneRadius blocks.
quoral::Matrix frameProjectionMatrix(const ViewCamera& camera);

// A frame's arguments for this camera, its render origin under the camera:
// position, angles, size, matrices and zone radius; the rest as the game
// leaves them when it has nothing to add.
FrameArguments frameArgumentsFor(const ViewCamera& camera, float elapsedMs);

} // namespace gfx
