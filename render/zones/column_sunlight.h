#pragma once

#include <cstdint>

namespace gfx {

class FieldGrid;
class ZoneNeighbourhood;

// Sunlight of every cell of the zone [x0, x1) × [y0, y1) and `border`
// columns around it: light falls down each column from the open sky, is held
// back by filled blocks (which pass on only their own light byte) and
// spreads border − 3 cells sideways and vertically, keeping 85 % per step.
// Fills G (made over the same area) and writes the light of each open cell of
// the zone's own columns into the block's first byte, in the
// neighbourhood's copies.
void fillColumnLight(ZoneNeighbourhood& neighbourhood, FieldGrid& G, int32_t x0, int32_t y0, int32_t x1,
                     int32_t y1, int32_t border);

} // namespace gfx
