#include "render/zones/column_sunlight.h"

#include "core/records/block.h"
#include "platform/clock/processor_yield.h"
#include "render/zones/field_grid.h"
#include "render/zones/zone_neighbourhood.h"

#include <algorithm>

namespace gfx {

namespace {

bool isOpen(const zarn::Block& b)
{
    return !b.isFilled();
}

// Light falls from the top of the column; a sky opening lets it in again.
void fallDown(const zarn::Field& column, FieldGrid::Column& g, FieldGrid::Column& t)
{
    bool open = true;
    uint8_t h = 255;
    for (int k = column.blockCount() - 1; k >= 0; --k) {
        const zarn::Block& b = column.blocks[size_t(k)];
        if (b.type == zarn::BlockType::skyOpening) {
            open = true;
            h = b.light;
        } else if (!isOpen(b)) {
            g.light[size_t(k)] = t.light[size_t(k)] = h;
            open = false;
            h = std::min(h, b.light);
            continue;
        } else if (open) {
            h = 255;
        } else {
            h = std::max(h, b.light);
        }
        g.light[size_t(k)] = t.light[size_t(k)] = h;
    }
}

// The light grid's columns around one column: west, east, south, north and
// the column itself, looked up once for all its cells.
struct ColumnsAround {
    const FieldGrid::Column* sides[4];
    const FieldGrid::Column* own;

    ColumnsAround(const FieldGrid& G, int32_t x, int32_t y)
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

void spreadOnce(ZoneNeighbourhood& n, FieldGrid& G, FieldGrid& T, int32_t lo, int32_t hiX, int32_t loY,
                int32_t hiY)
{
    for (int32_t x = lo + 1; x < hiX - 1; ++x) {
        platform::clock::yieldProcessor();
        for (int32_t y = loY + 1; y < hiY - 1; ++y) {
            const zarn::Field* column = n.fieldAt(x, y);
            if (!column)
                continue;
            const FieldGrid::Column& g = *G.columnAt(x, y);
            FieldGrid::Column& t = *T.columnAt(x, y);
            const ColumnsAround around(G, x, y);
            for (int k = 0; k < column->blockCount(); ++k)
                if (isOpen(column->blocks[size_t(k)]) && g.light[size_t(k)] < 255)
                    t.light[size_t(k)] = spreadValue(around, column->baseHeight + k);
        }
    }
    for (int32_t x = lo; x < hiX; ++x) {
        platform::clock::yieldProcessor();
        for (int32_t y = loY; y < hiY; ++y) {
            const zarn::Field* column = n.fieldAt(x, y);
            if (!column)
                continue;
            FieldGrid::Column& g = *G.columnAt(x, y);
            const FieldGrid::Column& t = *T.columnAt(x, y);
            for (int k = 0; k < column->blockCount(); ++k)
                if (isOpen(column->blocks[size_t(k)]))
                    g.light[size_t(k)] = t.light[size_t(k)];
        }
    }
}

} // namespace

void fillColumnLight(ZoneNeighbourhood& n, FieldGrid& G, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                     int32_t border)
{
    FieldGrid T(n, x0, y0, x1, y1, border);
    const int32_t lo = x0 - border, hiX = x1 + border, loY = y0 - border, hiY = y1 + border;

    for (int32_t x = lo; x < hiX; ++x) {
        platform::clock::yieldProcessor();
        for (int32_t y = loY; y < hiY; ++y)
            if (const zarn::Field* column = n.fieldAt(x, y))
                fallDown(*column, *G.columnAt(x, y), *T.columnAt(x, y));
    }

    for (int32_t i = 0; i < border - 3; ++i)
        spreadOnce(n, G, T, lo, hiX, loY, hiY);

    for (int32_t x = x0; x < x1; ++x) {
        platform::clock::yieldProcessor();
        for (int32_t y = y0; y < y1; ++y) {
            zarn::Field* column = n.fieldAt(x, y);
            if (!column)
                continue;
            for (int k = 0; k < column->blockCount(); ++k) {
                zarn::Block& b = column->blocks[size_t(k)];
                if (isOpen(b))
                    b.red = G.lightAt(x, y, column->baseHeight + k);
            }
        }
    }
}

} // namespace gfx
