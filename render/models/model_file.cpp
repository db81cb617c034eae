/*
 * Turns a model's voxel grid into file bytes and back. Reading accepts all three sizes before it
 * makes a buffer, and fills `out` only at the end; writing puts the same header in front of a
 * plain copy of the voxels.
 */
#include "render/models/model_file.h"

#include "core/records/record_bytes.h"

#include <array>
#include <cstring>

namespace zarn {

namespace {

bool validAxis(int32_t size) { return size >= 1 && size <= maxModelFileAxis; }

} // namespace

bool readModelFile(std::istream& in, ModelFileGrid& out)
{
    std::array<uint8_t, modelFileHeaderSize> header{};
    in.read(reinterpret_cast<char*>(header.data()), modelFileHeaderSize);
    if (in.gcount() != modelFileHeaderSize)
        return false;
    int32_t sizes[3];
    for (int a = 0; a < 3; ++a)
        sizes[a] = record_bytes::get<int32_t>(header.data() + 4 * a);
    for (int32_t size : sizes)
        if (!validAxis(size))
            return false;
    // At most 255³ × 3 bytes, computed in 64 bits all the same.
    const uint64_t bytes = uint64_t(sizes[0]) * uint64_t(sizes[1]) * uint64_t(sizes[2]) * 3u;
    // The zero fill makes the voxels past a short stream's end empty, since the read overwrites
    // only the bytes it gets.
    std::vector<uint8_t> voxels(bytes, 0);
    in.read(reinterpret_cast<char*>(voxels.data()), std::streamsize(bytes));
    out.sizeX = sizes[0];
    out.sizeY = sizes[1];
    out.sizeZ = sizes[2];
    out.voxels = std::move(voxels);
    return true;
}

std::vector<uint8_t> encodeModelFile(int32_t sizeX, int32_t sizeY, int32_t sizeZ, const uint8_t* voxels)
{
    // A size of zero or less yields the header alone, and `voxels` is not touched. A 2 × 3 × 4
    // grid yields 12 + 72 = 84 bytes.
    const bool hasVoxels = sizeX > 0 && sizeY > 0 && sizeZ > 0;
    const uint64_t voxelBytes = hasVoxels ? uint64_t(sizeX) * uint64_t(sizeY) * uint64_t(sizeZ) * 3u : 0;
    std::vector<uint8_t> bytes(modelFileHeaderSize + voxelBytes);
    record_bytes::put<int32_t>(bytes.data(), sizeX);
    record_bytes::put<int32_t>(bytes.data() + 4, sizeY);
    record_bytes::put<int32_t>(bytes.data() + 8, sizeZ);
    if (voxelBytes > 0)
        std::memcpy(bytes.data() + modelFileHeaderSize, voxels, voxelBytes);
    return bytes;
}

} // namespace zarn
