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
// Boxes whose outlines a strip works out at a time.
constexpr uint32_t outlinesABatch = 64;

// Whether a zone is drawn: whether it is hidden depends on the cells of
// every strip, drawn by other threads, so each strip votes and a strip
// that sees it hidden waits for the others' votes, unless every occluder
// of the zone is hidden in the strip too, where drawing it or not changes
// no cell of the strip.
class ZoneVotes {
public:
    ZoneVotes(size_t zones, int32_t strips) : votes_(new std::atomic<int32_t>[zones]), strips_(strips)
    {
        for (size_t i = 0; i < zones; ++i)
            votes_[i].store(0, std::memory_order_relaxed);
    }

    bool drawn(size_t z, const OccluderList::Zone& zone, const OcclusionBuffer& buffer, OcclusionBuffer::Strip strip)
    {
        std::atomic<int32_t>& v = votes_[z];
        if (!buffer.isHiddenIn(zone.bounds.lo, zone.bounds.hi, strip)) {
            v.fetch_or(shownBit, std::memory_order_relaxed);
            return true;
        }
        v.fetch_add(1, std::memory_order_relaxed);
        if (buffer.isHiddenIn(zone.reach.lo, zone.reach.hi, strip))
            return false;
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

// Each zone's outlines are worked out only once a strip draws the zone, as
// most zones lie hidden, by all the strips that draw it together, a batch
// of boxes at a time.
class ZoneOutlines {
public:
    explicit ZoneOutlines(size_t zones)
        : next_(new std::atomic<uint32_t>[zones]), done_(new std::atomic<uint32_t>[zones])
    {
        for (size_t i = 0; i < zones; ++i) {
            next_[i].store(0, std::memory_order_relaxed);
            done_[i].store(0, std::memory_order_relaxed);
        }
    }

    // Returns once every outline of zone z is known. A strip waits only
    // for strips working out a batch, which wait for nothing.
    void find(size_t z, const OcclusionBuffer& buffer, OccluderList& occluders)
    {
        const OccluderList::Zone& zone = occluders.zones[z];
        const uint32_t batches = (zone.end - zone.first + outlinesABatch - 1) / outlinesABatch;
        for (uint32_t k; (k = next_[z].fetch_add(1, std::memory_order_relaxed)) < batches;) {
            const uint32_t first = zone.first + k * outlinesABatch, end = std::min(zone.end, first + outlinesABatch);
            for (uint32_t b = first; b < end; ++b) {
                const OcclusionBuffer::Outline& o = occluders.outlines[b] =
                    buffer.outline(occluders.boxes[b].lo, occluders.boxes[b].hi);
                occluders.markColumns[b] = {o.markFirst, o.markLast};
                occluders.spans.forget(b);
            }
            done_[z].fetch_add(1, std::memory_order_release);
        }
        while (done_[z].load(std::memory_order_acquire) < batches)
            std::this_thread::yield();
    }

private:
    std::unique_ptr<std::atomic<uint32_t>[]> next_; // batches taken
    std::unique_ptr<std::atomic<uint32_t>[]> done_; // batches finished
};

// A strip of the picture being drawn, the strip'th of them.
struct StripDrawing {
    OcclusionBuffer& buffer;
    OccluderList& occluders;
    OcclusionBuffer::Strip strip;
    int32_t index;
    ZoneVotes& votes;
    ZoneOutlines& outlines;
};

enum class Drawn { marked, nothing, later };

// Draws box `b` into the strip unless it lies hidden there, or, unless told
// to wait, leaves it for later while another strip works out its spans.
Drawn drawBox(const StripDrawing& d, uint32_t b, bool wait)
{
    const OcclusionBuffer::Outline& outline = d.occluders.outlines[b];
    const OccluderList::Box& box = d.occluders.boxes[b];
    if (outline.inParts)
        return d.buffer.addOccluderIn(box.lo, box.hi, d.strip) ? Drawn::marked : Drawn::nothing;
    // Hidden, it would mark no cell lower: the test only saves the marking.
    if (d.buffer.isHiddenIn(outline, d.strip))
        return Drawn::nothing;
    OccluderSpans::Range spans{};
    if (wait)
        spans = d.occluders.spans.of(d.buffer, box.lo, box.hi, b, d.index);
    else if (!d.occluders.spans.find(d.buffer, box.lo, box.hi, b, d.index, spans))
        return Drawn::later;
    return d.buffer.mark(spans.begin, spans.end, outline.farthest, d.strip) ? Drawn::marked : Drawn::nothing;
}

// Draws every zone's occluders into one strip; the number of occluders
// that marked a cell. Within a zone the order of the boxes changes no cell,
// so a box whose spans another strip is working out waits till the rest
// are drawn: strips that meet at a box that many of them cross share it.
int32_t drawStrip(const StripDrawing& d)
{
    int32_t marked = 0;
    std::vector<uint32_t> later;
    for (size_t z = 0; z < d.occluders.zones.size(); ++z) {
        const OccluderList::Zone& zone = d.occluders.zones[z];
        if (!d.votes.drawn(z, zone, d.buffer, d.strip))
            continue;
        d.outlines.find(z, d.buffer, d.occluders);
        later.clear();
        for (uint32_t b = zone.first; b < zone.end; ++b) {
            // Its marks off the strip (or none at all): nothing to draw here.
            const OccluderList::Columns& columns = d.occluders.markColumns[b];
            if (columns.last < d.strip.first || columns.first >= d.strip.end)
                continue;
            const Drawn drawn = drawBox(d, b, false);
            marked += drawn == Drawn::marked ? 1 : 0;
            if (drawn == Drawn::later)
                later.push_back(b);
        }
        for (uint32_t b : later)
            marked += drawBox(d, b, true) == Drawn::marked ? 1 : 0;
    }
    return marked;
}

} // namespace

void OccluderList::addZone(const Box& bounds, uint32_t first)
{
    zones.push_back(zoneOver(bounds, first, uint32_t(boxes.size())));
}

OccluderList::Zone OccluderList::zoneOver(const Box& bounds, uint32_t first, uint32_t end) const
{
    Box reach = bounds;
    for (size_t b = first; b < end; ++b)
        for (int k = 0; k < 3; ++k) {
            reach.lo[k] = std::min(reach.lo[k], boxes[b].lo[k]);
            reach.hi[k] = std::max(reach.hi[k], boxes[b].hi[k]);
        }
    return {bounds, reach, first, end};
}

// A drawing of the occluders into a picture, strip by strip: what its
// strips share while they draw.
struct OccluderDrawing::Run {
    Run(OcclusionBuffer& b, OccluderList& o, int32_t stripCount)
        : buffer(b), occluders(o), strips(stripCount), votes(o.zones.size(), stripCount),
          outlines(o.zones.size()), marked(size_t(stripCount), 0)
    {
        occluders.outlines.resize(occluders.boxes.size());
        occluders.markColumns.resize(occluders.boxes.size());
        occluders.spans.reset(occluders.boxes.size(), strips);
    }

