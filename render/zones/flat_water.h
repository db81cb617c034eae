#pragma once

#include "render/device/voxel_vertex.h"

#include <cstdint>
#include <vector>

namespace gfx {

// Water tops whose four corners came out alike (same colour, same light,
// same height): side by side they draw exactly as one larger quad, so they
// are gathered here and laid as the fewest rectangles that cover them.
class FlatWater {
public:
    // A top face of the cell at local (lx, ly), whose top lies at local
    // height lz of slab `slab`; `corner` is any of its four equal corners.
    void add(int32_t slab, int32_t lx, int32_t ly, int32_t lz, const VoxelVertex& corner);

    // Appends the merged quads of slab `slab` to its vertices and indices.
    void emit(int32_t slab, std::vector<VoxelVertex>& vertices, std::vector<uint32_t>& indices) const;

private:
    struct Face {
        int32_t slab, lz, lx, ly;
        VoxelVertex corner;
    };
    std::vector<Face> faces_;
};

} // namespace gfx
