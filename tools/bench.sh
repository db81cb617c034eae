#!/usr/bin/env bash
# Builds the benchmarks in Release and runs them all (or those matching $1).
# With a second argument, builds and runs only that benchmark binary, e.g.
# the world entry beside a castle on eight workers:
#
#     tools/bench.sh BM_WorldEntryBesideCastle zone_generation_bench
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install_dependencies.sh
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DDRAVENMOOR_TESTS=OFF \
      -DDRAVENMOOR_BENCH=ON
export LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe
if [ "$#" -ge 2 ]; then
  cmake --build build/bench -j "$(nproc)" --target "bench_$2"
  "build/bench/bench/bench_$2" --benchmark_filter="$1"
  exit
fi
cmake --build build/bench -j "$(nproc)"
for b in build/bench/bench/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" --benchmark_filter="${1:-.}"
done
