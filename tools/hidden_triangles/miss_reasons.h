#pragma once

#include "draw_census.h"

#include <map>
#include <vector>

namespace gfx {
class ChunkBuffer;
class Renderer;
} // namespace gfx
namespace zarn {
struct Zone;
}

// Why the occlusion picture let through solid groups that showed no pixel:
// each such group's box probed against the last frame's picture, pixel by
// coarse pixel of its outline's rectangle, far away (is the pixel covered
// by an occluder at all?) and at the box's nearest depth (is its occluder
// nearer?). Prints triangles by reason, by face and by height of the group
// against the eye.
struct SlabOf {
    const gfx::ChunkBuffer* slab = nullptr;
    const zarn::Zone* zone = nullptr;
};

void printMissReasons(const gfx::Renderer& renderer, const std::map<uint32_t, SlabOf>& slabs,
                      const std::vector<census::Piece>& pieces);
void writeCoverage(const gfx::Renderer& renderer, const char* path);
