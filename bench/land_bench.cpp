#include <benchmark/benchmark.h>

#include "bench/bench_world.h"
#include "lands/land.h"
#include "world/world.h"

// Microseconds per land built from a live world: the scan asks the landscape
// 625 times and nothing is kept between builds, so each iteration builds
// the land of the next biome cell along a row.
namespace {

void buildLand(benchmark::State& state)
{
    zarn::World& world = benchWorld();
    int32_t cell = -500;
    size_t missions = 0;
    for (auto _ : state) {
        zarn::Land land(&world, cell, cell / 3);
        missions += land.missionKinds.size();
        benchmark::DoNotOptimize(land.siteCodes.data());
        cell = cell == 500 ? -500 : cell + 1;
    }
    state.counters["missions/land"] =
        benchmark::Counter(static_cast<double>(missions), benchmark::Counter::kAvgIterations);
}

BENCHMARK(buildLand)->Unit(benchmark::kMicrosecond);

} // namespace
