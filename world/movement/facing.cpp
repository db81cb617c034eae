/*
 * Converts between yaw angles in degrees and horizontal directions, where yaw zero faces +y, and
 * eases a yaw toward a target.
 */
#include "world/movement/facing.h"

#include <cmath>
#include <numbers>

#include "core/math/angles.h"
#include "core/math/matrix.h"
#include "core/math/smoothing.h"

namespace zarn::movement {
namespace {

Vec3f turned(float yawDegrees, const quoral::Vector3f& d)
{
    quoral::Matrix turn;
    turn.rotateZ(yawDegrees);
    const quoral::Vector3f r = turn.transformDirection(d);
    return {r.x, r.y, r.z};
}

} // namespace

Vec3f facingDirection(float yawDegrees) { return turned(yawDegrees, {0.0f, 1.0f, 0.0f}); }

Vec3f rightDirection(float yawDegrees) { return turned(yawDegrees, {1.0f, 0.0f, 0.0f}); }

float yawOfDirection(float x, float y)
{
    // The clamp keeps rounding just past 1 from making acos return NaN. acos gives 0 to 180, so x
    // supplies the sign: (1, 0) gives -90.
    const float a = std::acos(std::fmax(-1.0f, std::fmin(1.0f, y))) * 180.0f / std::numbers::pi_v<float>;
    return x > 0.0f ? -a : a;
}

void turnYawToward(float& yaw, float target, float dt, float rate)
{
    const float near = approachAngle(yaw, target, 1.0f);
    smoothFloat(yaw, near, dt, rate);
}

} // namespace zarn::movement
