#include "world/world.h"

#include <benchmark/benchmark.h>

namespace {

using zarn::World;

// Blocks spread over many regions and biome cells, so that no single kind of
// place or biome decides the figure.
struct BlockWalk {
    int64_t i = 0;
    void next(int32_t& x, int32_t& y)
    {
        ++i;
        x = static_cast<int32_t>((i * 7919) % 200000 - 100000);
        y = static_cast<int32_t>((i * 104729) % 200000 - 100000);
    }
};

void sampleBiomes(benchmark::State& state)
{
    World world;
    BlockWalk walk;
    zarn::BiomeSample sample;
    for (auto _ : state) {
        int32_t x, y;
        walk.next(x, y);
        world.sampleBiomes(x, y, sample);
        benchmark::DoNotOptimize(sample);
    }
}
BENCHMARK(sampleBiomes);

void samplePlace(benchmark::State& state)
{
    World world;
    BlockWalk walk;
    zarn::PlaceSample sample;
    for (auto _ : state) {
        int32_t x, y;
        walk.next(x, y);
        benchmark::DoNotOptimize(world.samplePlace(x, y, sample));
    }
}
BENCHMARK(samplePlace);

// Blocks within reach of a place cost the place decision as well.
void samplePlaceNearCentres(benchmark::State& state)
{
    World world;
    BlockWalk walk;
    zarn::PlaceSample sample;
    for (auto _ : state) {
        int32_t x, y;
        walk.next(x, y);
        zarn::GridPoint c = world.placeCentreOfRegion(x >> 10, y >> 10);
        benchmark::DoNotOptimize(world.samplePlace(c.x + (x & 63), c.y + (y & 63), sample));
    }
}
BENCHMARK(samplePlaceNearCentres);

void terrainHeight(benchmark::State& state)
{
    World world;
    BlockWalk walk;
    for (auto _ : state) {
        int32_t x, y;
        walk.next(x, y);
        benchmark::DoNotOptimize(world.terrainHeight(x, y, 0));
    }
}
BENCHMARK(terrainHeight);

// A zone's worth of neighbouring columns, as generation asks for them.
void terrainHeightZone(benchmark::State& state)
{
    World world;
    int32_t zone = 0;
    for (auto _ : state) {
        ++zone;
        int32_t zx = (zone * 37) % 2000 - 1000, zy = (zone * 91) % 2000 - 1000;
        for (int32_t x = 0; x < 64; ++x)
            for (int32_t y = 0; y < 64; ++y)
                benchmark::DoNotOptimize(world.terrainHeight(zx * 64 + x, zy * 64 + y, 0));
    }
    state.SetItemsProcessed(state.iterations() * 4096);
}
BENCHMARK(terrainHeightZone)->Unit(benchmark::kMillisecond);

} // namespace
