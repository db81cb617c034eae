#include "render/zones/field_grid.h"

#include "render/zones/zone_neighbourhood.h"

namespace gfx {

FieldGrid::FieldGrid(const ZoneNeighbourhood& neighbourhood, int32_t gx0, int32_t gy0, int32_t gx1,
                     int32_t gy1, int32_t gridBorder)
    : x0(gx0), x1(gx1), y0(gy0), y1(gy1), border(gridBorder)
{
    const int32_t w = width();
    columns.resize(size_t(w) * size_t(w));
    for (int32_t x = x0 - border; x < x0 - border + w; ++x)
        for (int32_t y = y0 - border; y < y0 - border + w; ++y) {
            const zarn::Field* field = neighbourhood.fieldAt(x, y);
            if (!field)
                continue;
            Column& column = *columnAt(x, y);
            column.base = field->baseHeight;
            column.light.assign(size_t(field->blockCount()), 0);
        }
}

const FieldGrid::Column* FieldGrid::columnAt(int32_t x, int32_t y) const
{
    const int64_t i = int64_t{x} - x0 + border, j = int64_t{y} - y0 + border;
    const int32_t w = width();
    if (i < 0 || j < 0 || i >= w || j >= w)
        return nullptr;
    return &columns[size_t(j * w + i)];
}

FieldGrid::Column* FieldGrid::columnAt(int32_t x, int32_t y)
{
    return const_cast<Column*>(static_cast<const FieldGrid&>(*this).columnAt(x, y));
}

uint8_t FieldGrid::lightAt(int32_t x, int32_t y, int32_t z) const
{
    const Column* column = columnAt(x, y);
    if (!column)
        return 255;
    const int64_t k = int64_t{z} - column->base;
    if (k < 0)
        return 0;
    if (k >= int64_t(column->light.size()))
        return 255;
    return column->light[size_t(k)];
}

} // namespace gfx
