#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "render/frame/offscreen_world_view.h"
#include "world/world.h"

// Frames per second drawing a 7 × 7-zone view at 1280 × 720 (the sky, the
// terrain and the water), and the milliseconds from nothing to the first
// picture: a new world's 9 × 9 zones generated, 7 × 7 meshed, one frame drawn.
namespace {

gfx::ViewCamera cameraOver(zarn::World& world)
{
    gfx::ViewCamera camera;
    const float ground = world.terrainHeight(0, 0, 0);
    camera.position = {0, 0, int64_t((std::max(ground, 0.0f) + 24.0f) * 65536.0f)};
    camera.yaw = 30;
    camera.pitch = -15;
    return camera;
}

void BM_WorldViewFrame(benchmark::State& state)
{
    auto view = gfx::OffscreenWorldView::open(1280, 720);
    if (!view) {
        state.SkipWithError("no offscreen OpenGL 4.5 context");
        return;
    }
    view->prepare(123, {0, 0, 0}, 3);
    const gfx::ViewCamera camera = cameraOver(view->world());
    for (auto _ : state)
        benchmark::DoNotOptimize(view->draw(camera, 43200000.0).data());
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_WorldViewFirstPicture(benchmark::State& state)
{
    int32_t seed = 1000;
    for (auto _ : state) {
        auto view = gfx::OffscreenWorldView::open(1280, 720);
        if (!view) {
            state.SkipWithError("no offscreen OpenGL 4.5 context");
            return;
        }
        view->prepare(seed++, {0, 0, 0}, 3);
        benchmark::DoNotOptimize(view->draw(cameraOver(view->world()), 43200000.0).data());
    }
}

} // namespace

BENCHMARK(BM_WorldViewFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WorldViewFirstPicture)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
