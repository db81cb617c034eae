/*
 * Finds the nearest cell of a named place or the nearest open water by scanning a square round a
 * point and keeping the least distance. The place search asks only for cell kinds, while the water
 * search reads blocks. At equal distance the first one scanned stays.
 */
#include "game/script/place_search.h"

#include "worldgen/cells/cell_kind.h"

#include <cmath>

namespace zarn {

std::optional<GridPoint> nearestPlaceCell(const World& world, double x, double y, std::string_view place,
                                          int32_t radiusCells)
{
    bool (*wanted)(CellKind) = nullptr;
    if (place == "village")
        wanted = [](CellKind k) { return isVillageHouseCellKind(k); };
    else if (place == "camp")
        wanted = [](CellKind k) { return k == cellkind::Camp || k == cellkind::CampTent; };
    // An unknown place leaves wanted null. Infinite or NaN coordinates must go before the casts
    // below, where converting them to an integer would be undefined.
    if (!wanted || !std::isfinite(x) || !std::isfinite(y) || radiusCells < 0)
        return std::nullopt;
    // Rounds down, not towards zero: x = -1 lies in cell -1, not in cell 0.
    const auto cx0 = int32_t(std::floor(x / 16.0)), cy0 = int32_t(std::floor(y / 16.0));
    std::optional<GridPoint> best;
    double bestDistance = 0;
    for (int32_t cy = cy0 - radiusCells; cy <= cy0 + radiusCells; ++cy)
        for (int32_t cx = cx0 - radiusCells; cx <= cx0 + radiusCells; ++cx) {
            if (!wanted(world.cellKind(cx, cy)))
                continue;
            const double d = std::hypot(double(cx) * 16.0 + 8.0 - x, double(cy) * 16.0 + 8.0 - y);
            if (!best || d < bestDistance) {
                best = GridPoint{cx, cy};
                bestDistance = d;
            }
        }
    return best;
}

std::optional<std::pair<double, double>> nearestWaterColumn(const World& world, int32_t x, int32_t y, int32_t z,
                                                            int32_t radius, int32_t depth)
{
    std::optional<std::pair<double, double>> nearest;
    double best = 0;
    for (int32_t bx = x - radius; bx <= x + radius; ++bx)
        for (int32_t by = y - radius; by <= y + radius; ++by) {
            const double d = std::hypot(bx - x, by - y);
            // Cuts the square to a circle and skips columns that cannot win or have no zone before
            // the costly scan down.
            if (d > double(radius) || (nearest && d >= best) || !world.findZone(bx >> 6, by >> 6))
                continue;
            // The first block that is not empty decides, so water under a roof or ice does not
            // count. With z 20 and depth 16 it looks at 26 down to 5.
            for (int32_t bz = z + 6; bz > z - depth; --bz) {
                const Block b = world.getBlock(bx, by, bz);
                if (b.type == BlockType::empty)
                    continue;
                if (b.type == BlockType::water) {
                    best = d;
                    nearest = std::make_pair(bx + 0.5, by + 0.5);
                }
                break;
            }
        }
    return nearest;
}

} // namespace zarn
