#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/records/item.h"
#include "lands/population/cell_tests.h"
#include "worldgen/landscape/grid_point.h"
#include "worldgen/places/place_kind.h"

// What every populating routine of a place shares: the zone's region with
// its place, the region's cell square, the place weight of a cell, the lists
// of cells the spawners choose from, and the shuffle of those lists.
namespace zarn {

class Land;
class World;
class Zone;

struct PopulationRegion {
    int32_t rawX = 0, rawY = 0; // before snapping to a group's corner
    int32_t rx = 0, ry = 0;
    bool grouped = false;
    PlaceKind place = PlaceKind::None;
    GridPoint centre;
    int32_t level = 0;

    uint32_t key() const { return static_cast<uint32_t>(rx) + 57u * static_cast<uint32_t>(ry); }
    GridPoint centreCell() const;
};

PopulationRegion populationRegionOf(const World& world, const Land& land, const Zone& zone);

// The region's square of cells (64 × 64, or 128 × 128 grouped); the place's
// spawners walk it cx outer, cy inner.
struct RegionCellSquare {
    int64_t x0 = 0, y0 = 0; // its first cell, before wrapping to 32 bits
    size_t side = 0;
};
RegionCellSquare regionCellSquare(const PopulationRegion& region);
// (1 − d² / R²)² of the place at the cell's centre, 0 without a place or
// beyond its reach.
float cellPlaceWeight(const World& world, const PopulationRegion& region, int32_t cx, int32_t cy);

bool isCellInZone(const Zone& zone, GridPoint cell);

// Cells whose place weight exceeds 0.5 and that pass the site test; the
// centre cell alone when none does.
std::vector<GridPoint> siteCells(const World& world, const PopulationRegion& region);
// Cells whose place weight exceeds 0.5, of an open kind, on open dry ground;
// the centre cell alone when none is, unless asked for no fallback.
std::vector<GridPoint> openCells(const World& world, const PopulationRegion& region,
                                 bool centreFallback = true);
// Cells other than the site's whose place weight exceeds 0.5 and that pass
// the camp test; the centre cell alone when none does.
std::vector<GridPoint> tentCells(const World& world, const PopulationRegion& region,
                                 GridPoint site);
// Cells whose place weight exceeds the threshold (0.5 or more) and that
// pass the quest-tool test for the side cell kind; the centre cell alone
// when none does.
std::vector<GridPoint> questToolCells(const World& world, const PopulationRegion& region,
                                      float threshold, int32_t side);

// The key that locks the place's camp or chest (type 22), of the land of
// the place's centre.
Item placeKeyItem(const World& world, const PopulationRegion& region);

// Reseeds the thread's generator for one spawner of the region's place.
void spawnerSeed(const PopulationRegion& region);

// A guard of the place at its cell (kind drawn from the list, then its
// variant; empire soldiers may descend from the sky); returns its id.
int64_t addPlaceGuard(Zone& zone, const PopulationRegion& region, GridPoint cell,
                      const std::vector<int32_t>& kinds, int32_t faction, uint8_t creatureClass,
                      uint32_t extraFlags);

// Shuffles in place with one draw per step (more when a draw is refused).
void populationShuffle(std::vector<GridPoint>& cells);

// The hashed choice of a list (never empty).
GridPoint hashedChoice(const PopulationRegion& region, const std::vector<GridPoint>& cells);
// The drawn choice: one draw.
GridPoint drawnChoice(const std::vector<GridPoint>& cells);

// A boss group keeps an eighth of its open cells for followers, at least 8
// (a short list is padded with cell (0, 0)); its leader waits for half the
// followers that really stand at the place, 1 to 20.
struct BossGroupSize {
    size_t kept = 0;
    size_t real = 0;
    int32_t requiredKills = 0;
};
BossGroupSize bossGroupSize(size_t openCellCount);

// How many objects a site of N open cells gets, from its two draws a
// (1 … 5) and b (8 … 12): 1 to 12.
int32_t objectSiteCount(int32_t openCellCount, int32_t a, int32_t b);

// The level of a tower's monsters on floor f (0 … storeys − 1): from 1 (or
// the level itself when it is 0) up to the level.
int32_t towerFloorLevel(int32_t floor, int32_t level, int32_t storeys);

// A tower's monster slots (cell, floor) round its centre cell, x outer: one
// draw each. The centre's top floor belongs to the owner and costs none.
struct TowerSlot {
    GridPoint cell;
    int32_t floor = 0;
    friend bool operator==(const TowerSlot&, const TowerSlot&) = default;
};
std::vector<TowerSlot> towerSlots(GridPoint tower, int32_t storeys);


} // namespace zarn
