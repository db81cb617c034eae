#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>

#include "platform/files/content_folder.h"
#include "render/device/d3d11_renderer.h"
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
    camera.position = {0, 0, zarn::fixedFromFloat(std::max(ground, 0.0f) + 24.0f)};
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

namespace {

// The frame in seed 123's village (the special place of region (3, 1)) at
// 1280 × 720, at a render distance (its zone radius the game's distance ×
// 30 / 100, at least 3), from a player's eye (1.7 blocks over the ground,
// looking along the street) or from above (40 blocks over it, looking down),
// drawn with what the ground hides left out or whole: its time, and the
// triangles and draws it sends. One world is made per render distance and
// kept for the poses and both ways of drawing.
struct VillageWorld {
    std::unique_ptr<gfx::OffscreenWorldView> view;
    int32_t distance = 0;
    zarn::GridPoint centre;
};

VillageWorld& villageAt(int32_t distance)
{
    static VillageWorld kept;
    if (kept.distance != distance) {
        kept.view.reset();
        kept.view = gfx::OffscreenWorldView::open(1280, 720);
        kept.distance = distance;
        if (!kept.view)
            return kept;
        kept.view->world().replica = 1;
        zarn::World probe;
        probe.replica = 1;
        probe.initialise(123, "");
        kept.centre = probe.placeCentreOfRegion(3, 1);
        kept.view->prepare(123, {kept.centre.x * 65536, kept.centre.y * 65536, 0}, std::max(distance * 30 / 100, 3));
    }
    return kept;
}

void BM_VillageFrame(benchmark::State& state)
{
    const bool culled = state.range(0) != 0, above = state.range(1) != 0;
    const int32_t distance = int32_t(state.range(2));
    VillageWorld& village = villageAt(distance);
    if (!village.view) {
        state.SkipWithError("no offscreen OpenGL 4.5 context");
        return;
    }
    // Without the models the village would be drawn bare: figures that
    // look like the game's and are not.
    if (!std::filesystem::is_directory(platform::contentPath("sprites"))) {
        state.SkipWithError("the game's models (sprites/) are not beside the benchmark: build the content first");
        return;
    }
    gfx::ViewCamera camera;
    const float ground = std::max(village.view->world().terrainHeight(village.centre.x, village.centre.y, 0), 0.0f);
    camera.position = {village.centre.x * 65536, village.centre.y * 65536,
                       zarn::fixedFromFloat(ground + (above ? 40.0f : 1.7f))};
    camera.yaw = 30;
    camera.pitch = above ? -45.0f : -2.0f;
    camera.zoneRadius = std::max(distance * 30 / 100, 3);
    village.view->renderer().leaveOutHidden = culled;
    uint64_t triangles = 0, draws = 0;
    for (auto _ : state) {
        const uint64_t t = village.view->trianglesAsked(), d = village.view->drawCalls();
        village.view->drawFrame(camera, 43200000.0);
        triangles += village.view->trianglesAsked() - t;
        draws += village.view->drawCalls() - d;
    }
    village.view->renderer().leaveOutHidden = true;
    state.counters["triangles"] = benchmark::Counter(double(triangles), benchmark::Counter::kAvgIterations);
    state.counters["draws"] = benchmark::Counter(double(draws), benchmark::Counter::kAvgIterations);
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

// Culled (1) or whole (0), from above (1) or at eye level (0), render
// distance: the world of each distance made once. Its CPU time is the
// process's, the software rasteriser's threads with the main one.
BENCHMARK(BM_VillageFrame)
    ->ArgsProduct({{0, 1}, {0, 1}, {10, 20, 30, 50}})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->MinTime(2.0);
