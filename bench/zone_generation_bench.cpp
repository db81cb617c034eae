#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include "bench/bench_world.h"
#include "render/device/graphics.h"
#include "render/render_attachments_install.h"
#include "render/zones/chunk_pass.h"
#include "world/world.h"
#include "world/zone.h"
#include "worldgen/landscape/grid_point.h"

// Milliseconds per generated zone (the terrain pass, the cell loop with its
// plants and landforms, and the surface decoration), on one worker and on
// every worker of the machine. Each iteration generates a fresh batch of
// zones never seen before; only the small per-thread tables of region
// answers stay warm, as they do in play when a player walks into
// neighbouring land.
namespace {

void generateBatch(benchmark::State& state, int workers)
{
    zarn::World& world = benchWorld();
    constexpr int batch = 16;
    tbb::task_arena arena(workers);
    int32_t row = 0;
    double totalMs = 0.0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        arena.execute([&] {
            tbb::parallel_for(0, batch, 1, [&](int i) {
                tbb::this_task_arena::isolate([&] {
                    std::unique_ptr<zarn::Zone> zone(world.generateZone(i - 8, row));
                    benchmark::DoNotOptimize(zone->fields.data());
                });
            });
        });
        totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                       .count();
        ++row;
    }
    state.SetItemsProcessed(state.iterations() * batch);
    // Wall-clock milliseconds per zone of the batch.
    state.counters["ms_per_zone"] = totalMs / static_cast<double>(state.iterations() * batch);
}

void BM_ZoneGenerationOneWorker(benchmark::State& state)
{
    generateBatch(state, 1);
}

void BM_ZoneGenerationAllWorkers(benchmark::State& state)
{
    generateBatch(state, tbb::this_task_arena::max_concurrency());
}

// A world opening: the 11 × 11 zones around a start position generated at
// once on eight workers, as the world asks for them, and (with mesh set)
// lit and meshed on the same workers into plain buffers, each zone as soon
// as its neighbours are there. The zones are inserted into a fresh world as
// in play and freed with it, outside the timing.
void openWorld(benchmark::State& state, zarn::GridPoint centre, bool mesh)
{
    static const bool attachmentsInstalled = [] {
        gfx::installRenderAttachments();
        return true;
    }();
    (void)attachmentsInstalled;
    gfx::Graphics graphics;
    tbb::task_arena arena(8);
    state.PauseTiming();
    auto world = std::make_unique<zarn::World>();
    world->initialise(123, "world");
    std::vector<zarn::GridPoint> zones;
    for (int32_t dx = -5; dx <= 5; ++dx)
        for (int32_t dy = -5; dy <= 5; ++dy)
            zones.push_back({centre.x + dx, centre.y + dy});
    state.ResumeTiming();
    arena.execute([&] {
        if (mesh)
            gfx::generateAndMeshZones(*world, graphics, zones, zones);
        else
            world->generateZones(zones);
    });
    state.PauseTiming();
    world.reset();
    state.ResumeTiming();
}

// Each iteration opens the world at a start never generated before.
void worldEntry(benchmark::State& state, bool mesh)
{
    int32_t startX = 0;
    for (auto _ : state) {
        openWorld(state, {startX, 7}, mesh);
        startX += 11;
    }
}

void BM_WorldEntryGeneration(benchmark::State& state)
{
    worldEntry(state, false);
}

void BM_WorldEntry(benchmark::State& state)
{
    worldEntry(state, true);
}

// The world opened beside the castle of region (−10, −12), the whole castle
// inside the 11 × 11 zones: one iteration, so that run alone it measures
// workers that have seen nothing of the place before.
void BM_WorldEntryBesideCastle(benchmark::State& state)
{
    for (auto _ : state)
        openWorld(state, {-146, -182}, true);
}

} // namespace

BENCHMARK(BM_ZoneGenerationOneWorker)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZoneGenerationAllWorkers)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WorldEntryGeneration)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WorldEntry)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WorldEntryBesideCastle)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
