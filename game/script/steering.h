#pragma once

#include <cstdint>

namespace zarn {

// One frame of a scripted walk: how far to move the mouse across so that
// the camera faces the goal, and whether to hold the forward key.
struct Steer {
    int32_t turnPixels = 0; // horizontal mouse motion, + to the right
    bool forward = false;
    bool arrived = false;
};

// The camera's forward direction on the ground for a yaw in degrees, as
// the player's walking reads it: (sin yaw, −cos yaw).
void groundForward(double yawDegrees, double& x, double& y);

// Degrees to turn from one yaw to another, in (−180, 180].
double yawDifference(double fromDegrees, double toDegrees);

// From (x, y) to the goal, both in blocks; `aimedYaw` is the yaw the camera
// turns towards (mouse motion moves it), `shownYaw` the one the walk follows
// now. A mouse pixel turns the camera by cameraSpeed · 0.005 degrees;
// turns are at most maxTurnPixels a frame. The forward key is held only
// while the shown yaw is within 45° of the goal, so the player never walks
// far off its line.
Steer steerTowards(double x, double y, double goalX, double goalY, double aimedYaw, double shownYaw,
                   double within, int32_t cameraSpeed, int32_t maxTurnPixels = 400);

// Vertical mouse motion that tilts the camera onto a point (dx, dy, dz)
// blocks from it: the pitch is 0° looking straight up, 90° level and 180°
// straight down, and rises as the mouse moves down. Zero once within a
// tenth of a degree.
int32_t pitchPixelsTowards(double dx, double dy, double dz, double aimedPitch, int32_t cameraSpeed,
                           int32_t maxTurnPixels = 400);

// Whether a player that went in a straight line from (fromX, fromY) to
// (toX, toY) between two frames came within `within` blocks of the goal on
// the way: at a low frame rate a walk can cross its goal between the frames
// it is looked at.
bool passedWithin(double fromX, double fromY, double toX, double toY, double goalX, double goalY, double within);

} // namespace zarn
