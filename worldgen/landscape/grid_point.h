#pragma once
#include <cstdint>

namespace zarn {

// An integer pair of the landscape grids: a block, a 16-block cell, a region
// or a biome cell, depending on the query that returns it.
struct GridPoint {
    int32_t x = 0;
    int32_t y = 0;

    friend constexpr bool operator==(const GridPoint&, const GridPoint&) = default;
};

} // namespace zarn
