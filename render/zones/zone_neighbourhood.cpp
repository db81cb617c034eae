/*
 * Copies the columns around a zone so that a mesh build can read them without locks. The
 * constructor notes the nine zones, then fills a square of columns and flags each one it found,
 * which later look-ups test. It takes the zone lock before the main lock. The destructor hands the
 * column storage on for reuse.
 */
#include "render/zones/zone_neighbourhood.h"

#include "core/math/floor_divide.h"
#include "render/zones/thread_spare.h"
#include "world/world.h"
#include "world/world_zones.h"
#include "world/zone.h"

#include <mutex>

namespace gfx {

ZoneNeighbourhood::ZoneNeighbourhood(zarn::World& world, int32_t cx, int32_t cy, int32_t reach)
    : centreX(cx), centreY(cy)
{
    zarn::WorldZones& store = world.zoneStore();
    std::lock_guard zoneGuard(store.zoneLock);
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            zones[(dx + 1) * 3 + (dy + 1)] = world.findZone(cx + dx, cy + dy);

    x0_ = cx * zarn::Zone::size - reach;
    y0_ = cy * zarn::Zone::size - reach;
    width_ = zarn::Zone::size + 2 * reach;
    // The storage may come back with an earlier build's columns, and resize leaves those in place,
    // so the flags are reset in full while the columns are not.
    columns_ = ThreadSpare<std::vector<zarn::Field>>::take();
    columns_.resize(size_t(width_) * size_t(width_));
    present_.assign(columns_.size(), 0);

    // Blocks of loaded zones change only under the main lock.
    std::lock_guard mainGuard(store.mainLock);
    for (int32_t x = x0_; x < x0_ + width_; ++x)
        for (int32_t y = y0_; y < y0_ + width_; ++y) {
            const int32_t s = slot(x, y);
            if (s < 0)
                continue;
            const zarn::Field* column = zones[s]->columnAt(x, y);
            if (!column)
                continue;
            const size_t i = size_t(squareIndex(x, y));
            columns_[i] = *column;
            present_[i] = 1;
        }
}

ZoneNeighbourhood::~ZoneNeighbourhood()
{
    ThreadSpare<std::vector<zarn::Field>>::give(std::move(columns_));
}

int32_t ZoneNeighbourhood::slot(int32_t x, int32_t y) const
{
    // Flooring puts x = −1 in zone −1, so for centre 0 it gives i = 0; truncation would count it
    // as the centre's.
    const int32_t i = zarn::floorDivide(x, zarn::Zone::size) - centreX + 1;
    const int32_t j = zarn::floorDivide(y, zarn::Zone::size) - centreY + 1;
    if (i < 0 || i > 2 || j < 0 || j > 2 || !zones[i * 3 + j])
        return -1;
    return i * 3 + j;
}

zarn::Block ZoneNeighbourhood::blockAtFixed(const zarn::WorldPosition& p) const
{
    const quoral::Vector3i b = zarn::positionToBlock(p);
    return blockAt(b.x, b.y, b.z);
}

// The answer holds for the moment of the look-up, as the lock is released on return.
bool isZoneNeighbourhoodLoaded(zarn::World& world, int32_t zoneX, int32_t zoneY)
{
    zarn::WorldZones& store = world.zoneStore();
    std::lock_guard zoneGuard(store.zoneLock);
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (!world.findZone(zoneX + dx, zoneY + dy))
                return false;
    return true;
}

} // namespace gfx
