#include "world/world.h"

#include "core/math/position_units.h"
#include "core/random/simplex_noise.h"
#include "world/fixed_point.h"

namespace zarn {

Vec3f World::windAt(const WorldPosition& position) const
{
    // Scaled in fixed point first so that every peer feels the same wind.
    const double bx = fixedToDouble(fixed::timesFloat(position.x, 0.02f));
    const double by = fixedToDouble(fixed::timesFloat(position.y, 0.02f));
    const float wx = simplexNoise2D(bx, by);
    const float wy = simplexNoise2D(3455.0 + bx, 8438.0 + by);
    const float wz = simplexNoise2D(4234.0 + bx, 5345.0 + by);
    return {8.0f * wx, 8.0f * wy, 2.0f * (wz + 0.5f)};
}

} // namespace zarn
