#pragma once
#include "core/math/vector.h"
#include "core/records/creature.h"

// Directions from a yaw and back: the yaw turns +y (facing) and +x (the
// right hand) about the vertical axis.
namespace zarn::movement {

Vec3f facingDirection(float yawDegrees);
Vec3f rightDirection(float yawDegrees);
// The yaw (degrees) that faces the horizontal unit direction (x, y).
float yawOfDirection(float x, float y);
// Turns the yaw toward a target yaw: first onto the same turn as the
// yaw (the shorter way), then by the fraction of rate over dt ms.
void turnYawToward(float& yaw, float target, float dt, float rate);

} // namespace zarn::movement
