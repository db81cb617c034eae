#pragma once

#include "core/math/matrix.h"
#include "core/math/world_position.h"

#include <cstdint>

namespace gfx {

class Renderer;

// Where a still picture of the world is taken from.
struct StillCamera {
    zarn::WorldPosition position;
    float yaw = 0;   // degrees, 0 looking east (+x), 90 north (+y)
    float pitch = 0; // degrees, positive looking up
    int32_t width = 1280;
    int32_t height = 720;
    int32_t zoneRadius = 3;
};

// The view matrix of a camera at the render origin's height z looking along
// yaw and pitch: forward becomes +z, up +y and left +x, a proper rotation
// that the frame's projection (negative aspect) turns into the screen.
quoral::Matrix stillViewMatrix(float yaw, float pitch, float eyeZ);

// Draws the world's meshed zones as a frame would at this hour, with the
// colours at their targets (no easing) and the view distance at what the
// meshed zones allow: the sky, the terrain and the water. Creatures, objects,
// decorations, clouds and effects are not drawn.
void drawStillFrame(Renderer& renderer, const StillCamera& camera, double timeOfDay);

} // namespace gfx
