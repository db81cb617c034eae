/*
 * Keeps copies of the world's block columns so that they can be read without holding the world's
 * locks. begin opens a pass; column then finds the zone's copy, has it checked against the live
 * zone once in that pass, and copies a tile when one of its columns is first asked for. The locks
 * are held only during the check and the copying, through Holding. The views point into a tile's
 * own blocks, so they last until that tile is copied again or its zone copy is dropped.
 */
#include "world/ai/column_copies.h"

#include "core/math/world_position.h"
#include "world/world.h"
#include "world/zone.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace zarn {
namespace {

int64_t steadyNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Room made ready for each column of a tile before the locks are taken:
// more than most columns hold, so that copying under the locks seldom has
// to allocate; a tile keeps its room from copy to copy.
constexpr size_t kRoomPerColumn = 32;

} // namespace

ColumnCopies::Holding::Holding(ColumnCopies& owner)
    : owner_(owner), zones_(owner.world_.zoneMutex()), edits_(owner.world_.blockEditMutex())
{
    // The clock starts in the body, after both locks are taken, so waiting for them is not
    // counted.
    if (owner_.lockTotal_)
        start_ = steadyNanoseconds();
}

ColumnCopies::Holding::~Holding()
{
    if (!owner_.lockTotal_)
        return;
    // The locks are members and are released only after this body, so the totals are still written
    // under them.
    const int64_t held = steadyNanoseconds() - start_;
    *owner_.lockTotal_ += held;
    *owner_.lockLongest_ = std::max(*owner_.lockLongest_, held);
}

void ColumnCopies::begin(int64_t* lockTotal, int64_t* lockLongest)
{
    active_ = true;
    ++pass_;
    lockTotal_ = lockTotal;
    // The destructor of Holding tests only the total, so a caller that passes a total must pass a
    // longest as well.
    lockLongest_ = lockTotal ? lockLongest : nullptr;
    columnsCopied_ = 0;
    blocksCopied_ = 0;
    // Dropping a zone copy frees its tiles, and views taken from them in earlier passes end with
    // it.
    std::erase_if(zones_, [&](const std::unique_ptr<ZoneCopy>& zone) {
        return zone->checkedPass < pass_ - kIdlePasses;
    });
    lastZone_ = 0;
}

ColumnCopies::ZoneCopy& ColumnCopies::zoneCopy(int32_t zoneX, int32_t zoneY)
{
    // The zone found last is tried first, which spares the search when neighbouring columns are
    // read in turn.
    auto matches = [&](size_t i) { return zones_[i]->zoneX == zoneX && zones_[i]->zoneY == zoneY; };
    if (lastZone_ >= zones_.size() || !matches(lastZone_)) {
        lastZone_ = 0;
        while (lastZone_ < zones_.size() && !matches(lastZone_))
            ++lastZone_;
        if (lastZone_ == zones_.size()) {
            zones_.push_back(std::make_unique<ZoneCopy>());
            zones_.back()->zoneX = zoneX;
            zones_.back()->zoneY = zoneY;
        }
    }
    ZoneCopy& zone = *zones_[lastZone_];
    if (zone.checkedPass != pass_)
        check(zone);
    return zone;
}

void ColumnCopies::check(ZoneCopy& zone)
{
    zone.checkedPass = pass_;
    Holding holding(*this);
    const Zone* source = world_.findZone(zone.zoneX, zone.zoneY);
    // The serial tells a zone loaded anew in the same place from the old one, and the write count
    // tells changed blocks. With both equal, the tiles already copied stay good.
    if (source && source->serial == zone.serial && source->blockWriteCount == zone.changes)
        return;
    for (TileCopy& tile : zone.tiles)
        tile.copied = false;
    zone.loaded = source != nullptr;
    zone.serial = source ? source->serial : 0;
    zone.changes = source ? source->blockWriteCount : 0;
}

ColumnView ColumnCopies::column(int32_t x, int32_t y)
{
    const int32_t zoneX = blockToZone(x), zoneY = blockToZone(y);
    ZoneCopy& zone = zoneCopy(zoneX, zoneY);
    if (!zone.loaded)
        return {};
    // Worked out in 64 bits, since the zone's first block may lie beyond 32 bits at the edge of
    // the range.
    const int32_t localX = static_cast<int32_t>(int64_t{x} - int64_t{zoneX} * Zone::size);
    const int32_t localY = static_cast<int32_t>(int64_t{y} - int64_t{zoneY} * Zone::size);
    // Were kTile 8 and kTilesPerSide 32, local column (17, 10) would be in tile 2 * 32 + 1 = 65,
    // at view 1 * 8 + 2 = 10.
    TileCopy& tile = zone.tiles[static_cast<size_t>(localX / kTile * kTilesPerSide + localY / kTile)];
    if (!tile.copied)
        copyTile(zone, tile, localX - localX % kTile, localY - localY % kTile);
    return tile.views[static_cast<size_t>(localX % kTile * kTile + localY % kTile)];
}

void ColumnCopies::copyTile(ZoneCopy& zone, TileCopy& tile, int32_t localX, int32_t localY)
{
    // Set before the zone is looked up, so a tile whose zone has gone is not tried again in this
    // pass.
    tile.copied = true;
    if (tile.blocks.size() < kTileColumns * kRoomPerColumn)
        tile.blocks.resize(kTileColumns * kRoomPerColumn);
    auto fieldIndex = [&](size_t i) {
        return static_cast<size_t>((localX + static_cast<int32_t>(i) / kTile) * Zone::size + localY
                                   + static_cast<int32_t>(i) % kTile);
    };

    Holding holding(*this);
    const Zone* source = world_.findZone(zone.zoneX, zone.zoneY);
    if (!source || source->serial != zone.serial) {
        // Unloaded or replaced since the pass first looked: its columns read
        // solid for the rest of the pass, and the next pass looks again.
        tile.views.fill({});
        zone.serial = 0;
        return;
    }
    // The columns lie apart in memory: ask for all of them before copying
    // any, so that their reads overlap rather than queue.
    const Field* fields = source->fields.data();
    size_t total = 0;
    for (size_t i = 0; i < kTileColumns; ++i) {
        const Field& column = fields[fieldIndex(i)];
        __builtin_prefetch(column.blocks.data());
        total += column.blocks.size();
    }
    // Any growth must come before the pointer below is taken, because resizing may move the blocks
    // and the views keep that pointer.
    if (tile.blocks.size() < total)
        tile.blocks.resize(total);
    Block* copy = tile.blocks.data();
    for (size_t i = 0; i < kTileColumns; ++i) {
        const Field& column = fields[fieldIndex(i)];
        const size_t count = column.blocks.size();
        // An empty column may have no data pointer, which memcpy must not be given even for 0
        // bytes.
        if (count > 0)
            std::memcpy(copy, column.blocks.data(), count * sizeof(Block));
        tile.views[i] = {copy, column.baseHeight, static_cast<int32_t>(count), true};
        copy += count;
    }
    columnsCopied_ += static_cast<int64_t>(kTileColumns);
    blocksCopied_ += static_cast<int64_t>(total);
}

} // namespace zarn
