/*
 * Gives each stored block of a bordered square of columns one zeroed light byte, with bases copied
 * from the loaded fields. The column list is taken from ThreadSpare and given back on destruction,
 * so its storage can serve a later grid.
 */
#include "render/zones/field_grid.h"

#include "render/zones/thread_spare.h"
#include "render/zones/zone_neighbourhood.h"

namespace gfx {

FieldGrid::FieldGrid(const ZoneNeighbourhood& neighbourhood, int32_t gx0, int32_t gy0, int32_t gx1,
                     int32_t gy1, int32_t gridBorder)
    : x0(gx0), x1(gx1), y0(gy0), y1(gy1), border(gridBorder)
{
    const int32_t w = width();
    columns = ThreadSpare<std::vector<Column>>::take();
    // With x from 0 to 64 and a border of 8, w is 80 and 6400 columns are kept.
    columns.resize(size_t(w) * size_t(w));
    for (int32_t x = x0 - border; x < x0 - border + w; ++x)
        for (int32_t y = y0 - border; y < y0 - border + w; ++y) {
            const zarn::Field* field = neighbourhood.fieldAt(x, y);
            Column& column = *columnAt(x, y);
            // A recycled column is emptied, keeping its storage.
            column.base = field ? field->baseHeight : 0;
            column.light.assign(field ? size_t(field->blockCount()) : 0, 0);
        }
}

FieldGrid::~FieldGrid()
{
    ThreadSpare<std::vector<Column>>::give(std::move(columns));
}

} // namespace gfx
