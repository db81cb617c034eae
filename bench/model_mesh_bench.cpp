#include "core/random/position_hash.h"
#include "render/device/graphics.h"
#include "render/device/voxel_vertex.h"
#include "render/models/sprite.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <memory>
#include <vector>

namespace {

constexpr int size = 32;

// Both meshers build buffers of a few hundred kilobytes per run. Keep freed
// memory in the process, so what is timed is meshing and not the first
// touch of fresh pages, which is costly on virtual machines.
[[maybe_unused]] const bool keepFreedMemory = [] {
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    return true;
}();

// A 32³ model like the larger ones of the game: a rough ball of mottled
// colours with hollows, about half of the volume filled.
std::vector<uint8_t> ballVoxels()
{
    std::vector<uint8_t> voxels(size * size * size * 3, 0);
    for (int z = 0; z < size; ++z)
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const float dx = float(x) - 15.5f, dy = float(y) - 15.5f, dz = float(z) - 15.5f;
                const uint32_t h = zarn::hashQuotient(uint32_t(x + 57 * y + 3361 * z));
                if (dx * dx + dy * dy + dz * dz > 15.5f * 15.5f || h % 11 == 0)
                    continue;
                uint8_t* v = &voxels[size_t(3 * (x + size * (y + size * z)))];
                v[0] = uint8_t(120 + h % 60);
                v[1] = uint8_t(90 + h % 40);
                v[2] = uint8_t(60 + h % 20);
            }
    return voxels;
}

// The plainest mesher of the same volume: one quad per open face with the
// voxel's colour, no occlusion and no tint, as a yardstick.
void plainFaceCulling(gfx::Graphics& graphics, const std::vector<uint8_t>& voxels)
{
    auto filled = [&](int x, int y, int z) {
        if (x < 0 || y < 0 || z < 0 || x >= size || y >= size || z >= size)
            return false;
        const uint8_t* v = &voxels[size_t(3 * (x + size * (y + size * z)))];
        return (v[0] | v[1] | v[2]) != 0;
    };
    static constexpr int faces[6][3] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
    std::vector<gfx::VoxelVertex> vertices;
    for (int x = 0; x < size; ++x)
        for (int y = 0; y < size; ++y)
            for (int z = 0; z < size; ++z) {
                if (!filled(x, y, z))
                    continue;
                const uint8_t* v = &voxels[size_t(3 * (x + size * (y + size * z)))];
                for (const auto& n : faces) {
                    if (filled(x + n[0], y + n[1], z + n[2]))
                        continue;
                    for (int corner = 0; corner < 4; ++corner)
                        gfx::makeVoxelVertex(vertices.emplace_back(), x + (corner & 1), y + (corner >> 1), z, n[0],
                                             n[1], n[2], v[0] / 510.0f, v[1] / 510.0f, v[2] / 510.0f, 1.0f);
                }
            }
    const auto* first = reinterpret_cast<const uint8_t*>(vertices.data());
    const std::vector<uint8_t> bytes(first, first + vertices.size() * sizeof(gfx::VoxelVertex));
    std::vector<uint16_t> indices;
    for (size_t q = 0; q < vertices.size() / 4; ++q)
        for (const size_t i : {0, 1, 2, 0, 2, 3})
            indices.push_back(uint16_t(4 * q + i));
    std::unique_ptr<gfx::VertexBuffer> vb(graphics.createVertexBuffer(bytes));
    std::unique_ptr<gfx::IndexBuffer> ib(graphics.createIndexBuffer16(indices));
    benchmark::DoNotOptimize(vb.get());
}

// The model mesher: occlusion from 36 samples per corner, tint and the
// saturation push, as every catalogue model is meshed at start-up.
void BM_ModelMesh32(benchmark::State& state)
{
    gfx::Graphics graphics; // keeps no buffers: the CPU work alone
    zarn::Sprite model(&graphics, false);
    const std::vector<uint8_t> voxels = ballVoxels();
    model.setVoxels(size, size, size, voxels.data(), true);
    for (auto _ : state)
        model.buildMesh(0);
    state.counters["quads"] = double(model.getVertexCount() / 4);
}
BENCHMARK(BM_ModelMesh32)->Unit(benchmark::kMicrosecond);

void BM_PlainFaceCulling32(benchmark::State& state)
{
    gfx::Graphics graphics;
    const std::vector<uint8_t> voxels = ballVoxels();
    for (auto _ : state)
        plainFaceCulling(graphics, voxels);
}
BENCHMARK(BM_PlainFaceCulling32)->Unit(benchmark::kMicrosecond);

} // namespace
