/*
 * Finds the region and place a zone belongs to, and builds the lists of cells from which spawners
 * choose. The lists come from the thread's kept square through cellsWhere, which adds one test per
 * purpose to the weight test. Spawners call spawnerSeed first and then draw from or shuffle the
 * lists; as seed and list order depend on the place and not on the zone, zones of one place reach
 * the same result.
 */
#include "lands/population/population_region.h"

#include <algorithm>
#include <utility>

#include "core/math/floor_divide.h"
#include "core/random/crt_random.h"
#include "core/random/position_hash.h"
#include "lands/land.h"
#include "lands/population/place_cells.h"
#include "world/world.h"
#include "world/zone.h"

namespace zarn {

GridPoint PopulationRegion::centreCell() const
{
    // Floor division keeps negative coordinates in the right cell: -1 belongs to cell -1, where
    // plain division would give 0.
    return {floorDivide(centre.x, 16), floorDivide(centre.y, 16)};
}

PopulationRegion populationRegionOf(const World& world, const Land& land, const Zone& zone)
{
    PopulationRegion r;
    r.rawX = floorDivide(Zone::size * zone.zoneX, 1024);
    r.rawY = floorDivide(Zone::size * zone.zoneY, 1024);
    r.grouped = world.isRegionGrouped(r.rawX, r.rawY);
    // A grouped region snaps to the even corner of its 2 × 2 group: 5 becomes 4, and -3 becomes
    // -4. Place, centre and level are then looked up by that corner, so the group acts as one
    // place.
    r.rx = r.grouped ? floorDivide(r.rawX, 2) * 2 : r.rawX;
    r.ry = r.grouped ? floorDivide(r.rawY, 2) * 2 : r.rawY;
    r.place = world.placeKind(r.rx, r.ry, r.grouped);
    r.centre = world.placeCentre(r.rx, r.ry, r.grouped);
    r.level = land.missionLevel(r.rx, r.ry);
    return r;
}

RegionCellSquare regionCellSquare(const PopulationRegion& region)
{
    const int64_t span = region.grouped ? 2048 : 1024;
    RegionCellSquare square;
    // The product is taken in 64 bits because 1024 times a far region's coordinate overflows 32.
    // Region 3 starts at cell 192.
    square.x0 = floorDivide64(int64_t{1024} * region.rx, 16);
    square.y0 = floorDivide64(int64_t{1024} * region.ry, 16);
    square.side = static_cast<size_t>(span / 16);
    return square;
}

float cellPlaceWeight(const World& world, const PopulationRegion& region, int32_t cx, int32_t cy)
{
    if (region.place == PlaceKind::None)
        return 0.0f;
    // Cells are 16 units wide and the 8 moves to the middle, so cell 3 is measured at 56.
    const float d2 = world.placeDistanceSquared(region.centre, 16 * cx + 8, 16 * cy + 8);
    return placeInfluence(region.place, region.grouped, d2);
}

bool isCellInZone(const Zone& zone, GridPoint cell)
{
    // A zone is four cells wide: cells 4 to 7 are in zone 1 and cell -1 is in zone -1.
    return floorDivide(cell.x, 4) == zone.zoneX && floorDivide(cell.y, 4) == zone.zoneY;
}

bool isOpenCellKind(int32_t k) { return (k >= 0 && k <= 5) || (k >= 10 && k <= 12) || k == 99; }

namespace {

// A cell of the place's kept square, as the cell tests ask about it.
struct KeptCell {
    PlaceCells& square;
    size_t i;

