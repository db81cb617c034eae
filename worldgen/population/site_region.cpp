/*
 * Finds a cell's region, then the place, realm and hash key that belong to it.
 */
#include "worldgen/population/site_region.h"

#include "core/math/floor_divide.h"
#include "world/world.h"

namespace zarn {

SiteRegion siteRegionOfCell(const World& world, int32_t cx, int32_t cy)
{
    SiteRegion r;
    r.rx = floorDivide(16 * cx, 1024);
    r.ry = floorDivide(16 * cy, 1024);
    r.grouped = world.isRegionGrouped(r.rx, r.ry);
    r.place = world.placeKind(r.rx, r.ry, r.grouped);
    // The place is asked with the region's own coordinates, before snapping; realm and key use the
    // group's origin. Region 5 snaps to 4, and -1 to -2.
    if (r.grouped) {
        r.rx = floorDivide(r.rx, 2) * 2;
        r.ry = floorDivide(r.ry, 2) * 2;
    }
    r.realm = world.realmSeed(r.rx, r.ry, r.grouped);
    r.key = static_cast<uint32_t>(r.rx) + 57u * static_cast<uint32_t>(r.ry);
    return r;
}

} // namespace zarn
