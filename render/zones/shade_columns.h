#pragma once

#include "core/math/vector.h"
#include "render/zones/corner_light.h"

#include <cstdint>
#include <vector>

namespace gfx {

class FieldGrid;
class ZoneNeighbourhood;

// cornerShade for the corners of one square of block columns, from running
// sums up each column of the open cells and of their light, worked out once
// per build: a face's 6 × 6 layer then costs a few look-ups per column
// instead of a block and a light look-up per cell, and the sums come out as
// the same integers, so the shades are the same bits.
//
// Each cell counts as one packed word, 65,536 when open plus its light when
// open (0 when filled). A corner's weighted total fits 16 bits in each half
// (at most 76 open, 76 × 255 light), so whole layers add up in one word;
// running sums wrap in 32 bits, which their differences never notice.
class ShadeColumns {
public:
    // Corners (a, b) with x0 ≤ a ≤ x1, y0 ≤ b ≤ y1 are answered from the
    // sums; others go to cornerShade itself.
    ShadeColumns(const ZoneNeighbourhood& neighbourhood, const FieldGrid& G, int32_t x0, int32_t y0, int32_t x1,
                 int32_t y1);
    ShadeColumns(const ShadeColumns&) = delete;
    ShadeColumns& operator=(const ShadeColumns&) = delete;

    // cornerShade(neighbourhood, G, a, b, c, n) for a unit axis n.
    CornerShade shadeAt(int32_t a, int32_t b, int32_t c, const quoral::Vector3i& n) const;

private:
    struct Column {
        int32_t base = 0;
        int32_t count = 0;  // cells with sums of their own; above them all open
        size_t first = 0;   // of its count + 1 running sums in sums_
        uint32_t above = 0; // the packed word of each cell above them
    };

    // The packed total of the column's cells below height z, and the
    // packed word of its cell at z.
    uint32_t sumBelow(const Column& column, int64_t z) const;
    uint32_t cellAt(const Column& column, int64_t z) const;
    // Of the cells from z − 3 to z + 2, weighted 1, 3, 5, 5, 3, 1 and each
    // weight capped at `cap` (1, 3 or 5).
    uint32_t weightedRun(const Column& column, int64_t z, int32_t cap) const;
    const Column& columnAt(int32_t x, int32_t y) const
    {
        return columns_[size_t(x - cx0_) * size_t(rowLength_) + size_t(y - cy0_)];
    }

    const ZoneNeighbourhood& n_;
    const FieldGrid& G_;
    int32_t x0_, y0_, x1_, y1_;
    int32_t cx0_, cy0_, rowLength_; // the columns the covered corners read, x outer
    std::vector<Column> columns_;
    std::vector<uint32_t> sums_;
};

} // namespace gfx
