#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include "world/world.h"
#include "world/zone.h"

// Milliseconds per generated zone (the terrain pass, the cell loop with its
// plants and landforms, and the surface decoration), on one worker and on
// every worker of the machine. Each iteration generates a fresh batch of
// zones never seen before, so nothing is cached between them.
namespace {

zarn::World& benchWorld()
{
    static zarn::World* world = [] {
        auto* w = new zarn::World();
        w->initialise(123, "world");
        return w;
    }();
    return *world;
}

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

} // namespace

BENCHMARK(BM_ZoneGenerationOneWorker)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZoneGenerationAllWorkers)->Unit(benchmark::kMillisecond)->UseRealTime();