    CellKind kind() const { return square.kind(i); }
    bool openDry() const { return square.openDry(i); }
    bool river() const { return square.river(i); }
    bool lava() const { return square.lava(i); }
};

// The cells whose place weight exceeds the threshold (0.5 or more) and that
// pass the test, in the square's order.
template <typename Test>
std::vector<GridPoint> cellsWhere(const World& world, const PopulationRegion& region,
                                  float threshold, Test test, bool centreFallback = true)
{
    PlaceCells& square = placeCellsOf(world, region);
    std::vector<GridPoint> cells;
    // inside() already holds only weights above 0.5, so the weight test matters just for higher
    // thresholds. It runs before the cell test, so a rejected cell has no kind or landscape worked
    // out.
    for (uint32_t i : square.inside())
        if (square.weight(i) > threshold && test(KeptCell{square, i}))
            cells.push_back(square.cell(i));
    // hashedChoice and drawnChoice divide by the list's size, so a list meant for them must not be
    // empty. The centre cell is added without passing the test.
    if (cells.empty() && centreFallback)
        cells.push_back(region.centreCell());
    return cells;
}

} // namespace

// The spawners that call this all start from the same seed for a place, whatever was drawn before.
void spawnerSeed(const PopulationRegion& region) { zarn::srand(hashValue(region.key() + 39441u)); }

std::vector<GridPoint> siteCells(const World& world, const PopulationRegion& region)
{
    return cellsWhere(world, region, 0.5f, [&](const KeptCell& c) {
        return siteCellTest(region.place, c.kind(), c);
    });
}

std::vector<GridPoint> openCells(const World& world, const PopulationRegion& region,
                                 bool centreFallback)
{
    return cellsWhere(
        world, region, 0.5f,
        [&](const KeptCell& c) { return isOpenCellKind(c.kind()) && c.openDry(); },
        centreFallback);
}

std::vector<GridPoint> tentCells(const World& world, const PopulationRegion& region,
                                 GridPoint site)
{
    return cellsWhere(world, region, 0.5f, [&](const KeptCell& c) {
        return c.square.cell(c.i) != site && campCellTest(region.place, c.kind(), c);
    });
}

std::vector<GridPoint> questToolCells(const World& world, const PopulationRegion& region,
                                      float threshold, int32_t side)
{
    return cellsWhere(world, region, threshold, [&](const KeptCell& c) {
        return questToolCellTest(region.place, c.kind(), side, c);
    });
}

void populationShuffle(std::vector<GridPoint>& cells)
{
    // Step t swaps cell t with one of the cells 0 to t, itself included, so every order is equally
    // likely if the draws are even.
    for (size_t t = 1; t < cells.size(); ++t) {
        const int32_t m = static_cast<int32_t>(t + 1);
        int32_t d;
        do {
            // Refuses draws from the last, incomplete run of m values, which would favour low
            // remainders. For m = 3, 32767 / 3 is 10922, so 32766 and 32767 are drawn again; for m
            // = 2 the runs come out even and every draw passes. The list must not exceed 32768
            // cells, or no draw could pass; a grouped square has 16384.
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
    // 100 open cells give 12 kept, 12 real and 6 kills; 5 give 8 kept, 5 real and 2 kills; 400
    // give 50 followers but only 20 kills.
    size.kept = std::max(openCellCount / 8, size_t{8});
    size.real = std::min(openCellCount, size.kept);
    size.requiredKills = std::max(std::min(static_cast<int32_t>(size.real / 2), 20), 1);
    return size;
}

int32_t objectSiteCount(int32_t N, int32_t a, int32_t b)
{
    // With a = 3 and b = 9, N = 100 gives 5, N = 4 gives 2 and N = 400 gives 9. For N of 1 or more
    // the result never exceeds N, so callers may index that many cells.
    return std::min(std::max(std::max(std::min(a, N / 2), N / 20), 1), b);
}

GridPoint hashedChoice(const PopulationRegion& region, const std::vector<GridPoint>& cells)
{
    // Takes no draw, so it can be called anywhere without shifting the generator.
    return cells[hashValue(region.key() + 16786u) % cells.size()];
}

GridPoint drawnChoice(const std::vector<GridPoint>& cells)
{
    // Draws even when the list has a single cell, so the number of draws does not depend on the
    // list's length.
    return cells[static_cast<size_t>(zarn::rand()) % cells.size()];
}

} // namespace zarn
