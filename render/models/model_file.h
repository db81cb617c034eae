#pragma once

#include <cstdint>
#include <istream>
#include <vector>

// The model file (.zud): three little-endian signed 32-bit sizes, then the
// voxels as red, green and blue bytes, x fastest, then y, then z, exactly the
// in-memory order of a model's grid. Bytes after the last voxel are ignored.
namespace zarn {

constexpr int32_t modelFileHeaderSize = 12;
// Vertex positions are 8-bit, so no axis of a meshed model can be longer.
constexpr int32_t maxModelFileAxis = 255;

struct ModelFileGrid {
    int32_t sizeX = 0, sizeY = 0, sizeZ = 0;
    std::vector<uint8_t> voxels; // 3 × sizeX × sizeY × sizeZ bytes
};

// Model files come from outside: a stream shorter than the header or a size
// outside 1 … 255 is refused (false, `out` untouched). A stream that ends
// inside the voxels leaves the missing ones empty.
bool readModelFile(std::istream& in, ModelFileGrid& out);

// The file bytes of a grid; `voxels` must hold 3 × the product of the sizes.
std::vector<uint8_t> encodeModelFile(int32_t sizeX, int32_t sizeY, int32_t sizeZ, const uint8_t* voxels);

} // namespace zarn
