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

// Drawn voxels of a fresh (plain) model among the first `given` bytes; the
// grid is empty after them.
uint64_t drawnVoxels(const zarn::ModelFileGrid& grid, size_t given)
{
    uint64_t drawn = 0;
    for (size_t i = 0; i < given; i += 3)
        drawn += !zarn::isSpecialVoxelColour(&grid.voxels[i], true);
    return drawn;
}

// Meshes every grid read, as a load does: what it costs is bounded by the
// faces one model may have, and layers beyond the file's bytes are empty.
void checkMesh(const zarn::ModelFileGrid& grid, size_t given)
{
    gfx::Graphics graphics; // keeps no buffers
    zarn::Sprite model(&graphics, false);
    model.setVoxels(grid.sizeX, grid.sizeY, grid.sizeZ, grid.voxels.data(), true);
    const bool meshed = model.buildMesh(0);
    FUZZ_CHECK(model.getVertexCount() % 4 == 0);
    FUZZ_CHECK(model.getTriangleCount() == model.getVertexCount() / 2);
    FUZZ_CHECK(model.getVertexCount() <= 4 * zarn::Sprite::maxMeshQuads);
    // Every quad is one open face of a drawn voxel: at most six per voxel.
    const uint64_t drawn = drawnVoxels(grid, given);
    FUZZ_CHECK(uint64_t(model.getVertexCount()) <= drawn * 24);
    FUZZ_CHECK(meshed || (model.getVertexCount() == 0 && drawn * 6 > uint64_t(zarn::Sprite::maxMeshQuads)));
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
    checkMesh(grid, given);
    return 0;
}
