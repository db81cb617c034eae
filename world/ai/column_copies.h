#pragma once
#include "core/records/field.h"
#include "world/zone.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace zarn {

class World;

// A block column as the creature AI reads it: the stored blocks of a zone
// column from its base up, or none where no zone is loaded. It answers
// every height as the zone itself would.
struct ColumnView {
    const Block* blocks = nullptr;
    int32_t base = 0;
    int32_t count = 0;
    bool loaded = false;

    static ColumnView of(const Field* column)
    {
        if (!column)
            return {};
        return {column->blocks.data(), column->baseHeight, column->blockCount(), true};
    }

    // Read as the zone reads its own columns; an unloaded one is solid.
    Block at(int32_t z) const
    {
        if (!loaded)
            return solidBlock;
        return storedColumnBlock(blocks, base, count, z);
    }
};

// The block columns the AI's path work reads during a pass, copied from the
// world the first time each is asked for. A copy is made holding the zone
// lock (the zone stays loaded) and the block-edit lock (the column does not
// change or move), and read afterwards with no lock at all, so the searches
// of a whole pass keep the world's locks only for as long as copying takes.
// Copies outlive the pass: the first time a pass reads a zone, its copies
// are kept if the zone is still the one copied and none of its blocks has
// changed since, and dropped otherwise. So an edit shows from the next pass
// on, and a pass among unchanged zones copies only what earlier passes have
// not read.
class ColumnCopies {
public:
    explicit ColumnCopies(World& world) : world_(world) {}

    // Starts a pass. With totals given, every hold of the zone lock is timed
    // into them (nanoseconds).
    void begin(int64_t* lockTotal, int64_t* lockLongest);
    // Ends the pass; the world is read in place again.
    void end() { active_ = false; }
    bool active() const { return active_; }
    // Drops every copy (keeping its memory): the next pass copies afresh
    // whatever it reads.
    void forget()
    {
        for (auto& zone : zones_)
            zone->serial = 0;
    }

    // The copy of column (x, y); it stays valid until the next begin.
    ColumnView column(int32_t x, int32_t y);
    // Whether the zone was loaded when the pass first looked at it.
    bool zoneLoaded(int32_t zoneX, int32_t zoneY) { return zoneCopy(zoneX, zoneY).loaded; }

    // What this pass copied so far.
    int64_t columnsCopied() const { return columnsCopied_; }
    int64_t blocksCopied() const { return blocksCopied_; }
    // Zones whose copies are kept.
    size_t zonesKept() const { return zones_.size(); }

private:
    // Columns are copied a square tile at a time, under one hold of the
    // locks: a search that needs one column soon needs its neighbours, and
    // the reads of many columns overlap in memory, so a few large holds
    // take less time in all than many small ones.
    static constexpr int32_t kTile = 16;
    static constexpr int32_t kTilesPerSide = Zone::size / kTile;
    static constexpr size_t kTileColumns = static_cast<size_t>(kTile) * kTile;
    // A zone no pass has read for this many passes (a second of the AI's
    // 40 ms passes) is dropped, so the copies follow the creatures.
    static constexpr int64_t kIdlePasses = 25;

    struct TileCopy {
        bool copied = false;
        std::vector<Block> blocks; // its columns one after another, and room to spare
        std::array<ColumnView, kTileColumns> views{};
    };
    struct ZoneCopy {
        int32_t zoneX = 0;
        int32_t zoneY = 0;
        bool loaded = false;
        // The zone's serial and change count when its copies were last
        // known to match it; serial 0 is no zone's.
        uint64_t serial = 0;
        uint64_t changes = 0;
        int64_t checkedPass = -1;
        std::array<TileCopy, static_cast<size_t>(kTilesPerSide) * kTilesPerSide> tiles;
    };

    // The pass's copy of the zone, checked against the world the first time
    // the pass asks for it.
    ZoneCopy& zoneCopy(int32_t zoneX, int32_t zoneY);
    void check(ZoneCopy& zone);
    void copyTile(ZoneCopy& zone, TileCopy& tile, int32_t localX, int32_t localY);

    // The two locks a copy holds, timed when asked.
    class Holding {
    public:
        explicit Holding(ColumnCopies& owner);
        ~Holding();
        Holding(const Holding&) = delete;
        Holding& operator=(const Holding&) = delete;

    private:
        ColumnCopies& owner_;
        std::unique_lock<std::recursive_mutex> zones_;
        std::unique_lock<std::mutex> edits_;
        int64_t start_ = 0;
    };

    World& world_;
    bool active_ = false;
    int64_t pass_ = 0;
    int64_t* lockTotal_ = nullptr;
    int64_t* lockLongest_ = nullptr;
    std::vector<std::unique_ptr<ZoneCopy>> zones_;
    size_t lastZone_ = 0;
    int64_t columnsCopied_ = 0;
    int64_t blocksCopied_ = 0;
};

} // namespace zarn
