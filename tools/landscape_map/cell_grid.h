/*
 * Fills a row-major table with the cells from the view's south-west corner to its north-east one,
 * then turns pixels into indexes of that table through the same view. The view is held by
 * reference, so the context must outlive the grid.
 */
#pragma once
#include "map_layer.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace landscape_map {

// Values computed once per 16-block cell of the view (rather than once per
// pixel) and looked up by pixel.
template <class T>
class CellGrid {
public:
    CellGrid(LayerContext& c, const std::function<T(int32_t, int32_t)>& compute);
    const T& atPixel(int px, int py) const;
    const std::vector<T>& values() const { return values_; }
    int32_t cellX(int px) const { return cellOf(view_.blockX(px)); }
    int32_t cellY(int py) const { return cellOf(view_.blockY(py)); }

private:
    // Block -1 belongs to cell -1, where -1 / 16 would give 0.
    static int32_t cellOf(int32_t block) { return block >> 4; } // floor division
    const MapView& view_;
    int32_t x0_, y0_, columns_, rows_;
    std::vector<T> values_;
};

} // namespace landscape_map

#include "parallel_rows.h"

namespace landscape_map {

template <class T>
CellGrid<T>::CellGrid(LayerContext& c, const std::function<T(int32_t, int32_t)>& compute)
    : view_(c.view)
{
    x0_ = cellX(0);
    y0_ = cellY(c.view.height - 1);
    columns_ = cellX(c.view.width - 1) - x0_ + 1;
    rows_ = cellY(0) - y0_ + 1;
    values_.resize(size_t(columns_) * rows_);
    // Rows may run on several threads at once, so compute must not change shared state without its
    // own locking.
    forEachRow(rows_, c.threads, [&](int j) {
        for (int32_t i = 0; i < columns_; ++i)
            values_[size_t(j) * columns_ + i] = compute(x0_ + i, y0_ + j);
    });
}

template <class T>
const T& CellGrid<T>::atPixel(int px, int py) const
{
    // There is no bounds check: the pixel must lie inside the view.
    return values_[size_t(cellY(py) - y0_) * columns_ + (cellX(px) - x0_)];
}

} // namespace landscape_map
