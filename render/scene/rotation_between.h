#pragma once

#include "core/math/matrix.h"
#include "core/math/vector.h"

namespace gfx {

// Post-multiplies `m` by the turn that carries direction `from` onto `to`.
// Nothing happens when either is shorter than 0.0001. Opposite directions
// have no plane of their own to turn in, so they turn by half a circle about
// an axis perpendicular to `from`; without this a projectile or beam heading
// exactly against `from` would be drawn backwards.
void rotationBetween(quoral::Matrix& m, const quoral::Vector3f& from, const quoral::Vector3f& to);

} // namespace gfx
