#pragma once

#include "world/world.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

namespace zarn {

// The 16-block cell, by the cell plan, of the place nearest to the block
// (x, y), measured to the cell's middle, within `radiusCells` cells each way:
// "village" is a village house or centre, "camp" a camp's centre or tent.
// None when there is no such cell there or the place is not one of these.
// Reads only the world's plan, which is fixed by its seed: takes no lock.
std::optional<GridPoint> nearestPlaceCell(const World& world, double x, double y, std::string_view place,
                                          int32_t radiusCells = 64);

// The middle of the water column nearest the block point (x, y, z) within
// `radius` blocks among the loaded zones: one whose top block, from six
// blocks above z down to `depth` below, is water. World's lock held.
std::optional<std::pair<double, double>> nearestWaterColumn(const World& world, int32_t x, int32_t y, int32_t z,
                                                            int32_t radius, int32_t depth = 16);

} // namespace zarn
