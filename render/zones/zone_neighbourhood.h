#pragma once

#include "core/math/world_position.h"
#include "core/records/block.h"
#include "core/records/field.h"
#include "world/zone.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace zarn {
class World;
} // namespace zarn

namespace gfx {

// What a look-up answers outside the nine zones or in one that is not
// loaded: a solid block, so no face is ever emitted toward unloaded land.
inline constexpr zarn::Block neighbourhoodDefaultBlock{200, 200, 200, 1, 0, 0};

// The 3 × 3 zones around a centre zone, as a mesh build reads them. The
// columns of the square it may read (the centre zone plus `reach` columns on
// every side) are copied under the world's locks when it is made, so the
// build then runs without a lock while the main thread edits blocks and
// other workers mesh the neighbours. Copies of the centre zone's columns
// take the sunlight the build computes; `storeCentreLight` hands it back.
class ZoneNeighbourhood {
public:
    // Takes the world's zone lock, then its main lock, for the copy.
    ZoneNeighbourhood(zarn::World& world, int32_t centreX, int32_t centreY, int32_t reach = 8);
    ~ZoneNeighbourhood();
    ZoneNeighbourhood(const ZoneNeighbourhood&) = delete;
    ZoneNeighbourhood& operator=(const ZoneNeighbourhood&) = delete;

    // As the zone that holds it answers (a column copy read like
    // zarn::Zone::getBlock); the default block outside the loaded zones of
    // the nine or outside the copied square.
    zarn::Block blockAt(int32_t x, int32_t y, int32_t z) const { return blockIn(fieldAt(x, y), z); }
    // The same answer at height z of a column as fieldAt gives it.
    static zarn::Block blockIn(const zarn::Field* column, int32_t z)
    {
        return column ? zarn::Zone::columnBlock(column, z) : neighbourhoodDefaultBlock;
    }
    zarn::Block blockAtFixed(const zarn::WorldPosition& p) const;
    // The copy of a column of a loaded zone of the nine inside the square,
    // else null. Asked for every cell the mesh build reads, so kept inline.
    const zarn::Field* fieldAt(int32_t x, int32_t y) const
    {
        const int64_t i = squareIndex(x, y);
        return i >= 0 && present_[size_t(i)] ? &columns_[size_t(i)] : nullptr;
    }
    zarn::Field* fieldAt(int32_t x, int32_t y)
    {
        return const_cast<zarn::Field*>(std::as_const(*this).fieldAt(x, y));
    }

    // Whether blockAt answers a filled block at height z of a column as
    // fieldAt gives it (null reads as the solid default).
    static bool filledIn(const zarn::Field* column, int32_t z)
    {
        return !column || zarn::Zone::columnBlock(column, z).isFilled();
    }

    bool centreLoaded() const { return zones[4] != nullptr; }

    int32_t centreX = 0;
    int32_t centreY = 0;
    // Entry (dx + 1) × 3 + (dy + 1): the zone at (centreX + dx, centreY + dy)
    // when it was loaded. Identities only: never read through them without
    // the world's locks.
    const zarn::Zone* zones[9] = {};

private:
    int32_t slot(int32_t x, int32_t y) const; // −1 outside the nine or not loaded
    // −1 outside the square.
    int64_t squareIndex(int32_t x, int32_t y) const
    {
        const int64_t i = int64_t{x} - x0_, j = int64_t{y} - y0_;
        if (i < 0 || j < 0 || i >= width_ || j >= width_)
            return -1;
        return j * width_ + i;
    }

    int32_t x0_ = 0, y0_ = 0, width_ = 0;
    // Entries not present may hold a column of an earlier build.
    std::vector<zarn::Field> columns_;
    // Set only for the columns copied, all of them in loaded zones of the
    // nine: a column outside them reads as missing without asking its zone.
    std::vector<uint8_t> present_;
};

// Whether all nine zones around (zoneX, zoneY) are loaded; takes the zone
// lock itself.
bool isZoneNeighbourhoodLoaded(zarn::World& world, int32_t zoneX, int32_t zoneY);

} // namespace gfx
