#include "cell_grid.h"
#include "map_layer.h"
#include "palette.h"

#include "world/world.h"

// The dungeons under grouped places, cell by cell: rooms, corridors, doors
// and the ways down, over a dark relief where there is rock.
namespace landscape_map {

namespace {

Rgb dungeonColour(const zarn::DungeonCell& d)
{
    switch (d.kind) {
    case 1:
        return d.feature == 14 ? Rgb{255, 255, 0} : Rgb{210, 200, 180};
    case 2:
    case 3:
        return {80, 200, 80}; // side room centres
    case 4:
        return {230, 40, 40}; // the room before the exit
    case 5:
        return {60, 120, 255}; // the exit room
    case 6:
        return {170, 150, 120};
    case 8:
        if (d.feature == 2 || d.feature == 5 || d.feature == 6)
            return {255, 140, 0}; // doors
        return {130, 120, 110};
    default:
        return {160, 130, 190}; // patterned floors
    }
}

} // namespace

void drawDungeons(LayerContext& c)
{
    CellGrid<Rgb> cells(c, [&](int32_t cx, int32_t cy) {
        zarn::CellKind k = c.world.cellKind(cx, cy);
        if (k == 39 || k == 86 || k == 94 || k == 95 || (k >= 71 && k <= 85))
            return Rgb{255, 255, 255}; // the way down from the surface
        zarn::DungeonCell d = c.world.dungeonCellAt(cx, cy);
        if (d.kind == 0)
            return scaled(mix(heightColour(c.world.terrainHeight(cx * 16 + 8, cy * 16 + 8, 0)),
                              {128, 128, 128}, 0.7f),
                          0.35f);
        return dungeonColour(d);
    });
    for (int py = 0; py < c.view.height; ++py)
        for (int px = 0; px < c.view.width; ++px)
            c.image.at(px, py) = cells.atPixel(px, py);
    c.key << "dungeon cells: rock dark; floor #d2c8b4, first rooms' corner #ffff00, side-room "
             "centres #50c850, room before the exit #e62828, exit room #3c78ff, room-8 floor "
             "#aa9678, corridors #827a6e, doors #ff8c00, patterned floors #a082be; ways down "
             "from the surface white\n";
}

} // namespace landscape_map
