/*
 * Packs one voxel vertex into eight bytes, with the normal reduced to a code. Positions outside a
 * byte's range wrap, not clamp: 256 is stored as 0.
 */
#include "render/device/voxel_vertex.h"

#include "core/math/float_to_int.h"

namespace gfx {

namespace {

// The order must match the faces of faceTerms, whose arrays the vertex program indexes with this
// code.
uint8_t faceCode(int32_t nx, int32_t ny, int32_t nz)
{
    struct Face {
        int32_t x, y, z;
    };
    static constexpr Face faces[5] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}};
    for (uint8_t code = 0; code < 5; ++code)
        if (faces[code].x == nx && faces[code].y == ny && faces[code].z == nz)
            return code;
    return 5;
}

// A component of 0.5 gives 127.5, stored as 127.
uint8_t colourByte(float c)
{
    return uint8_t(uint32_t(zarn::truncateToInt32(c * 255.0f)));
}

} // namespace

void makeVoxelVertex(VoxelVertex& out, int32_t x, int32_t y, int32_t z, int32_t nx, int32_t ny, int32_t nz,
                     float r, float g, float b, float a)
{
    out.x = uint8_t(uint32_t(x));
    out.y = uint8_t(uint32_t(y));
    out.z = uint8_t(uint32_t(z));
    out.face = faceCode(nx, ny, nz);
    out.red = colourByte(r);
    out.green = colourByte(g);
    out.blue = colourByte(b);
    out.light = colourByte(a);
}

} // namespace gfx
