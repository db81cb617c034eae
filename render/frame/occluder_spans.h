#pragma once

#include "render/frame/occlusion_buffer.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace gfx {

// Each occluder's spans of covered cells, worked out by the first strip of
// the picture that marks it and kept for the others. Most boxes lie hidden
// or in hidden zones, so working them all out ahead would cost more than the
// strips spend; and a near box that many strips cross would otherwise be
// worked out again in each.
class OccluderSpans {
public:
    struct Range {
        const OcclusionBuffer::Span* begin;
        const OcclusionBuffer::Span* end;
    };

    // Makes room for a picture of `boxes` boxes drawn in `strips` strips,
    // whose spans are then forgotten a box at a time.
    void reset(size_t boxes, int32_t strips);
    // Forgets box b's spans, before any strip asks for them.
    void forget(size_t b) { states_[b].store(unknown, std::memory_order_relaxed); }
    // The spans of box `b` (lo, hi), worked out in the strip's own store
    // unless another strip has done so; false, with nothing done, while
    // another strip is working them out. Each strip is drawn on one thread
    // at a time.
    bool find(const OcclusionBuffer& buffer, const float lo[3], const float hi[3], size_t b, int32_t strip,
              Range& spans);
    // As find, waiting for the strip working them out.
    Range of(const OcclusionBuffer& buffer, const float lo[3], const float hi[3], size_t b, int32_t strip);

private:
    enum State : uint8_t { unknown, working, known };
    // Spans in chunks that never grow past their first size, so that what
    // other strips read stays where it is.
    struct Store {
        std::vector<std::vector<OcclusionBuffer::Span>> chunks;
        size_t current = 0;
        Range add(const OcclusionBuffer& buffer, const float lo[3], const float hi[3]);
    };

    std::unique_ptr<std::atomic<uint8_t>[]> states_;
    size_t capacity_ = 0;
    std::vector<Range> ranges_; // of a box whose state is known
    std::vector<Store> stores_; // by strip
};

} // namespace gfx
