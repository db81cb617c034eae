#include <optional>

#include "core/math/floor_divide.h"
#include "core/math/position_units.h"
#include "world/world.h"

namespace zarn {
namespace {

constexpr CellKind startLocation = 53;
constexpr int32_t searchRadius = 8192; // blocks

// Cells are known from the record and hashed from regions; none lies near
// the end of the integer range, and a stray one wraps instead of
// overflowing.
int32_t cellCentre(int32_t cell) { return static_cast<int32_t>(static_cast<uint32_t>(cell) * 16u + 8u); }

int32_t regionOf(int64_t block) { return static_cast<int32_t>(floorDivide64(block, 1024)); }

} // namespace

// The nearest start location of the player's land that the player knows;
// else the nearest one of the regions around; else the cell itself.
WorldPosition World::findRespawnPoint(const WorldPosition& position) const
{
    const int32_t bx = fixedCoordinateToBlock(position.x);
    const int32_t by = fixedCoordinateToBlock(position.y);
    GridPoint best{blockToCell(bx), blockToCell(by)};
    if (localPlayer) {
        const Creature& me = *localPlayer;
        const GridPoint land{me.entity.currentLand[0], me.entity.currentLand[1]};
        const double px = fixedToDouble(me.entity.position.x);
        const double py = fixedToDouble(me.entity.position.y);
        std::optional<GridPoint> found;
        double bestDistance = 0.0;
        auto consider = [&](GridPoint k) {
            const int32_t cx = cellCentre(k.x);
            const int32_t cy = cellCentre(k.y);
            if (!(biomeCellAt(cx, cy) == land))
                return;
            const double dx = px - cx;
            const double dy = py - cy;
            const double s = dx * dx + dy * dy;
            if ((!found || s < bestDistance) && cellKind(k.x, k.y) == startLocation) {
                found = k;
                bestDistance = s;
            }
        };
        if (me.player)
            for (const auto& [kx, ky] : me.player->knownCells)
                consider({kx, ky});
        if (!found) {
            const int32_t rx0 = regionOf(int64_t{bx} - searchRadius), rx1 = regionOf(int64_t{bx} + searchRadius);
            const int32_t ry0 = regionOf(int64_t{by} - searchRadius), ry1 = regionOf(int64_t{by} + searchRadius);
            for (int32_t rx = rx0; rx <= rx1; ++rx)
                for (int32_t ry = ry0; ry <= ry1; ++ry)
                    consider(regionCellPoint(rx, ry));
        }
        if (found)
            best = *found;
    }
    return {(int64_t{best.x} * 16 + 6) * fixedOne, (int64_t{best.y} * 16 + 8) * fixedOne,
            int64_t{cellBaseHeight(best.x, best.y, 0)} * fixedOne};
}

} // namespace zarn
