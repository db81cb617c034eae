#include "core/random/simplex_noise.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

// One call per iteration over a spread of block coordinates, as the landscape
// queries use it (x·scale + offset in double precision).
void simplexNoise2DPerCall(benchmark::State& state)
{
    zarn::initNoiseTables();
    int32_t x = 0, y = 0;
    for (auto _ : state) {
        float n = zarn::simplexNoise2D(x * 0.01 + 17.5, y * 0.01 - 3.25);
        benchmark::DoNotOptimize(n);
        if (++x == 4096) {
            x = 0;
            ++y;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(simplexNoise2DPerCall);

} // namespace