    void drawStrip(int32_t s)
    {
        const int32_t lines = (buffer.width() + stripAlignment - 1) / stripAlignment;
        const int32_t first = std::min(buffer.width(), lines * s / strips * stripAlignment);
        const int32_t end = std::min(buffer.width(), lines * (s + 1) / strips * stripAlignment);
        const OcclusionBuffer::Strip strip = strips == 1 ? buffer.whole() : OcclusionBuffer::Strip{first, end};
        marked[size_t(s)] = gfx::drawStrip({buffer, occluders, strip, s, votes, outlines});
    }

    void count()
    {
        for (int32_t m : marked)
            buffer.countOccluders(m);
    }

    OcclusionBuffer& buffer;
    OccluderList& occluders;
    int32_t strips;
    ZoneVotes votes;
    ZoneOutlines outlines;
    std::vector<int32_t> marked;
};

namespace {

// Strips for `threads` threads, a strip for at least `boxesAStrip` boxes.
int32_t stripsFor(const OcclusionBuffer& buffer, const OccluderList& occluders, size_t threads, size_t boxesAStrip)
{
    const int32_t lines = (buffer.width() + stripAlignment - 1) / stripAlignment;
    const auto enough = int32_t(std::min(occluders.boxes.size() / std::max(boxesAStrip, size_t{1}), threads));
    return std::clamp(enough, 1, std::max(lines, 1));
}

} // namespace

void drawOccluders(OcclusionBuffer& buffer, OccluderList& occluders, WorkerPool* pool, size_t boxesAStrip)
{
    const size_t threads = pool ? size_t(pool->threads()) : 1;
    OccluderDrawing::Run run(buffer, occluders, stripsFor(buffer, occluders, threads, boxesAStrip));
    if (run.strips == 1)
        run.drawStrip(0);
    else
        pool->run(run.strips, [&](int32_t s) { run.drawStrip(s); });
    run.count();
}

OccluderDrawing::OccluderDrawing() = default;

OccluderDrawing::~OccluderDrawing() { finish(); }

void OccluderDrawing::start(OcclusionBuffer& buffer, OccluderList& occluders, WorkerPool& pool, size_t boxesAStrip)
{
    finish();
    // The strips wait for one another: no more of them than workers. A
    // pool without workers runs its one strip on the caller.
    const size_t workers = size_t(pool.threads() - 1);
    const int32_t strips = stripsFor(buffer, occluders, std::max(workers, size_t{1}), boxesAStrip);
    run_ = std::make_unique<Run>(buffer, occluders, strips);
    pool_ = &pool;
    Run* run = run_.get();
    pool.start(run->strips, [run](int32_t s) { run->drawStrip(s); });
}

void OccluderDrawing::finish()
{
    if (pool_)
        pool_->wait();
    pool_ = nullptr;
    if (run_)
        run_->count();
    run_.reset();
}

} // namespace gfx
