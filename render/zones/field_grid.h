#pragma once

#include <cstddef>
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
    ~FieldGrid();
    FieldGrid(const FieldGrid&) = delete;
    FieldGrid& operator=(const FieldGrid&) = delete;

    // 255 outside the grid and above a column's bytes, 0 below its base.
    uint8_t lightAt(int32_t x, int32_t y, int32_t z) const { return lightIn(columnAt(x, y), z); }
    // The same answer at height z of a column of the grid (null: outside it).
    static uint8_t lightIn(const Column* column, int32_t z)
    {
        if (!column)
            return 255;
        const int64_t k = int64_t{z} - column->base;
        if (k < 0)
            return 0;
        if (k >= int64_t(column->light.size()))
            return 255;
        return column->light[size_t(k)];
    }
    // Null outside the grid.
    Column* columnAt(int32_t x, int32_t y)
    {
        return const_cast<Column*>(static_cast<const FieldGrid&>(*this).columnAt(x, y));
    }
    const Column* columnAt(int32_t x, int32_t y) const
    {
        const int64_t i = int64_t{x} - x0 + border, j = int64_t{y} - y0 + border;
        const int32_t w = width();
        if (i < 0 || j < 0 || i >= w || j >= w)
            return nullptr;
        return &columns[size_t(j * w + i)];
    }

    int32_t x0 = 0, x1 = 0, y0 = 0, y1 = 0, border = 0;
    std::vector<Column> columns;

private:
    int32_t width() const { return x1 - x0 + 2 * border; }
};

} // namespace gfx
