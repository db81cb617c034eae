#include "render/zones/shade_columns.h"

#include "render/zones/field_grid.h"
#include "render/zones/zone_neighbourhood.h"

#include <algorithm>

namespace gfx {

namespace {

// The layer's weights along an axis that lies in it, for offsets −3 … 2
// from the corner; the weight of a cell is the smaller of its two.
constexpr int32_t layerWeights[6] = {1, 3, 5, 5, 3, 1};
constexpr uint32_t openCell = 65536;

// The one offset of the layer along the normal's own axis.
int64_t frontOffset(int32_t normal)
{
    return normal < 0 ? -1 : 0;
}

} // namespace

ShadeColumns::ShadeColumns(const ZoneNeighbourhood& neighbourhood, const FieldGrid& G, int32_t x0, int32_t y0,
                           int32_t x1, int32_t y1)
    : n_(neighbourhood), G_(G), x0_(x0), y0_(y0), x1_(x1), y1_(y1), cx0_(x0 - 3), cy0_(y0 - 3),
      rowLength_(y1 - y0 + 6)
{
    const int32_t rows = x1 - x0 + 6;
    columns_.resize(size_t(rows) * size_t(rowLength_));
    sums_.push_back(0); // a missing column is filled all the way: its sums stay at this 0
    for (int32_t x = cx0_; x < cx0_ + rows; ++x)
        for (int32_t y = cy0_; y < cy0_ + rowLength_; ++y) {
            const zarn::Field* field = neighbourhood.fieldAt(x, y);
            if (!field)
                continue;
            const FieldGrid::Column* light = G.columnAt(x, y);
            // Sums run up to where both the blocks and the light bytes end:
            // above that every cell is open under full light.
            int64_t top = int64_t{field->baseHeight} + field->blockCount();
            if (light)
                top = std::max(top, int64_t{light->base} + int64_t(light->light.size()));
            Column& column = columns_[size_t(x - cx0_) * size_t(rowLength_) + size_t(y - cy0_)];
            column.base = field->baseHeight;
            column.count = int32_t(top - field->baseHeight);
            column.first = sums_.size();
            column.above = openCell + 255;
            uint32_t sum = 0;
            sums_.push_back(sum);
            for (int32_t k = 0; k < column.count; ++k) {
                if (k >= field->blockCount() || !field->blocks[size_t(k)].isFilled())
                    sum += openCell + FieldGrid::lightIn(light, field->baseHeight + k);
                sums_.push_back(sum);
            }
        }
}

uint32_t ShadeColumns::sumBelow(const Column& column, int64_t z) const
{
    const int64_t k = z - column.base;
    if (k <= 0)
        return 0;
    if (k <= column.count)
        return sums_[column.first + size_t(k)];
    return sums_[column.first + size_t(column.count)] + uint32_t(k - column.count) * column.above;
}

uint32_t ShadeColumns::cellAt(const Column& column, int64_t z) const
{
    const int64_t k = z - column.base;
    if (k < 0)
        return 0;
    if (k < column.count)
        return sums_[column.first + size_t(k) + 1] - sums_[column.first + size_t(k)];
    return column.above;
}

uint32_t ShadeColumns::weightedRun(const Column& column, int64_t z, int32_t cap) const
{
    // 1, 3, 5, 5, 3, 1 capped at 3 is the run of six plus twice its middle
    // four; capped at 5, plus twice the middle two as well.
    uint32_t total = sumBelow(column, z + 3) - sumBelow(column, z - 3);
    if (cap > 1)
        total += 2 * (sumBelow(column, z + 2) - sumBelow(column, z - 2));
    if (cap > 3)
        total += 2 * (sumBelow(column, z + 1) - sumBelow(column, z - 1));
    return total;
}

CornerShade ShadeColumns::shadeAt(int32_t a, int32_t b, int32_t c, const quoral::Vector3i& n) const
{
    const int axes = (n.x != 0) + (n.y != 0) + (n.z != 0);
    if (axes != 1 || a < x0_ || a > x1_ || b < y0_ || b > y1_)
        return cornerShade(n_, G_, a, b, c, n);
    uint32_t total = 0;
    if (n.z != 0) {
        const int64_t z = c + frontOffset(n.z);
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 6; ++j)
                total += uint32_t(std::min(layerWeights[i], layerWeights[j]))
                    * cellAt(columnAt(a - 3 + i, b - 3 + j), z);
    } else if (n.x != 0) {
        const int32_t x = a + int32_t(frontOffset(n.x));
        for (int j = 0; j < 6; ++j)
            total += weightedRun(columnAt(x, b - 3 + j), c, layerWeights[j]);
    } else {
        const int32_t y = b + int32_t(frontOffset(n.y));
        for (int i = 0; i < 6; ++i)
            total += weightedRun(columnAt(a - 3 + i, y), c, layerWeights[i]);
    }
    return shadeFromSums(layerWeight, total >> 16, total & 0xFFFF);
}

} // namespace gfx
