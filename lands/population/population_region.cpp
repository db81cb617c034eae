#include "lands/population/population_region.h"

#include <algorithm>
#include <utility>

#include "core/math/floor_divide.h"
#include "core/random/crt_random.h"
#include "core/random/position_hash.h"
#include "lands/land.h"
#include "world/world.h"
#include "world/zone.h"

namespace zarn {

GridPoint PopulationRegion::centreCell() const
{
    return {floorDivide(centre.x, 16), floorDivide(centre.y, 16)};
}

PopulationRegion populationRegionOf(const World& world, const Land& land, const Zone& zone)
{
    PopulationRegion r;
    r.rawX = floorDivide(Zone::size * zone.zoneX, 1024);
    r.rawY = floorDivide(Zone::size * zone.zoneY, 1024);
    r.grouped = world.isRegionGrouped(r.rawX, r.rawY);
    r.rx = r.grouped ? floorDivide(r.rawX, 2) * 2 : r.rawX;
    r.ry = r.grouped ? floorDivide(r.rawY, 2) * 2 : r.rawY;
    r.place = world.placeKind(r.rx, r.ry, r.grouped);
    r.centre = world.placeCentre(r.rx, r.ry, r.grouped);
    r.level = land.missionLevel(r.rx, r.ry);
    return r;
}

std::vector<GridPoint> regionCells(const PopulationRegion& region)
{
    const int64_t span = region.grouped ? 2048 : 1024;
    const int64_t x0 = floorDivide64(int64_t{1024} * region.rx, 16);
    const int64_t x1 = floorDivide64(int64_t{1024} * region.rx + span, 16);
    const int64_t y0 = floorDivide64(int64_t{1024} * region.ry, 16);
    const int64_t y1 = floorDivide64(int64_t{1024} * region.ry + span, 16);
    std::vector<GridPoint> cells;
    cells.reserve(static_cast<size_t>((x1 - x0) * (y1 - y0)));
    for (int64_t cx = x0; cx < x1; ++cx)
        for (int64_t cy = y0; cy < y1; ++cy)
            cells.push_back({static_cast<int32_t>(cx), static_cast<int32_t>(cy)});
    return cells;
}

float cellPlaceWeight(const World& world, const PopulationRegion& region, int32_t cx, int32_t cy)
{
    if (region.place == PlaceKind::None)
        return 0.0f;
    const float d2 = world.placeDistanceSquared(region.centre, 16 * cx + 8, 16 * cy + 8);
    return placeInfluence(region.place, region.grouped, d2);
}

bool isCellInZone(const Zone& zone, GridPoint cell)
{
    return floorDivide(cell.x, 4) == zone.zoneX && floorDivide(cell.y, 4) == zone.zoneY;
}

bool isOpenCellKind(int32_t k) { return (k >= 0 && k <= 5) || (k >= 10 && k <= 12) || k == 99; }

namespace {

template <typename Test>
std::vector<GridPoint> cellsWhere(const World& world, const PopulationRegion& region, Test test,
                                  bool centreFallback = true)
{
    std::vector<GridPoint> cells;
    for (GridPoint c : regionCells(region))
        if (cellPlaceWeight(world, region, c.x, c.y) > 0.5f && test(c))
            cells.push_back(c);
    if (cells.empty() && centreFallback)
        cells.push_back(region.centreCell());
    return cells;
}

} // namespace

void spawnerSeed(const PopulationRegion& region) { zarn::srand(hashValue(region.key() + 39441u)); }

std::vector<GridPoint> siteCells(const World& world, const Land& land, const PopulationRegion& region)
{
    return cellsWhere(world, region,
                      [&](GridPoint c) { return land.isSiteCell(region.place, c.x, c.y); });
}

std::vector<GridPoint> openCells(const World& world, const Land& land, const PopulationRegion& region,
                                 bool centreFallback)
{
    return cellsWhere(
        world, region,
        [&](GridPoint c) {
            return isOpenCellKind(world.cellKind(c.x, c.y)) && land.isOpenDryCell(c.x, c.y);
        },
        centreFallback);
}

void populationShuffle(std::vector<GridPoint>& cells)
{
    for (size_t t = 1; t < cells.size(); ++t) {
        const int32_t m = static_cast<int32_t>(t + 1);
        int32_t d;
        do {
            d = zarn::rand();
        } while (!(d / m < 32767 / m || 32767 % m == static_cast<int32_t>(t)));
        const size_t o = static_cast<size_t>(d % m);
        if (o != t)
            std::swap(cells[t], cells[o]);
    }
}

BossGroupSize bossGroupSize(size_t openCellCount)
{
    BossGroupSize size;
    size.kept = std::max(openCellCount / 8, size_t{8});
    size.real = std::min(openCellCount, size.kept);
    size.requiredKills = std::max(std::min(static_cast<int32_t>(size.real / 2), 20), 1);
    return size;
}

int32_t objectSiteCount(int32_t N, int32_t a, int32_t b)
{
    return std::min(std::max(std::max(std::min(a, N / 2), N / 20), 1), b);
}

GridPoint hashedChoice(const PopulationRegion& region, const std::vector<GridPoint>& cells)
{
    return cells[hashValue(region.key() + 16786u) % cells.size()];
}

GridPoint drawnChoice(const std::vector<GridPoint>& cells)
{
    return cells[static_cast<size_t>(zarn::rand()) % cells.size()];
}

} // namespace zarn
