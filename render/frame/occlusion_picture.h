#pragma once

#include "render/frame/occluder_spans.h"
#include "render/frame/occlusion_buffer.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace gfx {

class WorkerPool;

// The occluders of a frame, zone by zone, nearest zone first, each in the
// order it is to be drawn into the picture.
struct OccluderList {
    struct Box {
        float lo[3], hi[3]; // render space
    };
    struct Zone {
        Box bounds;          // its occluders are left out when this lies hidden
        Box reach;           // round the bounds and every occluder
        uint32_t first, end; // its boxes
    };
    std::vector<Zone> zones;
    std::vector<Box> boxes;
    // Each box as the picture sees it, worked out once for every strip by
    // drawOccluders, and its spans once a strip marks it.
    std::vector<OcclusionBuffer::Outline> outlines;
    // The columns each outline's marks may touch, apart, as every strip
    // reads them all.
    struct Columns {
        int32_t first, last;
    };
    std::vector<Columns> markColumns;
    OccluderSpans spans;

    // A zone of the given bounds whose occluders are the boxes from `first`
    // to the last.
    void addZone(const Box& bounds, uint32_t first);
    // A zone of the given bounds whose occluders are the boxes from `first`
    // up to `end`, for a list whose boxes are laid in place apart.
    Zone zoneOver(const Box& bounds, uint32_t first, uint32_t end) const;

    void clear()
    {
        zones.clear();
        boxes.clear();
    }
};

// Draws the occluders into the picture `buffer` has begun, the same cells
// on any number of threads: a zone whose bounds lie hidden behind those
// before it is left out, as a single thread drawing them in turn would.
// The pool's threads draw a strip of columns each, a strip for at least
// `boxesAStrip` boxes, as fewer keep a thread busy for less time than waking
// it takes; without a pool, the caller draws the whole picture.
void drawOccluders(OcclusionBuffer& buffer, OccluderList& occluders, WorkerPool* pool, size_t boxesAStrip = 2048);

// The same drawing on the pool's workers alone, begun by start() and
// ended by finish(), the caller going on with work of its own between:
// neither the picture nor the list may be touched till then. Without
// workers, start() draws the whole picture itself.
class OccluderDrawing {
public:
    OccluderDrawing();
    ~OccluderDrawing();
    OccluderDrawing(const OccluderDrawing&) = delete;
    OccluderDrawing& operator=(const OccluderDrawing&) = delete;

    void start(OcclusionBuffer& buffer, OccluderList& occluders, WorkerPool& pool, size_t boxesAStrip = 2048);
    void finish();

    struct Run;

private:
    std::unique_ptr<Run> run_;
    WorkerPool* pool_ = nullptr;
};

} // namespace gfx
