#pragma once

#include "render/device/voxel_vertex.h"

#include <cstdint>
#include <vector>

namespace gfx {

// Faces handed over together that meet at a corner with the same colour
// and light draw one vertex there, so that the vertex program works it out
// once for all of them rather than once a face. Only faces handed over
// together share: a slab's neighbouring groups of one look, so that a draw
// of a run of them reads a short stretch of vertices once they are laid in
// draw order.
class SharedCorners {
public:
    // Points each index of the faces at the first of the vertices equal to
    // its own; the others are left unused. The faces are six indices each,
    // over four vertices made for each one after another.
    void share(std::vector<uint32_t>& group, const std::vector<VoxelVertex>& vertices);

private:
    struct Slot {
        uint64_t corner;
        uint32_t index;
    };
    std::vector<Slot> slots_; // open addressing, kept for the next group
};

} // namespace gfx
