#include "core/math/position_units.h"
#include "core/records/creature.h"
#include "core/rules/action_ids.h"
#include "world/world.h"

#include <algorithm>
#include <cmath>

namespace zarn {

namespace {

// Horizontal distance in blocks, in double precision from fixed point.
double horizontalBlocks(int64_t ax, int64_t ay, int64_t bx, int64_t by)
{
    const double dx = fixedToDouble(ax) - fixedToDouble(bx);
    const double dy = fixedToDouble(ay) - fixedToDouble(by);
    return std::sqrt(dx * dx + dy * dy);
}

} // namespace

bool World::isOnLongFlight() const
{
    const Creature* player = localPlayer;
    if (!player || player->entity.action != actionFlightToPoint)
        return false;
    // The destination is kept as whole blocks, the start as a position.
    const int64_t toX = fixedFromInt(player->entity.cellMark[0]);
    const int64_t toY = fixedFromInt(player->entity.cellMark[1]);
    const WorldPosition& at = player->entity.position;
    const WorldPosition& from = player->entity.targetPosition;
    return horizontalBlocks(at.x, at.y, toX, toY) > 1000.0 && horizontalBlocks(from.x, from.y, toX, toY) > 16384.0;
}

int32_t World::flightDuration(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY)
{
    const double dx = static_cast<double>(fromX) - static_cast<double>(toX);
    const double dy = static_cast<double>(fromY) - static_cast<double>(toY);
    // Clamped before narrowing: across the world the milliseconds would not
    // fit in 32 bits.
    const double ms = std::trunc(std::sqrt(dx * dx + dy * dy) * 2.5);
    return static_cast<int32_t>(std::clamp(ms, 10000.0, 30000.0));
}

} // namespace zarn
