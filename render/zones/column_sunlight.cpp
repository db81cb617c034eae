#include "render/zones/column_sunlight.h"

#include "core/records/block.h"
#include "platform/clock/processor_yield.h"
#include "render/zones/field_grid.h"
#include "render/zones/zone_neighbourhood.h"

#include <algorithm>
#include <vector>

namespace gfx {

namespace {

bool isOpen(const zarn::Block& b)
{
    return !b.isFilled();
}

// Light falls from the top of the column; a sky opening lets it in again.
void fallDown(const zarn::Field& column, FieldGrid::Column& g)
{
    bool open = true;
    uint8_t h = 255;
    for (int k = column.blockCount() - 1; k >= 0; --k) {
        const zarn::Block& b = column.blocks[size_t(k)];
        if (b.type == zarn::BlockType::skyOpening) {
            open = true;
            h = b.light;
        } else if (!isOpen(b)) {
            g.light[size_t(k)] = h;
            open = false;
            h = std::min(h, b.light);
            continue;
        } else if (open) {
            h = 255;
        } else {
            h = std::max(h, b.light);
        }
        g.light[size_t(k)] = h;
    }
}

// The open cells the fall left below full light, of the columns whose light
// the spread recomputes (all but the grid's outer ring). Only they ever
// change: a spread value is at most 216, so they stay below full light and
// every other cell keeps what the fall gave it. So each cell's six
// neighbours are sorted once into those that never change, kept as their
// brightest (each counted as at least 25), and the dim cells among them,
// whose values each step reads from the step before.
class DimCells {
public:
    DimCells(const ZoneNeighbourhood& n, FieldGrid& G, int32_t lo, int32_t hiX, int32_t loY, int32_t hiY)
        : G_(G), lo_(lo), loY_(loY), rowLength_(hiY - loY)
    {
        columnOf_.assign(size_t(hiX - lo) * size_t(rowLength_), -1);
        for (int32_t x = lo + 1; x < hiX - 1; ++x)
            for (int32_t y = loY + 1; y < hiY - 1; ++y)
                if (const zarn::Field* column = n.fieldAt(x, y))
                    collect(*column, x, y);
        for (Column& c : columns_)
            for (size_t i = c.begin; i < c.end; ++i)
                link(c, i);
    }

    void spread(int steps)
    {
        std::vector<uint8_t> next(values_.size());
        for (int step = 0; step < steps; ++step) {
            for (const Column& c : columns_) {
                if (&c == columns_.data() || c.x != (&c - 1)->x)
                    platform::clock::yieldProcessor();
                for (size_t i = c.begin; i < c.end; ++i) {
                    int w = cells_[i].steady; // at least 25, as each neighbour counts
                    for (uint32_t l = cells_[i].firstLink; l < cells_[i + 1].firstLink; ++l)
                        w = std::max(w, int(values_[links_[l]]));
                    next[i] = uint8_t(w * 85 / 100);
                }
            }
            values_.swap(next);
        }
        for (const Column& c : columns_)
            for (size_t i = c.begin; i < c.end; ++i)
                c.light->light[size_t(cells_[i].index)] = values_[i];
    }

private:
    struct Column {
        FieldGrid::Column* light;
        int32_t x, y, base;
        size_t begin, end; // its cells, lowest first
    };
    struct Cell {
        int32_t index;      // from the column's base
        int32_t steady;     // the brightest neighbour that never changes, at least 25
        uint32_t firstLink; // its dim neighbours in links_, up to the next cell's
    };

    void collect(const zarn::Field& column, int32_t x, int32_t y)
    {
        FieldGrid::Column& g = *G_.columnAt(x, y);
        const size_t begin = cells_.size();
        for (int k = 0; k < column.blockCount(); ++k)
            if (isOpen(column.blocks[size_t(k)]) && g.light[size_t(k)] < 255) {
                cells_.push_back({k, 25, 0});
                values_.push_back(g.light[size_t(k)]);
            }
        if (cells_.size() == begin)
            return;
        columnOf_[slot(x, y)] = int32_t(columns_.size());
        columns_.push_back({&g, x, y, column.baseHeight, begin, cells_.size()});
    }

    size_t slot(int32_t x, int32_t y) const { return size_t(x - lo_) * size_t(rowLength_) + size_t(y - loY_); }

    // The dim cell at height z of column (x, y), or −1.
    int64_t dimCellAt(int32_t x, int32_t y, int64_t z) const
    {
        const int32_t c = columnOf_[slot(x, y)];
        if (c < 0)
            return -1;
        const Column& column = columns_[size_t(c)];
        const int64_t k = z - column.base;
        const auto first = cells_.begin() + ptrdiff_t(column.begin), last = cells_.begin() + ptrdiff_t(column.end);
        const auto it = std::lower_bound(first, last, k, [](const Cell& cell, int64_t v) { return cell.index < v; });
        return it != last && it->index == k ? int64_t(it - cells_.begin()) : -1;
    }

    void link(const Column& c, size_t i)
    {
        Cell& cell = cells_[i];
        cell.firstLink = uint32_t(links_.size());
        const int64_t z = int64_t{c.base} + cell.index;
        const int32_t around[6][3] = {{c.x - 1, c.y, 0}, {c.x + 1, c.y, 0}, {c.x, c.y - 1, 0},
                                      {c.x, c.y + 1, 0}, {c.x, c.y, -1},    {c.x, c.y, 1}};
        for (const auto& a : around) {
            // Dim cells lie inside the grid's outer ring, so every
            // neighbour's column is in the grid.
            const int64_t height = z + a[2];
            if (const int64_t dim = dimCellAt(a[0], a[1], height); dim >= 0)
                links_.push_back(uint32_t(dim));
            else
                cell.steady = std::max(cell.steady, int(FieldGrid::lightIn(G_.columnAt(a[0], a[1]), int32_t(height))));
        }
        // With full light beside it, the cell takes 216 whatever its dim
        // neighbours hold.
        if (cell.steady == 255)
            links_.resize(cell.firstLink);
        if (i + 1 == cells_.size())
            cells_.push_back({0, 0, uint32_t(links_.size())}); // ends the last cell's links
    }

    FieldGrid& G_;
    int32_t lo_, loY_, rowLength_;
    std::vector<int32_t> columnOf_; // of each grid column in columns_, or −1
    std::vector<Column> columns_;
    std::vector<Cell> cells_;
    std::vector<uint8_t> values_;
    std::vector<uint32_t> links_;
};

} // namespace

void fillColumnLight(ZoneNeighbourhood& n, FieldGrid& G, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                     int32_t border)
{
    const int32_t lo = x0 - border, hiX = x1 + border, loY = y0 - border, hiY = y1 + border;

    for (int32_t x = lo; x < hiX; ++x) {
        platform::clock::yieldProcessor();
        for (int32_t y = loY; y < hiY; ++y)
            if (const zarn::Field* column = n.fieldAt(x, y))
                fallDown(*column, *G.columnAt(x, y));
    }

    if (border > 3)
        DimCells(n, G, lo, hiX, loY, hiY).spread(border - 3);

    for (int32_t x = x0; x < x1; ++x) {
        platform::clock::yieldProcessor();
        for (int32_t y = y0; y < y1; ++y) {
            zarn::Field* column = n.fieldAt(x, y);
            if (!column)
                continue;
            const FieldGrid::Column* g = G.columnAt(x, y);
            for (int k = 0; k < column->blockCount(); ++k) {
                zarn::Block& b = column->blocks[size_t(k)];
                if (isOpen(b))
                    b.red = FieldGrid::lightIn(g, column->baseHeight + k);
            }
        }
    }
}

} // namespace gfx
