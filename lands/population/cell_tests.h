#pragma once
#include <cstdint>

#include "worldgen/cells/cell_kind.h"
#include "worldgen/places/place_kind.h"

// The rules of the land's cell tests on a cell's kind, with the landscape at
// the cell's centre asked only where the kind leaves the answer open. The
// land's own tests and a place's kept cell square both answer through them.
namespace zarn {

class World;

// The landscape tests at a cell's centre, from one landscape sample.
struct CellLandscape {
    bool openDry = false;
    bool river = false;
    bool lava = false;
};

CellLandscape cellLandscapeAt(const World& world, int32_t cx, int32_t cy);

// Kinds {0 … 5, 10 … 12, 99}: open kinds a site may stand on.
bool isOpenCellKind(int32_t kind);

// Cells answer kind() and openDry(), river() and lava() (by the centre's
// landscape).
template <typename Cell>
bool siteCellTest(PlaceKind place, CellKind k, Cell&& cell)
{
    switch (place) {
    case PlaceKind::House: case PlaceKind::Farm: case PlaceKind::Inn: return k >= 22 && k <= 24;
    case PlaceKind::Crypt: return k == 35 || k == 36 || k == 38;
    case PlaceKind::Tower: return k == 52;
    case PlaceKind::Rock: return k == 12;
    case PlaceKind::OldHut: return k >= 87 && k <= 89;
    case PlaceKind::Rocks: return k >= 10 && k <= 12;
    case PlaceKind::Camp: case PlaceKind::BanditCamp: return k == 99;
    case PlaceKind::Altar: return k == 57;
    case PlaceKind::Sanctuary: return k == 69 || k == 70;
    default: return isOpenCellKind(k) && cell.openDry();
    }
}

template <typename Cell>
bool campCellTest(PlaceKind place, CellKind k, Cell&& cell)
{
    switch (place) {
    case PlaceKind::Rock: case PlaceKind::Rocks: return k >= 10 && k <= 12;
    case PlaceKind::Camp: case PlaceKind::BanditCamp: return k == 98;
    default: return isOpenCellKind(k) && cell.openDry();
    }
}

template <typename Cell>
bool questToolCellTest(PlaceKind place, CellKind k, int32_t side, Cell&& cell)
{
    if (side != 0)
        return k == side;
    switch (place) {
    case PlaceKind::Lake:
        return isOpenCellKind(k) && cell.river();
    case PlaceKind::LavaLake: case PlaceKind::Volcano:
        return isOpenCellKind(k) && cell.lava();
    default:
        return siteCellTest(place, k, cell);
    }
}

} // namespace zarn
