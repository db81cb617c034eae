#pragma once

#include "core/math/vector.h"
#include "render/device/graphics.h"

#include <array>
#include <cstdint>
#include <vector>

namespace zarn {
class Zone;
}

namespace gfx {

class Chunk;
struct ChunkBuffer;
class OcclusionBuffer;

// The triangles of a slab's solid list that the terrain pass draws: its
// groups, leaving out those whose faces are all turned away from the eye
// (the rasterizer would drop them), whose columns lie wholly outside the
// view (the clipper would) or behind the solid ground in front (the depth
// test would), neighbouring groups in one run. Groups that one of the
// zone's point lights may reach are in runs of their own: the others are
// drawn without the lights, which would add exactly nothing to their
// corners at a cost for every one.
struct SolidFaceRuns {
    using Run = TriangleRun;
    bool whole = false;   // the slab has no groups: the list is drawn at once
    std::vector<Run> runs; // reached by no point light of the zone
    std::vector<Run> litRuns;
};

// What the runs are found for: the frame's eye, view and occluders, and
// whether groups no light reaches are told apart (else all are in `runs`).
struct SolidFaceView {
    quoral::Vector3f eye;
    const std::array<quoral::Vector4f, 6>* planes;
    const OcclusionBuffer* occlusion;
    int64_t originOffsetX, originOffsetY;
    bool lightsByGroup = true;
};

// Where the slab's own origin lies in render space.
quoral::Vector3f slabOrigin(const zarn::Zone& zone, const ChunkBuffer& slab, int64_t originOffsetX,
                            int64_t originOffsetY);

// Replaces `runs` with those of the slab of the zone; reads only, so that
// the slabs of a frame may be done on several threads at once.
void findSolidFaceRuns(const zarn::Zone& zone, const ChunkBuffer& slab, const SolidFaceView& view,
                       SolidFaceRuns& runs);

} // namespace gfx
