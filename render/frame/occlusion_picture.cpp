#include "render/frame/occlusion_picture.h"

#include "render/frame/worker_pool.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace gfx {

namespace {

// Strips are whole cache lines of cells wide, so that no two threads write
// the same line.
constexpr int32_t stripAlignment = 16;

// Whether a zone is drawn: whether it is hidden depends on the cells of
// every strip, drawn by other threads, so each strip votes and a strip
// that sees it hidden waits for the others' votes.
class ZoneVotes {
public:
    ZoneVotes(size_t zones, int32_t strips) : votes_(new std::atomic<int32_t>[zones]), strips_(strips)
    {
        for (size_t i = 0; i < zones; ++i)
            votes_[i].store(0, std::memory_order_relaxed);
    }

    bool shown(size_t zone, bool hiddenInStrip)
    {
        std::atomic<int32_t>& v = votes_[zone];
        if (!hiddenInStrip) {
            v.fetch_or(shownBit, std::memory_order_relaxed);
            return true;
        }
        v.fetch_add(1, std::memory_order_relaxed);
        // Every strip votes on a zone before it draws any later one, so the
        // strips waited for are never waiting for this one.
        for (;;) {
            const int32_t now = v.load(std::memory_order_relaxed);
            if (now & shownBit)
                return true;
            if (now == strips_)
                return false;
            std::this_thread::yield();
        }
    }

private:
    static constexpr int32_t shownBit = 1 << 30;
    std::unique_ptr<std::atomic<int32_t>[]> votes_;
    int32_t strips_;
};

// Draws every zone's occluders into one strip; the number of occluders
// that marked a cell.
int32_t drawStrip(OcclusionBuffer& buffer, const OccluderList& occluders, OcclusionBuffer::Strip strip,
                  ZoneVotes& votes)
{
    int32_t marked = 0;
    for (size_t z = 0; z < occluders.zones.size(); ++z) {
        const OccluderList::Zone& zone = occluders.zones[z];
        if (!votes.shown(z, buffer.isHiddenIn(zone.bounds.lo, zone.bounds.hi, strip)))
            continue;
        for (uint32_t b = zone.first; b < zone.end; ++b)
            marked += buffer.addOccluderIn(occluders.boxes[b].lo, occluders.boxes[b].hi, strip) ? 1 : 0;
    }
    return marked;
}

} // namespace

void drawOccluders(OcclusionBuffer& buffer, const OccluderList& occluders, WorkerPool* pool)
{
    const int32_t lines = (buffer.width() + stripAlignment - 1) / stripAlignment;
    const int32_t strips = std::clamp(pool ? pool->threads() : 1, 1, std::max(lines, 1));
    ZoneVotes votes(occluders.zones.size(), strips);
    if (strips == 1) {
        buffer.countOccluders(drawStrip(buffer, occluders, buffer.whole(), votes));
        return;
    }
    std::vector<int32_t> marked(size_t(strips), 0);
    pool->run(strips, [&](int32_t s) {
        const int32_t first = std::min(buffer.width(), lines * s / strips * stripAlignment);
        const int32_t end = std::min(buffer.width(), lines * (s + 1) / strips * stripAlignment);
        marked[size_t(s)] = drawStrip(buffer, occluders, {first, end}, votes);
    });
    for (int32_t m : marked)
        buffer.countOccluders(m);
}

} // namespace gfx
