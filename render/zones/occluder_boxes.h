#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace gfx {

// A box of cells that are all filled, in a zone's own columns (x and y from
// 0 to 64) and block heights: the cells from lo to hi − 1 on each axis.
struct OccluderBox {
    int32_t lo[3];
    int32_t hi[3];
};

// Which cells of a zone's columns between two heights are filled, for
// finding boxes of filled cells in them.
class FilledCells {
public:
    FilledCells(int32_t across, int32_t low, int32_t high);
    void fill(int32_t x, int32_t y, int32_t z) { cells_[index(x, y, z)] = 1; }
    bool filled(int32_t x, int32_t y, int32_t z) const { return cells_[index(x, y, z)] != 0; }
    int32_t across() const { return across_; }
    int32_t low() const { return low_; }
    int32_t high() const { return high_; }

private:
    size_t index(int32_t x, int32_t y, int32_t z) const
    {
        return (size_t(z - low_) * size_t(across_) + size_t(y)) * size_t(across_) + size_t(x);
    }
    int32_t across_;
    int32_t low_;
    int32_t high_;
    std::vector<uint8_t> cells_;
};

// Boxes that together hold the filled cells, each grown greedily (along x,
// then y, then up) to at most `across` columns a side and `layers` cells
// high, so that a box seen from the side is not taken as farther than its
// nearer parts are. Only boxes that can cover some of a picture are kept:
// both of their two larger sides at least `smallest` cells.
std::vector<OccluderBox> occluderBoxes(const FilledCells& cells, int32_t across, int32_t layers, int32_t smallest);

// Widens each box by up to `reach` cells on each side, as far as every cell
// it takes in is filled. A picture of the boxes counts a pixel only where
// one box covers it whole, so two boxes that merely touch leave the pixels
// along their seam open; overlapping, they close it.
void widenOverFilled(const FilledCells& cells, std::vector<OccluderBox>& boxes, int32_t reach);

} // namespace gfx
