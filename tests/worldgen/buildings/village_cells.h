#pragma once
#include <functional>
#include <vector>

#include "core/math/floor_divide.h"
#include "world/world.h"

// Test help: cells of the shared world's villages, found by kind or by a
// test on the cell.
namespace zarn::testing {

// The centres of the village places in a square of regions round the origin.
inline std::vector<GridPoint> villageCentres(const World& world, int32_t radius)
{
    std::vector<GridPoint> found;
    for (int32_t rx = -radius; rx < radius; rx += 2)
        for (int32_t ry = -radius; ry < radius; ry += 2)
            if (world.placeKindOfRegion(rx, ry) == PlaceKind::Village)
                found.push_back(world.placeCentre(rx, ry, world.isRegionGrouped(rx, ry)));
    return found;
}

// The cells within `reach` cells of each village centre that pass the test.
inline std::vector<GridPoint> villageCells(const World& world, int32_t reach,
                                           const std::function<bool(int32_t, int32_t)>& test,
                                           size_t enough = 50)
{
    std::vector<GridPoint> cells;
    for (GridPoint c : villageCentres(world, 40)) {
        const int32_t ccx = floorDivide(c.x, 16), ccy = floorDivide(c.y, 16);
        for (int32_t cx = ccx - reach; cx <= ccx + reach; ++cx)
            for (int32_t cy = ccy - reach; cy <= ccy + reach; ++cy)
                if (test(cx, cy)) {
                    cells.push_back({cx, cy});
                    if (cells.size() >= enough)
                        return cells;
                }
    }
    return cells;
}

} // namespace zarn::testing
