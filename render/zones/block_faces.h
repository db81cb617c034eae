#pragma once
#include <cstdint>

namespace gfx {

// A block's six faces in the order the zone mesher tests and emits them:
// −x, +x, −y, +y, −z, +z; each with the neighbour it faces and its corners
// in drawing order, as offsets from the block's lower corner.
struct BlockFace {
    int32_t dx, dy, dz;
    int32_t corners[4][3];
};
inline constexpr BlockFace blockFaces[6] = {
    {-1, 0, 0, {{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0}}},
    {1, 0, 0, {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}}},
    {0, -1, 0, {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}},
    {0, 1, 0, {{0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}}},
    {0, 0, -1, {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}},
    {0, 0, 1, {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}}},
};

} // namespace gfx
