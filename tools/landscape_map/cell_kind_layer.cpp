#include "cell_grid.h"
#include "cell_kind_palette.h"
#include "map_layer.h"
#include "palette.h"

#include "world/world.h"

#include <cstdio>
#include <map>

// The cell plan: every 16-block cell in the colour of its planned kind over
// a grey relief where nothing is planned. The printed key is the legend.
namespace landscape_map {

void drawCellKinds(LayerContext& c)
{
    struct Cell {
        zarn::CellKind kind;
        Rgb colour;
    };
    CellGrid<Cell> cells(c, [&](int32_t cx, int32_t cy) {
        zarn::CellKind k = c.world.cellKind(cx, cy);
        Rgb colour = cellKindStyle(k).colour;
        if (k == 0)
            colour = mix(heightColour(c.world.terrainHeight(cx * 16 + 8, cy * 16 + 8, 0)),
                         {128, 128, 128}, 0.7f);
        return Cell{k, colour};
    });
    std::map<zarn::CellKind, long> counts;
    for (int py = 0; py < c.view.height; ++py) {
        for (int px = 0; px < c.view.width; ++px) {
            c.image.at(px, py) = cells.atPixel(px, py).colour;
        }
    }
    for (const Cell& cell : cells.values())
        ++counts[cell.kind];
    c.key << "cell kinds (number, name, colour, cells in view; None over grey relief):\n";
    for (auto [k, n] : counts) {
        const CellKindStyle& s = cellKindStyle(k);
        char line[128];
        std::snprintf(line, sizeof line, "  %3d %-20s #%02x%02x%02x %6ld\n", k, s.name, s.colour.r,
                      s.colour.g, s.colour.b, n);
        c.key << line;
    }
}

} // namespace landscape_map
