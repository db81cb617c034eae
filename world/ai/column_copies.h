#pragma once
#include "core/records/field.h"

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

// The block columns one AI pass's path work has read, copied from the world
// the first time each is asked for. A copy is made holding the zone lock
// (the zone stays loaded) and the block-edit lock (the column does not
// change or move), and read afterwards with no lock at all, so the searches
// of a whole pass keep the world's locks only for as long as copying takes.
// A column is copied once a pass: edits made after its copy are seen from
// the next pass on.
class ColumnCopies {
public:
    explicit ColumnCopies(World& world) : world_(world) {}

    // Starts a pass with no copies. With totals given, every hold of the
    // zone lock is timed into them (nanoseconds).
    void begin(int64_t* lockTotal, int64_t* lockLongest);
    // Ends the pass; the world is read in place again.
    void end() { active_ = false; }
    bool active() const { return active_; }

    // The copy of column (x, y); it stays valid until the next begin.
    ColumnView column(int32_t x, int32_t y);
    // Whether the zone was loaded when the pass first looked at it.
    bool zoneLoaded(int32_t zoneX, int32_t zoneY) { return zoneCopy(zoneX, zoneY).loaded; }

    // What this pass copied so far.
    int64_t columnsCopied() const { return static_cast<int64_t>(views_.size()); }
    int64_t blocksCopied() const { return blocksCopied_; }

private:
    static constexpr int32_t kNotCopied = -1;
    // Columns are copied a square tile at a time, under one hold of the
    // locks: a search that needs one column soon needs its neighbours, and
    // the reads of many columns overlap in memory, so a few large holds
    // take less time in all than many small ones.
    static constexpr int32_t kTile = 16;
    static constexpr size_t kTileColumns = static_cast<size_t>(kTile) * kTile;
    static constexpr size_t kChunkBlocks = size_t{1} << 18;

    struct ZoneCopy {
        int32_t zoneX = 0;
        int32_t zoneY = 0;
        bool loaded = false;
        std::vector<int32_t> slots; // per column: an index into views_, or kNotCopied
    };

    ZoneCopy& zoneCopy(int32_t zoneX, int32_t zoneY);
    void copyTile(ZoneCopy& zone, int32_t localX, int32_t localY);
    // Room for `count` more blocks in the current chunk, moving to the next
    // (made when missing) when it has too little left.
    Block* room(size_t count);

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
    int64_t* lockTotal_ = nullptr;
    int64_t* lockLongest_ = nullptr;
    // Kept from pass to pass with their memory, so copying seldom allocates;
    // only the first zonesUsed_ zones belong to this pass. Blocks are copied
    // into chunks that never move while a pass reads them.
    std::vector<ZoneCopy> zones_;
    size_t zonesUsed_ = 0;
    size_t lastZone_ = 0;
    std::vector<ColumnView> views_;
    struct Chunk {
        std::unique_ptr<Block[]> blocks;
        size_t size = 0;
    };
    std::vector<Chunk> chunks_;
    size_t chunk_ = 0;
    size_t chunkUsed_ = 0;
    int64_t blocksCopied_ = 0;
};

} // namespace zarn
