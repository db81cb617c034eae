/*
 * Works out a box's covered spans once and shares them between strips through an atomic state per
 * box. A picture starts with reset, then forget for the boxes it will ask about, then find or of
 * from the strips. The strip that claims a box writes to its own store, where the others read.
 */
#include "render/frame/occluder_spans.h"

#include <algorithm>
#include <thread>

namespace gfx {

namespace {

// Spans a chunk holds at least.
constexpr size_t chunkSpans = 8192;

} // namespace

void OccluderSpans::reset(size_t boxes, int32_t strips)
{
    if (boxes > capacity_) {
        capacity_ = std::max(boxes, capacity_ * 2);
        states_.reset(new std::atomic<uint8_t>[capacity_]);
        ranges_.resize(capacity_);
    }
    stores_.resize(size_t(std::max(strips, 1)));
    for (Store& store : stores_) {
        // Clearing keeps the capacity but leaves earlier ranges stale, hence the need to forget a
        // box before asking again.
        for (auto& chunk : store.chunks)
            chunk.clear();
        store.current = 0;
    }
}

bool OccluderSpans::find(const OcclusionBuffer& buffer, const float lo[3], const float hi[3], size_t b, int32_t strip,
                         Range& spans)
{
    std::atomic<uint8_t>& state = states_[b];
    uint8_t now = state.load(std::memory_order_acquire);
    // A strip losing the exchange gets the current state in now, and goes on if that is already
    // known.
    if (now == unknown && state.compare_exchange_strong(now, working, std::memory_order_acquire)) {
        ranges_[b] = stores_[size_t(strip)].add(buffer, lo, hi);
        // Pairs with the acquire loads: whoever sees known also sees the range and its spans.
        state.store(known, std::memory_order_release);
        now = known;
    }
    if (now != known)
        return false;
    spans = ranges_[b];
    return true;
}

OccluderSpans::Range OccluderSpans::of(const OcclusionBuffer& buffer, const float lo[3], const float hi[3], size_t b,
                                       int32_t strip)
{
    Range spans{};
    while (!find(buffer, lo, hi, b, strip, spans))
        std::this_thread::yield();
    return spans;
}

OccluderSpans::Range OccluderSpans::Store::add(const OcclusionBuffer& buffer, const float lo[3], const float hi[3])
{
    // A box covers at most a span a row: room for that many keeps the
    // chunk from moving.
    const auto most = size_t(buffer.height());
    // With 200 rows, a chunk of 8192 holding 8000 has 192 free and is passed over until reset.
    while (current < chunks.size() && chunks[current].capacity() - chunks[current].size() < most)
        ++current;
    if (current == chunks.size())
        chunks.emplace_back().reserve(std::max(chunkSpans, most));
    std::vector<OcclusionBuffer::Span>& chunk = chunks[current];
    const size_t first = chunk.size();
    buffer.coveredSpans(lo, hi, chunk);
    return {chunk.data() + first, chunk.data() + chunk.size()};
}

} // namespace gfx
