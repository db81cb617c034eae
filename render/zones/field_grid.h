#pragma once

#include <cstdint>
#include <vector>

namespace gfx {

class ZoneNeighbourhood;

// One light byte (0 dark … 255 full sunlight) per stored block of every
// column of a square area plus a border, laid out like the columns.
class FieldGrid {
public:
    struct Column {
        int32_t base = 0;           // height of light[0]
        std::vector<uint8_t> light; // as long as the column's block list
    };

    // All zero; columns outside the loaded zones keep base 0 and no bytes.
    // The square's size comes from the x extent.
    FieldGrid(const ZoneNeighbourhood& neighbourhood, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
              int32_t border);

    // 255 outside the grid and above a column's bytes, 0 below its base.
    uint8_t lightAt(int32_t x, int32_t y, int32_t z) const;
    // Null outside the grid.
    Column* columnAt(int32_t x, int32_t y);
    const Column* columnAt(int32_t x, int32_t y) const;

    int32_t x0 = 0, x1 = 0, y0 = 0, y1 = 0, border = 0;
    std::vector<Column> columns;

private:
    int32_t width() const { return x1 - x0 + 2 * border; }
};

} // namespace gfx
