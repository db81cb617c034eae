#include "fuzz/fuzz_check.h"
#include "render/device/graphics.h"
#include "render/models/model_file.h"
#include "render/models/sprite.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <istream>
#include <streambuf>

namespace {

// The input as a stream, read in place.
struct MemoryStream : std::streambuf {
    MemoryStream(const uint8_t* data, size_t size)
    {
        char* begin = const_cast<char*>(reinterpret_cast<const char*>(data));
        setg(begin, begin, begin + size);
    }
};

int32_t littleEndianAt(const uint8_t* p)
{
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

bool validAxis(int32_t size) { return size >= 1 && size <= zarn::maxModelFileAxis; }

// Meshing is linear in the volume; the largest grids are read but not meshed
// on every input, to keep the fuzzer quick.
constexpr uint64_t meshedVolumeLimit = 64 * 64 * 64;

void checkMesh(const zarn::ModelFileGrid& grid)
{
    gfx::Graphics graphics; // keeps no buffers
    zarn::Sprite model(&graphics, false);
    model.setVoxels(grid.sizeX, grid.sizeY, grid.sizeZ, grid.voxels.data(), true);
    model.buildMesh(0);
    FUZZ_CHECK(model.getVertexCount() % 4 == 0);
    FUZZ_CHECK(model.getTriangleCount() == model.getVertexCount() / 2);
    // Every quad is one open face of a voxel: at most six per voxel.
    FUZZ_CHECK(uint64_t(model.getVertexCount()) <= uint64_t(grid.voxels.size()) / 3 * 24);
    FUZZ_CHECK(model.voxelAt(grid.sizeX, 0, 0)[0] == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MemoryStream buffer(data, size);
    std::istream in(&buffer);
    zarn::ModelFileGrid grid;
    const bool read = zarn::readModelFile(in, grid);
    const bool headerOk = size >= 12 && validAxis(littleEndianAt(data)) && validAxis(littleEndianAt(data + 4)) &&
                          validAxis(littleEndianAt(data + 8));
    FUZZ_CHECK(read == headerOk);
    if (!read) {
        FUZZ_CHECK(grid.voxels.empty() && grid.sizeX == 0);
        return 0;
    }
    FUZZ_CHECK(grid.sizeX == littleEndianAt(data) && grid.sizeY == littleEndianAt(data + 4) &&
               grid.sizeZ == littleEndianAt(data + 8));
    const uint64_t volume = uint64_t(grid.sizeX) * uint64_t(grid.sizeY) * uint64_t(grid.sizeZ);
    FUZZ_CHECK(grid.voxels.size() == volume * 3);
    // The file's bytes as far as they go, empty voxels after them.
    const size_t given = std::min<size_t>(size - 12, grid.voxels.size());
    FUZZ_CHECK(std::memcmp(grid.voxels.data(), data + 12, given) == 0);
    FUZZ_CHECK(std::all_of(grid.voxels.begin() + std::ptrdiff_t(given), grid.voxels.end(),
                           [](uint8_t b) { return b == 0; }));
    if (volume <= meshedVolumeLimit)
        checkMesh(grid);
    return 0;
}
