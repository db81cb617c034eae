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
// to move on to another chunk, and only in the first passes makes one.
constexpr size_t kRoomPerColumn = 64;

} // namespace

ColumnCopies::Holding::Holding(ColumnCopies& owner)
    : owner_(owner), zones_(owner.world_.zoneMutex()), edits_(owner.world_.blockEditMutex())
{
    if (owner_.lockTotal_)
        start_ = steadyNanoseconds();
}

ColumnCopies::Holding::~Holding()
{
    if (!owner_.lockTotal_)
        return;
    const int64_t held = steadyNanoseconds() - start_;
    *owner_.lockTotal_ += held;
    *owner_.lockLongest_ = std::max(*owner_.lockLongest_, held);
}

void ColumnCopies::begin(int64_t* lockTotal, int64_t* lockLongest)
{
    active_ = true;
    lockTotal_ = lockTotal;
    lockLongest_ = lockTotal ? lockLongest : nullptr;
    zonesUsed_ = 0;
    lastZone_ = 0;
    views_.clear();
    chunk_ = 0;
    chunkUsed_ = 0;
    blocksCopied_ = 0;
}

ColumnCopies::ZoneCopy& ColumnCopies::zoneCopy(int32_t zoneX, int32_t zoneY)
{
    if (lastZone_ < zonesUsed_ && zones_[lastZone_].zoneX == zoneX && zones_[lastZone_].zoneY == zoneY)
        return zones_[lastZone_];
    for (size_t i = 0; i < zonesUsed_; ++i)
        if (zones_[i].zoneX == zoneX && zones_[i].zoneY == zoneY) {
            lastZone_ = i;
            return zones_[i];
        }
    if (zonesUsed_ == zones_.size())
        zones_.emplace_back();
    lastZone_ = zonesUsed_++;
    ZoneCopy& copy = zones_[lastZone_];
    copy.zoneX = zoneX;
    copy.zoneY = zoneY;
    {
        Holding holding(*this);
        copy.loaded = world_.findZone(zoneX, zoneY) != nullptr;
    }
    if (copy.loaded)
        copy.slots.assign(static_cast<size_t>(Zone::columnCount), kNotCopied);
    return copy;
}

ColumnView ColumnCopies::column(int32_t x, int32_t y)
{
    const int32_t zoneX = blockToZone(x), zoneY = blockToZone(y);
    ZoneCopy& zone = zoneCopy(zoneX, zoneY);
    if (!zone.loaded)
        return {};
    const int32_t localX = static_cast<int32_t>(int64_t{x} - int64_t{zoneX} * Zone::size);
    const int32_t localY = static_cast<int32_t>(int64_t{y} - int64_t{zoneY} * Zone::size);
    const size_t index = static_cast<size_t>(localX * Zone::size + localY);
    if (zone.slots[index] == kNotCopied)
        copyTile(zone, localX - localX % kTile, localY - localY % kTile);
    return views_[static_cast<size_t>(zone.slots[index])];
}

Block* ColumnCopies::room(size_t count)
{
    if (chunk_ < chunks_.size() && chunks_[chunk_].size - chunkUsed_ >= count)
        return chunks_[chunk_].blocks.get() + chunkUsed_;
    if (chunk_ < chunks_.size() && chunkUsed_ > 0)
        ++chunk_;
    chunkUsed_ = 0;
    while (chunk_ < chunks_.size() && chunks_[chunk_].size < count)
        ++chunk_;
    if (chunk_ == chunks_.size()) {
        const size_t size = std::max(kChunkBlocks, count);
        chunks_.push_back({std::make_unique<Block[]>(size), size});
    }
    return chunks_[chunk_].blocks.get();
}

void ColumnCopies::copyTile(ZoneCopy& zone, int32_t localX, int32_t localY)
{
    room(kTileColumns * kRoomPerColumn);
    const size_t first = views_.size();
    views_.resize(first + kTileColumns);
    ColumnView* views = views_.data() + first;
    auto fieldIndex = [&](size_t i) {
        return static_cast<size_t>((localX + static_cast<int32_t>(i) / kTile) * Zone::size + localY
                                   + static_cast<int32_t>(i) % kTile);
    };
    for (size_t i = 0; i < kTileColumns; ++i)
        zone.slots[fieldIndex(i)] = static_cast<int32_t>(first + i);

    Holding holding(*this);
    const Zone* source = world_.findZone(zone.zoneX, zone.zoneY);
    if (!source)
        return; // unloaded since the pass first looked: its columns read solid
    // The columns lie apart in memory: ask for all of them before copying
    // any, so that their reads overlap rather than queue.
    const Field* fields = source->fields.data();
    for (size_t i = 0; i < kTileColumns; ++i)
        __builtin_prefetch(&fields[fieldIndex(i)].blocks);
    for (size_t i = 0; i < kTileColumns; ++i)
        __builtin_prefetch(fields[fieldIndex(i)].blocks.data());
    for (size_t i = 0; i < kTileColumns; ++i) {
        const Field& column = fields[fieldIndex(i)];
        const size_t count = column.blocks.size();
        Block* copy = room(count);
        if (count > 0)
            std::memcpy(copy, column.blocks.data(), count * sizeof(Block));
        chunkUsed_ += count;
        blocksCopied_ += static_cast<int64_t>(count);
        views[i] = {copy, column.baseHeight, static_cast<int32_t>(count), true};
    }
}

} // namespace zarn
