#include <algorithm>
#include <cmath>

#include "core/math/float_to_int.h"
#include "core/math/position_units.h"
#include "world/world.h"

namespace zarn {
namespace {

double blocksBetween(double ax, double ay, double bx, double by)
{
    const double dx = ax - bx;
    const double dy = ay - by;
    return std::sqrt(dx * dx + dy * dy);
}

} // namespace

// A hundredth of the way in money, at least 100; the way may start at any
// flight point the player has already paid for, at half its length.
int32_t World::flightPrice(int32_t x, int32_t y) const
{
    if (!localPlayer)
        return minimumFlightPrice;
    const WorldPosition& at = localPlayer->entity.position;
    double d = blocksBetween(fixedToDouble(at.x), fixedToDouble(at.y), x, y);
    if (localPlayer->player) {
        for (const auto& [px, py] : localPlayer->player->travelDestinations) {
            const double h = 0.5 * blocksBetween(px, py, x, y);
            if (d < 0.0 || d > h)
                d = h;
        }
    }
    // The farthest two points of the world lie about 6·10⁹ blocks apart.
    const int64_t price = truncateToInt64(std::max(d, 0.0)) / 100;
    return static_cast<int32_t>(std::clamp<int64_t>(price, minimumFlightPrice, INT32_MAX));
}

} // namespace zarn
