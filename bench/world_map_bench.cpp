#include "render/device/d3d11_renderer.h"
#include "render/device/graphics.h"
#include "render/frame/offscreen_world_view.h"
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

// Whole frames at 1280 × 720 on the machine's OpenGL (Mesa's software
// renderer without a GPU), looking down on the ground round the origin, with
// the full map view of level 3 over them (argument 1) or without (0): the
// difference is what drawing the map costs a frame.
void frameWithMap(benchmark::State& state)
{
    static std::unique_ptr<gfx::OffscreenWorldView> view;
    static std::unique_ptr<zarn::WorldMap> map;
    if (!view) {
        view = gfx::OffscreenWorldView::open(1280, 720);
        if (!view) {
            state.SkipWithError("no offscreen OpenGL 4.5 context");
            return;
        }
        view->prepare(123, {}, 1);
        // A name, so the frame draws the map; a replica, so nothing is saved.
        view->world().replica = 1;
        view->world().initialise(123, "bench");
        map = std::make_unique<zarn::WorldMap>(&view->world(), nullptr);
        uint32_t now = 0;
        map->clock = [&now] { return now; };
        while (map->updateTiles({}, 3)) {
        }
        map->clock = [] { return 1000u; };
    }
    const bool withMap = state.range(0) != 0;
    view->renderer().worldMap = withMap ? map.get() : nullptr;
    view->adjustFrame = [](gfx::FrameArguments& a) {
        a.mapZoomPower = 3;
        a.mapAnchor = {0.5f, 0.5f};
        a.flags |= gfx::frameMapFullSize;
    };
    gfx::ViewCamera camera;
    camera.position = {0, 0, 120 * 65536};
    camera.pitch = -60;
    camera.yaw = 90;
    for (auto _ : state)
        view->drawFrame(camera, 12 * 3600000.0);
    state.counters["map tiles drawn"] = double(withMap ? view->renderer().mapList.opaqueGroups.size() : 0);
}
BENCHMARK(frameWithMap)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(3);

} // namespace
