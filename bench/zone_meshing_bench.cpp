#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/bench_world.h"
#include "bench/plain_face_mesher.h"
#include "render/device/graphics.h"
#include "render/device/voxel_vertex.h"
#include "render/render_attachments_install.h"
#include "render/zones/chunk.h"
#include "render/zones/zone_mesher.h"
#include "world/world.h"
#include "world/zone.h"
#include "worldgen/places/place_sample.h"

// Milliseconds to light and mesh one generated zone on one worker, with the
// quads and vertices it makes, for a plain, a village and a mountain zone;
// and beside each the plainest mesher giving the same corner shade on the
// same blocks (bench/plain_face_mesher.h), the yardstick of the zone mesher.
namespace {

// Counts what it is given and keeps nothing.
struct CountingGraphics : gfx::Graphics {
    size_t vertices = 0;
    size_t indices = 0;
    gfx::VertexBuffer* createVertexBuffer(const std::vector<uint8_t>& bytes) override
    {
        vertices += bytes.size() / sizeof(gfx::VoxelVertex);
        return new gfx::VertexBuffer;
    }
    gfx::IndexBuffer* createIndexBuffer16(const std::vector<uint16_t>& list) override
    {
        indices += list.size();
        return new gfx::IndexBuffer;
    }
    gfx::IndexBuffer* createIndexBuffer32(const std::vector<uint32_t>& list) override
    {
        indices += list.size();
        return new gfx::IndexBuffer;
    }
};

enum class ZoneType { Plain, Village, Mountain };

// The shared world, with the renderer's attachments installed before any
// zone of it is made.
zarn::World& meshWorld()
{
    static const bool installed = [] {
        gfx::installRenderAttachments();
        return true;
    }();
    (void)installed;
    return benchWorld();
}

// The first zone, in a fixed search order, that is of the type.
zarn::GridPoint findZone(zarn::World& world, ZoneType type)
{
    zarn::GridPoint best{0, 0};
    float highest = -1e9f;
    for (int32_t zx = -40; zx <= 40; ++zx)
        for (int32_t zy = -40; zy <= 40; ++zy) {
            const int32_t cx = zx * 64 + 32, cy = zy * 64 + 32;
            zarn::PlaceSample place;
            world.samplePlace(cx, cy, place);
            const float h = world.terrainHeight(cx, cy, 0);
            if (type == ZoneType::Village && place.kind == zarn::PlaceKind::Village && place.weight > 0.5f)
                return {zx, zy};
            if (type == ZoneType::Plain && place.kind == zarn::PlaceKind::None && h > 2.0f && h < 12.0f)
                return {zx, zy};
            if (type == ZoneType::Mountain && place.kind == zarn::PlaceKind::None && h > highest) {
                highest = h;
                best = {zx, zy};
            }
        }
    return best;
}

// The zone of the type, generated with its eight neighbours.
zarn::GridPoint generatedZone(zarn::World& world, ZoneType type)
{
    const zarn::GridPoint z = findZone(world, type);
    std::vector<zarn::GridPoint> around;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            around.push_back({z.x + dx, z.y + dy});
    world.generateZones(around);
    return z;
}

void meshZone(benchmark::State& state, ZoneType type)
{
    zarn::World& world = meshWorld();
    const zarn::GridPoint z = generatedZone(world, type);
    CountingGraphics graphics;
    for (auto _ : state) {
        graphics.vertices = graphics.indices = 0;
        gfx::buildZoneMesh(world, graphics, z.x, z.y);
    }
    state.counters["zone_x"] = z.x;
    state.counters["zone_y"] = z.y;
    state.counters["vertices"] = double(graphics.vertices);
    state.counters["quads"] = double(graphics.indices / 6);
}

// The plain face-culling mesher on the same zone and neighbours.
void meshZoneReference(benchmark::State& state, ZoneType type)
{
    zarn::World& world = meshWorld();
    const zarn::GridPoint z = generatedZone(world, type);
    size_t vertices = 0, quads = 0;
    for (auto _ : state) {
        const plain_mesher::Mesh mesh = plain_mesher::meshZone(world, z.x, z.y);
        vertices = mesh.vertices.size();
        quads = mesh.indices.size() / 6;
        benchmark::DoNotOptimize(mesh.vertices.data());
    }
    state.counters["zone_x"] = z.x;
    state.counters["zone_y"] = z.y;
    state.counters["vertices"] = double(vertices);
    state.counters["quads"] = double(quads);
}

void BM_MeshPlainZone(benchmark::State& state) { meshZone(state, ZoneType::Plain); }
void BM_MeshVillageZone(benchmark::State& state) { meshZone(state, ZoneType::Village); }
void BM_MeshMountainZone(benchmark::State& state) { meshZone(state, ZoneType::Mountain); }
void BM_PlainMesherPlainZone(benchmark::State& state) { meshZoneReference(state, ZoneType::Plain); }
void BM_PlainMesherVillageZone(benchmark::State& state) { meshZoneReference(state, ZoneType::Village); }
void BM_PlainMesherMountainZone(benchmark::State& state) { meshZoneReference(state, ZoneType::Mountain); }

} // namespace

BENCHMARK(BM_MeshPlainZone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeshVillageZone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeshMountainZone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainMesherPlainZone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainMesherVillageZone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainMesherMountainZone)->Unit(benchmark::kMillisecond);
