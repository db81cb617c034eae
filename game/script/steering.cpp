/*
 * Turns places and camera angles into one frame's mouse motion and the choice to walk forward.
 * Nothing is remembered between calls, so a turn larger than the pixel cap needs further calls
 * with updated angles. Steering takes both its turn and its forward choice from the same wrapped
 * yaw difference, while the tilt is worked out separately.
 */
#include "game/script/steering.h"

#include <algorithm>
#include <cmath>

namespace zarn {

namespace {

constexpr double degreesPerRadian = 180.0 / M_PI;

} // namespace

void groundForward(double yawDegrees, double& x, double& y)
{
    const double a = yawDegrees / degreesPerRadian;
    x = std::sin(a);
    y = -std::cos(a);
}

double yawDifference(double fromDegrees, double toDegrees)
{
    // fmod leaves a value strictly between −360 and 360, so one correction is enough: from 350 to
    // 10 gives −340, then 20.
    double d = std::fmod(toDegrees - fromDegrees, 360.0);
    if (d <= -180.0)
        d += 360.0;
    else if (d > 180.0)
        d -= 360.0;
    return d;
}

bool passedWithin(double fromX, double fromY, double toX, double toY, double goalX, double goalY, double within)
{
    const double sx = toX - fromX, sy = toY - fromY;
    const double length2 = sx * sx + sy * sy;
    // The point of the segment nearest the goal.
    double t = length2 > 0.0 ? ((goalX - fromX) * sx + (goalY - fromY) * sy) / length2 : 0.0;
    // Clamping keeps the nearest point on the stretch walked, so a goal beyond either end is
    // measured from that end.
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(fromX + t * sx - goalX, fromY + t * sy - goalY) <= within;
}

Steer steerTowards(double x, double y, double goalX, double goalY, double aimedYaw, double shownYaw,
                   double within, int32_t cameraSpeed, int32_t maxTurnPixels)
{
    Steer steer;
    const double dx = goalX - x, dy = goalY - y;
    // A NaN distance fails the comparison, so the finite checks are what end the steering for a
    // broken goal or position.
    if (std::hypot(dx, dy) <= within || !std::isfinite(dx) || !std::isfinite(dy)) {
        steer.arrived = true;
        return steer;
    }
    // The yaw whose ground forward points along (dx, dy).
    const double goalYaw = std::atan2(dx, -dy) * degreesPerRadian;
    const double degreesPerPixel = double(cameraSpeed) * 0.005;
    if (degreesPerPixel > 0.0 && std::isfinite(aimedYaw)) {
        // The camera's yaw falls as the mouse moves right.
        const double pixels = -yawDifference(aimedYaw, goalYaw) / degreesPerPixel;
        // Clamped before rounding, so a huge quotient still fits the integer.
        steer.turnPixels = int32_t(std::lround(std::clamp(pixels, -double(maxTurnPixels), double(maxTurnPixels))));
    }
    steer.forward = std::isfinite(shownYaw) && std::abs(yawDifference(shownYaw, goalYaw)) < 45.0;
    return steer;
}

int32_t pitchPixelsTowards(double dx, double dy, double dz, double aimedPitch, int32_t cameraSpeed,
                           int32_t maxTurnPixels)
{
    const double degreesPerPixel = double(cameraSpeed) * 0.005;
    if (!(degreesPerPixel > 0.0) || !std::isfinite(aimedPitch) || !std::isfinite(dx) || !std::isfinite(dy) ||
        !std::isfinite(dz))
        return 0;
    // With dx 3, dy 4 and dz −5 this is 135°; from an aimed 90° at camera speed 100, that takes 90
    // pixels.
    const double goalPitch = std::atan2(std::hypot(dx, dy), dz) * degreesPerRadian;
    const double pixels = (goalPitch - aimedPitch) / degreesPerPixel;
    if (std::abs(goalPitch - aimedPitch) < 0.1)
        return 0;
    return int32_t(std::lround(std::clamp(pixels, -double(maxTurnPixels), double(maxTurnPixels))));
}

} // namespace zarn
