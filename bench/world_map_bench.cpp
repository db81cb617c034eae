#include "render/device/graphics.h"
#include "render/map/world_map.h"
#include "render/models/sprite_manager.h"
#include "render/renderer/renderer.h"
#include "world/world.h"

#include <benchmark/benchmark.h>

#include <tbb/task_arena.h>

#include <memory>

namespace {

// A device that keeps nothing: meshing runs in full, the buffers stay empty.
struct NoDevice : gfx::Graphics {
    gfx::VertexBuffer* createVertexBuffer(const std::vector<uint8_t>&) override { return new gfx::VertexBuffer; }
    gfx::IndexBuffer* createIndexBuffer32(const std::vector<uint32_t>&) override { return new gfx::IndexBuffer; }
    gfx::IndexBuffer* createIndexBuffer16(const std::vector<uint16_t>&) override { return new gfx::IndexBuffer; }
};

struct MapBench {
    NoDevice device;
    zarn::SpriteManager models{&device, "/dev/null/no-models"};
    zarn::World world{&models};
    zarn::WorldMap map{&world, nullptr};

    MapBench()
    {
        world.replica = 1;
        world.initialise(123, "bench");
    }
};

// Tiles of one level built one after another on a single worker, walking
// away from the origin so that no two are alike.
void mapTilesOneWorker(benchmark::State& state)
{
    MapBench b;
    const int32_t level = int32_t(state.range(0));
    const zarn::MapLevel& l = b.map.levels[size_t(level)];
    const zarn::TileBatch batch{l.edge, l.spacing, l.cellRadius, level};
    tbb::task_arena one(1);
    int32_t i = 0;
    for (auto _ : state) {
        one.execute([&] {
            std::unique_ptr<zarn::MapTile> tile = b.map.buildTile(batch, i % 16 - 8, i / 16 - 8);
            benchmark::DoNotOptimize(tile.get());
        });
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(mapTilesOneWorker)->Arg(0)->Arg(3)->Arg(5)->Arg(8)->Unit(benchmark::kMillisecond);

// One frame of the full map view over 256 finished tiles: the drawing that
// fills the list (with picking needing no engine here) and the overlay pass
// that walks it on a renderer without a device.
void mapDraw(benchmark::State& state)
{
    static MapBench* b = [] {
        auto* bench = new MapBench;
        while (bench->map.updateTiles({}, 3)) {
        }
        return bench;
    }();
    gfx::Renderer renderer(&b->world, &b->map);
    renderer.screenWidth = 1920;
    renderer.screenHeight = 1080;
    renderer.cameraAngles = {130, 0, 30};
    for (auto _ : state) {
        renderer.mapList.clear();
        renderer.drawMapOverlay({}, 3, {0.5f, 0.5f}, 1, state.range(0) != 0);
        benchmark::DoNotOptimize(renderer.mapList.opaqueGroups.size());
    }
}
BENCHMARK(mapDraw)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
