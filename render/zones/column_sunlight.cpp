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

// The light grid's columns around one column: west, east, south, north and
// the column itself, looked up once for all its cells.
struct ColumnsAround {
    const FieldGrid::Column* sides[4];
    FieldGrid::Column* own;

    ColumnsAround(FieldGrid& G, int32_t x, int32_t y)
        : sides{G.columnAt(x - 1, y), G.columnAt(x + 1, y), G.columnAt(x, y - 1), G.columnAt(x, y + 1)},
          own(G.columnAt(x, y))
    {
    }
};

// 85 % of the brightest of the six neighbours of height z, each counted as
// at least 25.
uint8_t spreadValue(const ColumnsAround& around, int32_t z)
{
    int w = 0;
    auto take = [&](const FieldGrid::Column* column, int32_t height) {
        w = std::max(w, std::max(25, int(FieldGrid::lightIn(column, height))));
        return w == 255;
    };
    for (const FieldGrid::Column* side : around.sides)
        if (take(side, z))
            return uint8_t(w * 85 / 100);
    if (!take(around.own, z - 1))
        take(around.own, z + 1);
    return uint8_t(w * 85 / 100);
}

// The open cells the fall left below full light, of the columns whose light
// the spread recomputes (all but the grid's outer ring). Only they ever
// change: a spread value is at most 216, so they stay below full light and
// every other cell keeps what the fall gave it. Each spread step therefore
// works out their new values from the grid, then writes them all in.
class DimCells {
public:
    DimCells(const ZoneNeighbourhood& n, FieldGrid& G, int32_t lo, int32_t hiX, int32_t loY, int32_t hiY)
    {
        for (int32_t x = lo + 1; x < hiX - 1; ++x)
            for (int32_t y = loY + 1; y < hiY - 1; ++y) {
                const zarn::Field* column = n.fieldAt(x, y);
                if (!column)
                    continue;
                const FieldGrid::Column& g = *G.columnAt(x, y);
                const size_t first = heights_.size();
                for (int k = 0; k < column->blockCount(); ++k)
                    if (isOpen(column->blocks[size_t(k)]) && g.light[size_t(k)] < 255)
                        heights_.push_back(k);
                if (heights_.size() > first)
                    columns_.push_back({ColumnsAround(G, x, y), x, column->baseHeight, first, heights_.size()});
            }
        values_.resize(heights_.size());
    }

    void spreadOnce()
    {
        int32_t lastX = 0;
        for (const Column& c : columns_) {
            if (&c == columns_.data() || c.x != lastX)
                platform::clock::yieldProcessor();
            lastX = c.x;
            for (size_t i = c.begin; i < c.end; ++i)
                values_[i] = spreadValue(c.around, c.base + heights_[i]);
        }
        for (const Column& c : columns_)
            for (size_t i = c.begin; i < c.end; ++i)
                c.around.own->light[size_t(heights_[i])] = values_[i];
    }

private:
    struct Column {
        ColumnsAround around;
        int32_t x;
        int32_t base;
        size_t begin, end; // its cells in heights_
    };
    std::vector<Column> columns_;
    std::vector<int32_t> heights_; // index from the column's base
    std::vector<uint8_t> values_;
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

    if (border > 3) {
        DimCells dim(n, G, lo, hiX, loY, hiY);
        for (int32_t i = 0; i < border - 3; ++i)
            dim.spreadOnce();
    }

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
