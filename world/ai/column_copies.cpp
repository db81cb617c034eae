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

// The most blocks a column can store.
constexpr size_t kColumnBlocks = static_cast<size_t>(highestBlockHeight - lowestBlockHeight + 1);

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
    // Room first, so copying allocates nothing while it holds the locks.
    room(kTileColumns * kColumnBlocks);
    if (views_.capacity() < views_.size() + kTileColumns)
        views_.reserve(std::max(views_.capacity() * 2, views_.size() + kTileColumns));

    Holding holding(*this);
    const Zone* source = world_.findZone(zone.zoneX, zone.zoneY);
    const Field* columns[kTileColumns] = {};
    if (source) {
        // The columns lie apart in memory: ask for all of them before
        // copying any, so their reads overlap rather than queue.
        for (size_t i = 0; i < kTileColumns; ++i) {
            const int32_t lx = localX + static_cast<int32_t>(i) / kTile, ly = localY + static_cast<int32_t>(i) % kTile;
            columns[i] = source->columnAt(zone.zoneX * Zone::size + lx, zone.zoneY * Zone::size + ly);
            __builtin_prefetch(&columns[i]->blocks);
        }
        for (const Field* column : columns)
            __builtin_prefetch(column->blocks.data());
    }
    for (size_t i = 0; i < kTileColumns; ++i) {
        const int32_t lx = localX + static_cast<int32_t>(i) / kTile, ly = localY + static_cast<int32_t>(i) % kTile;
        ColumnView view;
        if (const Field* column = columns[i]) {
            const size_t count = column->blocks.size();
            Block* copy = room(count);
            if (count > 0)
                std::memcpy(copy, column->blocks.data(), count * sizeof(Block));
            chunkUsed_ += count;
            blocksCopied_ += static_cast<int64_t>(count);
            view = {copy, column->baseHeight, static_cast<int32_t>(count), true};
        }
        zone.slots[static_cast<size_t>(lx * Zone::size + ly)] = static_cast<int32_t>(views_.size());
        views_.push_back(view);
    }
}

} // namespace zarn
