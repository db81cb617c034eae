#include <benchmark/benchmark.h>

#include <chrono>
#include <iterator>
#include <memory>
#include <thread>
#include <vector>

#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include "bench/bench_world.h"
#include "world/world.h"
#include "world/zone.h"

// Milliseconds per whole generated zone, every pass included (terrain, cell
// loop, spawn positions, treasures, the land's population and every cell's
// creatures), by the kind of zone: the wild, a village, a castle, the place
// above a dungeon and a place of every populating routine of its own; on
// one worker and on every worker of the machine. The zones of a place share
// its choices, so a batch of the same zones again measures a zone among
// others of its place; the fresh-thread measure is the first zone of a
// place generated on a thread that has seen no place before, as when a
// player first walks toward it.
namespace {

struct ZoneKind {
    const char* name;
    int32_t zx, zy; // a zone near the middle of such a place in world 123
};

constexpr ZoneKind zoneKinds[] = {
    {"wild", 5, 140},
    {"village", -16, -18},
    {"castle", -143, -182},
    {"dungeon", 52, 53},
    {"camp", -22, 10},
    {"boss group", -60, 21},
    {"object site", 23, 70},
    {"object with followers", -9, 4},
    {"leader with followers", -21, -88},
    {"monster lair (grouped)", -54, -74},
    {"guarded chest", -120, -71},
    {"arena", -73, 51},
    {"quest tool", 9, 26},
    {"quest tool (grouped)", -11, 41},
    {"tower", -40, 5},
    {"circle of power", -71, 5},
    {"mana pump", 22, 56},
    {"witch's hut", -106, -74},
    {"altar", -38, -5},
};
constexpr int64_t zoneKindCount = static_cast<int64_t>(std::size(zoneKinds));

// Eight zones of the kind: a 4 × 2 block round the middle one.
std::vector<std::pair<int32_t, int32_t>> zonesOf(const ZoneKind& kind)
{
    std::vector<std::pair<int32_t, int32_t>> zones;
    for (int32_t i = -2; i < 2; ++i)
        for (int32_t j = -1; j < 1; ++j)
            zones.push_back({kind.zx + i, kind.zy + j});
    return zones;
}

void generateKind(benchmark::State& state, int workers)
{
    const ZoneKind& kind = zoneKinds[state.range(0)];
    state.SetLabel(kind.name);
    zarn::World& world = benchWorld();
    const auto zones = zonesOf(kind);
    tbb::task_arena arena(workers);
    double totalMs = 0.0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        arena.execute([&] {
            tbb::parallel_for(size_t{0}, zones.size(), size_t{1}, [&](size_t i) {
                tbb::this_task_arena::isolate([&] {
                    std::unique_ptr<zarn::Zone> zone(
                        world.generateZone(zones[i].first, zones[i].second));
                    benchmark::DoNotOptimize(zone->creatures.size());
                });
            });
        });
        totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                       .count();
    }
    const auto count = static_cast<double>(state.iterations() * static_cast<int64_t>(zones.size()));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(zones.size()));
    // Wall-clock milliseconds per zone of the batch.
    state.counters["ms_per_zone"] = totalMs / count;
}

// The middle zone of the kind on a new thread each time.
void BM_WholeZoneFreshThread(benchmark::State& state)
{
    const ZoneKind& kind = zoneKinds[state.range(0)];
    state.SetLabel(kind.name);
    zarn::World& world = benchWorld();
    for (auto _ : state) {
        std::thread worker([&] {
            std::unique_ptr<zarn::Zone> zone(world.generateZone(kind.zx, kind.zy));
            benchmark::DoNotOptimize(zone->creatures.size());
        });
        worker.join();
    }
}

void BM_WholeZoneOneWorker(benchmark::State& state)
{
    generateKind(state, 1);
}

void BM_WholeZoneAllWorkers(benchmark::State& state)
{
    generateKind(state, tbb::this_task_arena::max_concurrency());
}

} // namespace

BENCHMARK(BM_WholeZoneOneWorker)
    ->DenseRange(0, zoneKindCount - 1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_WholeZoneAllWorkers)
    ->DenseRange(0, zoneKindCount - 1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_WholeZoneFreshThread)
    ->DenseRange(0, zoneKindCount - 1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
