#pragma once
#include <cstdint>

#include "worldgen/places/place_kind.h"

// The region of a cell as the castle and dungeon spawners see it: its
// place, snapped to its group's origin, its realm and its hash key.
namespace zarn {

class World;

struct SiteRegion {
    int32_t rx = 0, ry = 0;
    bool grouped = false;
    PlaceKind place = PlaceKind::None;
    int32_t realm = 0;
    uint32_t key = 0; // rx + 57·ry, wrapping
};

SiteRegion siteRegionOfCell(const World& world, int32_t cx, int32_t cy);

} // namespace zarn
