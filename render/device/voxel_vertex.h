#pragma once

#include <cstdint>

namespace gfx {

// The 8-byte vertex of zone slabs, voxel models and the sky quad: position
// in model units and a face code (0 +x, 1 −x, 2 +y, 3 −y, 4 +z, 5 −z), then
// colour stored halved (the vertex program doubles it) and a light byte.
struct VoxelVertex {
    uint8_t x, y, z, face;
    uint8_t red, green, blue, light;
};
static_assert(sizeof(VoxelVertex) == 8);

// The 28-byte vertex of decals, billboards and effects, in render space.
struct EffectVertex {
    float x, y, z, w;
    uint8_t red, green, blue, alpha;
    float u, v;
};
static_assert(sizeof(EffectVertex) == 28);

// Position bytes are the low bytes of the integers; the normal must be one
// of the six unit vectors (anything else is coded as −z); each colour
// component becomes the low byte of component × 255 truncated toward zero.
void makeVoxelVertex(VoxelVertex& out, int32_t x, int32_t y, int32_t z, int32_t nx, int32_t ny, int32_t nz,
                     float r, float g, float b, float a);

} // namespace gfx
