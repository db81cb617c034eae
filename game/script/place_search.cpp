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
    if (!wanted || !std::isfinite(x) || !std::isfinite(y) || radiusCells < 0)
        return std::nullopt;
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

} // namespace zarn
