#include "core/math/floor_divide.h"
#include "lands/land.h"
#include "render/map/tile_columns.h"
#include "render/map/world_map.h"
#include "world/world.h"

#include <map>
#include <memory>

namespace zarn {

namespace {

constexpr int32_t regionBlocks = 1024;
constexpr int32_t landBlocks = 8192;
// Points cost a cell query per 16-block cell, so only the levels where a
// tile spans at most 16 × 16 cells list them.
constexpr int32_t pointSpacingLimit = 16;
constexpr CellKind startShrineCellKind = 53;
constexpr int32_t flightMasterPlot = 10;

int32_t groundAt(const World& w, int32_t x, int32_t y)
{
    const float e = w.elevationAt(x, y);
    return e > 0 ? truncateToInt32(double(e)) : 0;
}

// A village's flight master plots, among the 4 × 4 plots round its centre's
// plot where the village layout puts its buildings.
void addFlightPoints(const World& w, MapTile& tile, GridPoint centre, PlaceKind kind)
{
    const int32_t qx = floorDivide(floorDivide(centre.x, 16), 3);
    const int32_t qy = floorDivide(floorDivide(centre.y, 16), 3);
    for (int32_t px = qx - 2; px <= qx + 1; ++px)
        for (int32_t py = qy - 2; py <= qy + 1; ++py) {
            const GridPoint main = w.plotMainCell(px, py);
            if (w.villagePlotKind(main.x, main.y, kind) != flightMasterPlot)
                continue;
            const int32_t bx = main.x * 16 + 8, by = main.y * 16 + 8;
            tile.flightPoints.push_back({bx, by, groundAt(w, bx, by)});
        }
}

} // namespace

void WorldMap::addTileMarkers(MapTile& tile, const TileBatch& batch, int32_t x, int32_t y) const
{
    const World& w = *world;
    const int32_t E = batch.edge;
    const int32_t x0 = x * E, y0 = y * E; // the tile's first block
    const int32_t x1 = x0 + E - 1, y1 = y0 + E - 1;

    // Places: a place belongs to the tile that holds its centre, so none is
    // listed twice; a group's centre may lie in its second column or row,
    // hence the one region more before the tile.
    std::map<std::pair<int32_t, int32_t>, std::unique_ptr<Land>> lands;
    for (int32_t rx = floorDivide(x0, regionBlocks) - 1; rx <= floorDivide(x1, regionBlocks); ++rx)
        for (int32_t ry = floorDivide(y0, regionBlocks) - 1; ry <= floorDivide(y1, regionBlocks); ++ry) {
            const bool grouped = w.isRegionGrouped(rx, ry);
            if (grouped && (floorDivide(rx, 2) * 2 != rx || floorDivide(ry, 2) * 2 != ry))
                continue;
            const PlaceKind kind = w.placeKind(rx, ry, grouped);
            if (kind == PlaceKind::None)
                continue;
            const GridPoint centre = w.placeCentre(rx, ry, grouped);
            if (centre.x < x0 || centre.x > x1 || centre.y < y0 || centre.y > y1)
                continue;
            MapPlace place;
            place.kind = kind;
            place.x = centre.x;
            place.y = centre.y;
            place.z = groundAt(w, centre.x, centre.y);
            const GridPoint cell = w.biomeCellAt(centre.x, centre.y);
            auto& land = lands[{cell.x, cell.y}];
            if (!land)
                land = std::make_unique<Land>(world, cell.x, cell.y);
            place.missionKind = land->missionKind(rx, ry);
            place.missionLevel = land->missionLevel(rx, ry);
            place.missionItem = land->missionItem(rx, ry);
            tile.places.push_back(place);
            if (kind == PlaceKind::Village)
                addFlightPoints(w, tile, centre, kind);
        }

    // Lands: the feature points that lie in the tile.
    for (int32_t lx = floorDivide(x0, landBlocks); lx <= floorDivide(x1, landBlocks); ++lx)
        for (int32_t ly = floorDivide(y0, landBlocks); ly <= floorDivide(y1, landBlocks); ++ly) {
            const GridPoint c = w.biomeCellCentre(lx, ly);
            if (c.x < x0 || c.x > x1 || c.y < y0 || c.y > y1)
                continue;
            tile.lands.push_back({w.biomeKind(lx, ly), c.x, c.y, groundAt(w, c.x, c.y)});
        }

    if (batch.spacing > pointSpacingLimit)
        return;
    for (int32_t cx = floorDivide(x0, 16); cx <= floorDivide(x1, 16); ++cx)
        for (int32_t cy = floorDivide(y0, 16); cy <= floorDivide(y1, 16); ++cy) {
            int32_t kind = 0;
            const CellKind k = w.cellKind(cx, cy);
            if (k == startShrineCellKind)
                kind = 12;
            else if (w.isLoreCell(cx, cy))
                kind = 14;
            else if (w.isMarkedCell(cx, cy))
                kind = 15;
            else {
                const int32_t px = floorDivide(cx, 3), py = floorDivide(cy, 3);
                const GridPoint main = w.plotMainCell(px, py);
                if (main.x == cx && main.y == cy) {
                    const int32_t rx = floorDivide(cx * 16, regionBlocks), ry = floorDivide(cy * 16, regionBlocks);
                    const int32_t ox = floorDivide(rx, 2) * 2, oy = floorDivide(ry, 2) * 2;
                    const bool grouped = w.isRegionGrouped(ox, oy);
                    kind = w.villagePlotKind(cx, cy, w.placeKind(grouped ? ox : rx, grouped ? oy : ry, grouped));
                    // Plots beyond 11 are fields: nothing stands there to mark.
                    if (kind > 11)
                        kind = 0;
                }
            }
            if (kind == 0)
                continue;
            const int32_t bx = cx * 16 + 8, by = cy * 16 + 8;
            tile.points.push_back({kind, bx, by, groundAt(w, bx, by)});
        }
}

} // namespace zarn
